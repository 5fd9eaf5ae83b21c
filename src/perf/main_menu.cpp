// The main menu: its screen with the running clock, and one task per key.
#include "perf/analyzer.h"
#include "platform/console/keys.h"
#include "shared/number.h"

namespace zq::perf {

namespace {

namespace keych = platform::keych;

constexpr int kTitleRow = 2;
constexpr int kClockRow = 4;
constexpr int kIssuesRow = 5;
constexpr char kBullet = static_cast<char>(249);

struct GroupPlace {
    int row;
    int col;
    int items;
};
// Row, column and number of items. The last group has four items, which ends the keys at V.
constexpr GroupPlace kGroups[kShownGroups] = {{7, 6, 6}, {7, 42, 6}, {15, 6, 6}, {15, 42, 4}};

const std::string kMenuStatus =
    " Press Key [A-V]  or  <Esc> for QUOR+ Program Menu  or  <?> for Help ";

}  // namespace

std::string Analyzer::issues_line() const {
    return num::str(static_cast<float>(qualifying_count())) + " Issues, Ranked by " +
           ranking_label() + ", Sorted by " + sort_name();
}

void Analyzer::draw_menu() {
    ui_.set_user_colors(state_.colors.foreground, state_.colors.background);
    ui_.clear();
    ui_.box_single(1, 1, 25, 80);
    ui_.write(ui::glyph::kTeeLeft2 + std::string(78, ui::glyph::kHH) + ui::glyph::kTeeRight2, 3, 1);
    ui_.highlight();
    ui_.centre(ui_.style().program_title + " Menu", kTitleRow);
    ui_.centre("Rank Order: " + std::string(high_to_low() ? "High to Low" : "Low to High"),
               kClockRow);
    ui_.centre(issues_line(), kIssuesRow);
    for (int g = 0; g < kShownGroups; ++g) {
        const GroupPlace& place = kGroups[g];
        ui_.highlight();
        ui_.write(std::string(1, kBullet) + " " + state_.menus.titles[static_cast<size_t>(g)],
                  place.row, place.col);
        for (int r = 0; r < place.items; ++r) {
            // Six letters are set aside per group, so g = 2 and r = 1 give 'A' + 13 = 'N'. The
            // letters must match the cases in menu_key.
            const char key = static_cast<char>('A' + 6 * g + r);
            ui_.write("[" + std::string(1, key) + "] " + state_.menus.of(key), place.row + 1 + r,
                      place.col + 2);
        }
    }
    // The fourth group starts at row 15 and its four items fill rows 16 to 19, so rows 20 and 21
    // below it are free for the screening state.
    ui_.write("[" + num::text(static_cast<float>(screening_items())) + " Items Selected]", 20, 49);
    ui_.write(screen_values_set() ? "[Screen Values SET]" : "[Screen Values CLEARED]", 21, 49);
    ui_.status_rule(kMenuStatus);
}

// The menu's key wait, with the date and time brought up to date every second.
ui::KeyResult Analyzer::menu_wait() {
    // Drops keys typed ahead during the previous screen, so they do not start a menu task unseen.
    ui_.console().flush_keys();
    for (;;) {
        const platform::DateTime now = clock_.now();
        ui_.write("Date: " + platform::date_text(now), kClockRow, 3);
        const std::string time = "Time: " + platform::time_text(now);
        // Lines the time up on the right: 14 characters start at column 65 and end at 78, just
        // inside the frame.
        ui_.write(time, kClockRow, 79 - static_cast<int>(time.size()));
        // Waits until the clock is due to change, and at least 1 ms, then goes round to redraw the
        // time if no key came.
        if (auto key = ui_.key_within(std::max(1, clock_.ms_to_next_second()))) return *key;
    }
}

// Handles one choice and returns where to go next. The menu is drawn once before the loop, and
// again after a declined quit because the question replaced the status line; an unknown key just
// sounds a tone.
Next Analyzer::main_menu() {
    menu_shown_ = true;
    output_.close_quietly();
    apply_settings();
    draw_menu();
    for (;;) {
        const ui::KeyResult key = menu_wait();
        if (key.is(keych::kEsc)) {
            // Even after a Y the program stays in the menu if hand_over reports failure.
            if (quit_question()) return hand_over() ? Next::kLauncher : Next::kMenu;
            draw_menu();
            continue;
        }
        // The slash shares its key with the question mark on US keyboards, so help opens without
        // Shift.
        if (key.is('?') || key.is('/')) {
            ui_.help_page(state_.help1);
            ui_.help_page(state_.help2);
            return Next::kMenu;
        }
        // The length test keeps longer key codes from being cut down to a letter by the cast.
        if (key.length == 1 && key.code >= 'A' && key.code <= 'V') {
            return menu_key(static_cast<char>(key.code));
        }
        ui_.tone();
    }
}

bool Analyzer::quit_question() {
    ui_.status(" Are You Sure (Y/N)?: ");
    if (ui_.key_wait().is('Y')) return true;
    ui_.tone();
    return false;
}

Next Analyzer::menu_key(char key) {
    switch (key) {
        case 'A':
        case 'B':
        case 'C':
            // A, B and C become 1, 2 and 3, which sort_by casts straight to a SortKey, so the
            // order of these keys is tied to that type's values.
            sort_by(key - 'A' + 1);
            return Next::kMenu;
        case 'D':
            toggle_rank_order();
            return Next::kMenu;
        case 'E':
        case 'F':
            // Paired keys share a case and differ by a flag: F asks for the criteria over all
            // items and E for the technical ones. H and I, and Q and R, work the same way.
            ranking_criteria(key == 'F');
            return Next::kMenu;
        case 'G':
            performance_listing();
            return Next::kMenu;
        case 'H':
        case 'I':
            printout(key == 'I');
            return Next::kMenu;
        case 'K':
            output_.form_feed();
            return Next::kMenu;
        case 'L':
            output_.line_feed();
            return Next::kMenu;
        case 'M':
            return start_run();
        case 'N':
            return Next::kDatabase;
        case 'O':
            return settings_screen();
        case 'P':
            notes_editor();
            return Next::kMenu;
        case 'Q':
        case 'R':
            clock_entry(key == 'Q');
            return Next::kMenu;
        case 'J':
            // The default is filled in only while the date is empty, so a date already set is
            // kept.
            if (qualifying_date_.empty()) qualifying_date_ = default_qualifying_date_;
            portfolio_statement(ui_, output_, results_, qualifying_date_, clock_.now());
            return Next::kMenu;
        case 'S':
        case 'T':
        case 'U':
        case 'V':
            // The title passed is that of V for all four keys; the key itself tells the function
            // which task to do.
            screening_key(ui_, output_, results_, filter_, key, state_.menus.of('V'));
            return Next::kMenu;
        default:
            not_built_yet(key);
            return Next::kMenu;
    }
}

// Sets the date or the time from one typed line, which goes to the clock as entered. The cursor is
// visible only during the entry.
void Analyzer::clock_entry(bool date) {
    ui_.status_rule(" Then Press <" + ui::glyph::kEnterKey + "> ");
    ui_.clear_row(23);
    ui_.locate(23, 20);
    ui_.show_cursor(true);
    ui_.print(date ? "Enter New Date (MM-DD-YY): " : "Enter New Time (HH:MM): ");
    const ui::LineResult entry = ui_.line_entry();
    ui_.show_cursor(false);
    ui_.clear_row(23);
    // Pressing Enter alone leaves the clock as it was.
    if (entry.text.empty()) return;
    if (date) {
        clock_.set_date(entry.text);
    } else {
        clock_.set_time(entry.text);
    }
}

// One place for the menu items whose screens this program does not have yet, so each
// can be plugged in here when it comes.
void Analyzer::not_built_yet(char key) {
    ui_.title_box(state_.menus.of(key));
    ui_.centre("THIS FUNCTION IS NOT AVAILABLE IN THIS VERSION", 12);
    ui_.status("Press <SPACEBAR> to Continue");
    ui_.beep();
    ui_.key_wait();
}

}  // namespace zq::perf
