#include "datamgr/datamgr.h"

namespace zq::datamgr {

std::optional<int> ask_start_record(DataManager& dm, int) {
    dm.ui.beep();
    return std::nullopt;
}

std::optional<int> ask_end_record(DataManager& dm, int, int) {
    dm.ui.beep();
    return std::nullopt;
}

void show_record(DataManager&, int, int) {}

void show_file_info(DataManager&) {}

}  // namespace zq::datamgr
