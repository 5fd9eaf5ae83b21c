// The ACCESS menu: the screen with its running clock, the date entry, the dispatch to
// every task behind the error trap, and the hand-over to the downloader and the launcher.
#include <string>
#include <string_view>

#include "datamgr/datamgr.h"
#include "shared/errtrap/problem_box.h"

namespace zq::datamgr {

namespace {

constexpr int kBrightWhite = 15;
constexpr int kBlinkingBrightWhite = 31;
constexpr int kEsc = 27;
constexpr std::string_view kMenuStatus =
    " Press Indicated <Key>  or  <Esc> for QUOR Program Menu  or  <?> for Help ";

bool has_ticker_files(const DataManager& dm) {
    return dm.type_number == 2 || dm.type_number == 4;
}

void draw_main_menu(DataManager& dm) {
    auto& ui = dm.ui;
    ui.clear();
    ui.menu_frame();
    ui.highlight();
    ui.centre(" The QUOR+ ACCESS Program ", 2);
    ui.centre(dm.type_name, 7);
    for (int n = 1; n <= 9; ++n) {
        ui.write("<" + std::to_string(n) + "> " + dm.item_title(n), 10 + n, 30);
    }
    if (has_ticker_files(dm)) ui.write("<*> " + dm.item_title(kItemTickerFile), 20, 30);
    if (dm.plus && (dm.type_number == 2 || dm.type_number == 3)) {
        ui.write("<+> " + dm.item_title(kItemPortfolio), 21, 30);
    }
}

// Centred over the frame's bottom line, which stays whole on both sides.
void show_menu_status(DataManager& dm) {
    dm.ui.color(kBrightWhite);
    dm.ui.centre(kMenuStatus, 25);
    dm.ui.show_cursor(false);
}

// Key D: a text longer than "MM-DD-YY" less one sets the suite's date; a shorter one
// (or none) leaves it.
void enter_date(DataManager& dm) {
    auto& ui = dm.ui;
    ui.status_rule("");
    ui.locate(23, 15);
    ui.print("Enter New Date ('MM-DD-YY') and/or Press <ENTER>: ");
    ui::LineResult entry = ui.line_entry();
    if (entry.text.size() > 7) dm.clock.set_date(entry.text);
}

// Back to the start directory, the "working" screen, then the other program. false when
// the start directory was not reached again; true only when a test records the start.
bool hand_over(DataManager& dm, std::string_view program, int item) {
    auto& ui = dm.ui;
    if (dm.selector.back_to_start(dm.item_title(item)) != select::Choice::kChosen) return false;
    ui.working();
    ui.clear();
    ui.color(kBlinkingBrightWhite);
    ui.centre("working", 10);
    ui.locate(25, 1);
    if (dm.start_program) {
        dm.start_program(program);
    } else {
        dm.dos.exec_program(program);
    }
    return true;
}

// The return question; true when the launcher was started.
bool leave(DataManager& dm) {
    auto& ui = dm.ui;
    ui.color(kBrightWhite);
    ui.status_rule(" Are you SURE? (Y/N): ");
    if (!ui.key_tone().is('Y')) {
        ui.beep();
        return false;
    }
    return hand_over(dm, "ZQquor", kItemPlus);
}

// Slot 2's drive and path, then its catalogue; false when the user left or there is no
// database there. An error while choosing sets up the start state again.
bool choose_database(DataManager& dm, int item) {
    select::Choice choice = select::Choice::kCancelled;
    bool ok = errtrap::run_with_trap(dm.ui, errtrap::kDataManagerTrap, [&] {
        choice = dm.selector.choose(select::kDatabase, dm.item_title(item));
    });
    if (!ok) {
        dm.selector.reset_start();
        return false;
    }
    return choice == select::Choice::kChosen && dm.selector.find_database();
}

void run_database_task(DataManager& dm, int item) {
    if (!choose_database(dm, item)) return;
    errtrap::run_with_trap(dm.ui, errtrap::kDataManagerTrap, [&] {
        dm.catalogue = dm.database().read_catalogue();
        switch (item) {
            case kItemEdit:
                edit_files(dm);
                break;
            case kItemCreate:
                create_files(dm);
                break;
            case kItemDelete:
                delete_files(dm);
                break;
            case kItemModify:
                modify_files(dm);
                break;
            case kItemTruncate:
                truncate_files(dm);
                break;
            case kItemSortFiles:
                sort_files(dm);
                break;
            case kItemPortfolio:
                edit_portfolio(dm);
                break;
            default:
                break;
        }
    });
}

void run_trapped(DataManager& dm, void (*task)(DataManager&)) {
    errtrap::run_with_trap(dm.ui, errtrap::kDataManagerTrap, [&] { task(dm); });
}

enum class Next { kMenu, kEnd };

// One visit of the main menu: the screen, a key and its task.
Next main_menu(DataManager& dm) {
    auto& ui = dm.ui;
    dm.clear_file();
    dm.printer.close_quietly();
    draw_main_menu(dm);
    for (;;) {
        show_menu_status(dm);
        ui::KeyResult key = ui.key_clock();
        int item = key.length == 1 && key.code >= '1' && key.code <= '8' ? key.code - '0' : -1;
        bool started = false;
        if (item == kItemDownload) {
            errtrap::run_with_trap(ui, errtrap::kDataManagerTrap,
                                   [&] { started = hand_over(dm, "zqdial", kItemDownload); });
        } else if (item == kItemTransfer) {
            run_trapped(dm, transfer_files);
        } else if (item > 0) {
            run_database_task(dm, item);
        } else if (key.is('D')) {
            run_trapped(dm, enter_date);
        } else if (key.is('9')) {
            errtrap::run_with_trap(ui, errtrap::kDataManagerTrap, [&] {
                dm.selector.create_database(dm.item_title(kItemCreateDatabase));
            });
        } else if (key.is(static_cast<char>(kEsc))) {
            errtrap::run_with_trap(ui, errtrap::kDataManagerTrap, [&] { started = leave(dm); });
        } else if (key.is('?') || key.is('/')) {
            ui.help_page(dm.help_main);
        } else if ((key.is('+') || key.is('=')) && dm.plus) {
            run_database_task(dm, kItemPortfolio);
        } else if (key.is('*') && has_ticker_files(dm)) {
            run_trapped(dm, view_ticker_file);
        } else {
            ui.beep();
            continue;
        }
        return started ? Next::kEnd : Next::kMenu;
    }
}

}  // namespace

void run(DataManager& dm) {
    while (main_menu(dm) == Next::kMenu) {
    }
}

}  // namespace zq::datamgr
