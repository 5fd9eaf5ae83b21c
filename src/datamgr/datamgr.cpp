#include "datamgr/datamgr.h"

namespace zq::datamgr {

DataManager::DataManager(ui::Ui& ui_in, platform::Dos& dos_in, platform::Clock& clock_in,
                         platform::Printer& printer_in)
    : ui(ui_in), dos(dos_in), clock(clock_in), printer(printer_in), selector(ui_in, dos_in) {}

bool DataManager::any_changed() const {
    for (int i = kAdded; i <= kSorted; ++i) {
        if (changed[static_cast<size_t>(i)]) return true;
    }
    return false;
}

void DataManager::clear_file() {
    file = market::DataFile{};
    file_number = 0;
    clear_changed();
    first_visit = false;
    search_limits = false;
}

}  // namespace zq::datamgr
