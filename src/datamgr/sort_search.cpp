#include "datamgr/datamgr.h"

namespace zq::datamgr {

void sort_records(DataManager& dm) { dm.ui.beep(); }

void search_records(DataManager& dm) { dm.ui.beep(); }

}  // namespace zq::datamgr
