#include "datamgr/datamgr.h"

namespace zq::datamgr {

void delete_files(DataManager& dm) { dm.ui.beep(); }

void modify_files(DataManager& dm) { dm.ui.beep(); }

void transfer_files(DataManager& dm) { dm.ui.beep(); }

void truncate_files(DataManager& dm) { dm.ui.beep(); }

void sort_files(DataManager& dm) { dm.ui.beep(); }

}  // namespace zq::datamgr
