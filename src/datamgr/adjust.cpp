#include "datamgr/datamgr.h"

namespace zq::datamgr {

void adjust_records(DataManager& dm) { dm.ui.beep(); }

}  // namespace zq::datamgr
