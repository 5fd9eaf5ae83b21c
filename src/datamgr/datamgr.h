// The data manager's state for the run, and the tasks its two menus dispatch to. Each
// task is a function that draws through the toolkit, reads keys, acts on this state and
// returns to its menu; run-time errors leave as zq::Error for the menu's error trap.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/printer/printer.h"
#include "shared/market/data_file.h"
#include "shared/market/database.h"
#include "shared/select/selector.h"
#include "shared/settings/settings.h"
#include "shared/ui/ui.h"

namespace zq::datamgr {

// Main-menu item numbers; the running item's title heads the "PATH NOT FOUND" box.
enum Item : int {
    kItemPlus = 0,
    kItemDownload = 1,
    kItemEdit = 2,
    kItemCreate = 3,
    kItemDelete = 4,
    kItemModify = 5,
    kItemTransfer = 6,
    kItemTruncate = 7,
    kItemSortFiles = 8,
    kItemCreateDatabase = 9,
    kItemTickerFile = 10,
    kItemPortfolio = 11,
};

// Changed flags, one per edit-menu operation that changes data (index = edit-menu key).
enum Changed : int {
    kAdded = 2,
    kAdjusted = 3,
    kChanged = 4,
    kDeleted = 5,
    kHeaderChanged = 6,
    kSorted = 7,
};

struct DataManager {
    DataManager(ui::Ui& ui, platform::Dos& dos, platform::Clock& clock, platform::Printer& printer);

    ui::Ui& ui;
    platform::Dos& dos;
    platform::Clock& clock;
    platform::Printer& printer;
    select::Selector selector;

    // From the settings file and the program directory at start.
    std::string type_digit = "2";
    int type_number = 2;
    std::string type_name = "STOCKS/OPTIONS";
    bool plus = false;    // a performance analyzer is installed and the type is not 5
    int col_offset = 10;  // of the edit menu: 0 in the plus edition
    std::vector<std::string> help_main;  // page 2
    std::vector<std::string> help_edit;  // page 3
    std::array<std::string, 12> item_texts;
    std::string item_title(int item) const { return item_texts.at(static_cast<size_t>(item)); }

    // The current database (slot 2 after a choice) and its catalogue.
    market::Catalogue catalogue;
    market::Database database() const { return selector.database(); }

    // The data file being edited.
    int file_number = 0;  // catalogue number 1..M, 0 when none
    market::DataFile file;
    std::array<bool, 8> changed{};  // index 2..7 in use
    bool first_visit = false;
    bool search_limits = false;
    int start_record = 1;
    int end_record = 0;
    int records_at_entry = 0;

    // Starts another program of the installation; empty: Dos::exec_program. Tests put a
    // recorder here, and the program loop ends when it returns.
    std::function<void(std::string_view name)> start_program;

    bool any_changed() const;
    void clear_changed() { changed.fill(false); }
    // What the main menu clears before it is drawn.
    void clear_file();
};

// The start-up files, read before the screen opens (a missing one raises
// settings::StartupFileError).
struct Startup {
    settings::DataType type;
    settings::Colors colors;
    std::vector<std::string> help_main;  // page 2
    std::vector<std::string> help_edit;  // page 3
};
Startup read_startup(const std::filesystem::path& program_dir);
// The look of the data manager's screens: its program title and "working" colour.
ui::Style data_manager_style();
// The run's state from the start-up files and the program directory: colours, data type,
// help pages, plus flag, column offset and the item texts.
void start(DataManager& dm, const Startup& startup);
// The program loop: the main menu and its tasks until another program is started. With
// a recording start_program it returns after the hand-over.
void run(DataManager& dm);

// Edit/Update Files on the database chosen for slot 2: pick one file, read it, the edit
// menu until Esc.
void edit_files(DataManager& dm);
// The edit menu of the file in memory, entered afresh after every operation, until Esc.
void edit_menu(DataManager& dm);
// <9> of the edit menu: writes the changed file back, or beeps when nothing changed.
void write_file(DataManager& dm);

// Shared prompts and lines of the edit tasks.
// The record-range prompts on `row`: the record number, or std::nullopt when the user
// left (empty entry, or a date not found: its message has been shown).
std::optional<int> ask_start_record(DataManager& dm, int row);
std::optional<int> ask_end_record(DataManager& dm, int row, int start);
// Set k at row base + k: "<k>" at 23, the set name and ":" at 30, the value at 45.
void show_record(DataManager& dm, int record, int base_row);
// "File:" row 3 and the count and dates on row 5.
void show_file_info(DataManager& dm);

// Edit-menu operations on the file in memory; each returns to the edit menu.
void list_records(DataManager& dm);    // <1>
void enter_records(DataManager& dm);   // <2>
void adjust_records(DataManager& dm);  // <3>
void change_records(DataManager& dm);  // <4>
void delete_records(DataManager& dm);  // <5>
void print_records(DataManager& dm);   // <6>
void sort_records(DataManager& dm);    // <7>
void search_records(DataManager& dm);  // <8>

// Main-menu tasks on the database chosen for slot 2 (catalogue read), or choosing their
// own databases (transfer, ticker file); each returns to the main menu.
void create_files(DataManager& dm);      // <3>
void delete_files(DataManager& dm);      // <4>
void modify_files(DataManager& dm);      // <5>
void transfer_files(DataManager& dm);    // <6>
void truncate_files(DataManager& dm);    // <7>
void sort_files(DataManager& dm);        // <8>
void view_ticker_file(DataManager& dm);  // <*>
void edit_portfolio(DataManager& dm);    // <+>

}  // namespace zq::datamgr
