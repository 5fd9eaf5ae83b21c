#include "datamgr/datamgr.h"

namespace zq::datamgr {

void list_records(DataManager& dm) { dm.ui.beep(); }

void enter_records(DataManager& dm) { dm.ui.beep(); }

void change_records(DataManager& dm) { dm.ui.beep(); }

void delete_records(DataManager& dm) { dm.ui.beep(); }

void print_records(DataManager& dm) { dm.ui.beep(); }

}  // namespace zq::datamgr
