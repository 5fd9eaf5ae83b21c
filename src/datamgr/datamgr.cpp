/*
 * Prepares the data manager's state and resets the part that belongs to one file. read_startup
 * collects the start-up files without needing a DataManager, and start later copies that result in
 * and derives the plus flag, the edit-menu column and one item text from it. The data type drives
 * these steps, so it has to be in place before they run.
 */
#include "datamgr/datamgr.h"

#include <string_view>

namespace zq::datamgr {

namespace {

// The order must match the Item enumerators, because item_title uses an item number as the index.
constexpr std::array<std::string_view, 12> kItemTexts = {
    "QUOR+ Program",     "Access/Download Data", "Edit/Update Files", "Create New Files",
    "Delete Data Files", "Change File Name",     "Transfer Files",    "Truncate Files",
    "Sort Data Files",   "Create a Database",    "View Ticker File",  "Edit Portfolio Data",
};

constexpr int kPointAndFigure = 5;
constexpr int kHelpMain = 2;
constexpr int kHelpEdit = 3;

}  // namespace

DataManager::DataManager(ui::Ui& ui_in, platform::Dos& dos_in, platform::Clock& clock_in,
                         platform::Printer& printer_in)
    : ui(ui_in), dos(dos_in), clock(clock_in), printer(printer_in), selector(ui_in, dos_in) {
    for (size_t i = 0; i < kItemTexts.size(); ++i) item_texts[i] = std::string(kItemTexts[i]);
}

bool DataManager::any_changed() const {
    // The flags are numbered 2 to 7 without gaps; slots 0 and 1 are not looked at.
    for (int i = kAdded; i <= kSorted; ++i) {
        if (changed[static_cast<size_t>(i)]) return true;
    }
    return false;
}

void DataManager::clear_file() {
    // The record range is left alone here, since the edit menu sets it again on each entry.
    file = market::DataFile{};
    file_number = 0;
    clear_changed();
    first_visit = false;
    search_limits = false;
}

Startup read_startup(const std::filesystem::path& program_dir) {
    Startup s;
    s.colors = settings::read_colors(program_dir);
    s.type = settings::read_settings(program_dir);
    // The help pages are chosen by the type digit, so the settings must have been read by now.
    s.help_main = settings::read_help_page(program_dir, s.type.digit, kHelpMain);
    s.help_edit = settings::read_help_page(program_dir, s.type.digit, kHelpEdit);
    return s;
}

ui::Style data_manager_style() {
    ui::Style style;
    style.program_title = "QUOR+ Access Program";
    style.working_color = 23;
    return style;
}

void start(DataManager& dm, const Startup& startup) {
    dm.ui.set_user_colors(startup.colors.foreground, startup.colors.background);
    dm.type_digit = startup.type.digit;
    dm.type_number = startup.type.number;
    dm.type_name = startup.type.name;
    dm.help_main = startup.help_main;
    dm.help_edit = startup.help_edit;

    // The plus edition: a performance analyzer is installed, which point-and-figure
    // data cannot use.
    dm.plus = false;
    if (dm.type_number != kPointAndFigure) {
        // Tries ZQeval1 to ZQeval4 and stops at the first one found.
        for (char d = '1'; d <= '4' && !dm.plus; ++d) {
            dm.plus = dm.dos.find_program(std::string("ZQeval") + d).has_value();
        }
    }
    dm.col_offset = dm.plus ? 0 : 10;

    // Types 1 and 4 get the wider title even without the plus edition; types 2, 3 and 5 then keep
    // "Change File Name".
    bool modify = dm.plus || dm.type_number == 1 || dm.type_number == 4;
    dm.item_texts[kItemModify] = modify ? "Modify Files" : "Change File Name";
}

}  // namespace zq::datamgr
