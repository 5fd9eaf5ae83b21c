#include "datamgr/datamgr.h"

namespace zq::datamgr {

void create_files(DataManager& dm) { dm.ui.beep(); }

}  // namespace zq::datamgr
