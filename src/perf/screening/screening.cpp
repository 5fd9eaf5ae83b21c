/*
 * Narrows the ranked table to the rows whose chosen items all lie between a minimum and a maximum,
 * and lists them on the screen or printer. screening_key sends each menu key to choosing items,
 * changing limits, resetting them or running the filter. The chosen items live in the ScreenFilter
 * but the limits live in the table's screen_limits, so the two must be passed and changed
 * together. The table's global_limits bound what may be entered and are what a reset restores.
 * Table rows count from 1, while items count from 0 and are shown to the user one higher.
 */
#include "perf/screening/screening.h"

#include <cstdlib>
#include <string_view>

#include "perf/engine/pictures.h"
#include "perf/listing_format.h"
#include "shared/number.h"

namespace zq::perf {

namespace {

constexpr int kPromptRow = 23;
constexpr int kPromptCol = 21;
constexpr int kChoiceRows = 14;
constexpr int kBrightWhite = 15;
constexpr int kColNumber = 15;
constexpr int kColHeading = 20;
constexpr int kColMinimum = 44;
constexpr int kColMaximum = 59;
// The three item columns stand 14 apart, and filter_heading and filter_row both use them, so
// headings and values move together.
constexpr int kColX1 = 36;
constexpr int kColX2 = 50;
constexpr int kColX3 = 64;

constexpr std::string_view kContinue = "Press <SPACEBAR> to Continue";

const std::string& heading(const ResultTable& t, int item) {
    return t.headings[static_cast<size_t>(item)];
}

float item_of(const ResultTable& t, int row, int item) {
    return t.at(row, item);
}

// A whole number or a decimal, with an optional sign and exponent; "inf", hex and
// trailing words are not numbers a user means.
bool reads_as_number(const std::string& text) {
    // Blanks on either side are dropped first, because the last test needs the number to reach the
    // very end of the text. A text of blanks alone is not a number.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(' ');
    const std::string s = text.substr(first, last - first + 1);
    const char c = s[0];
    if (!(c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))) return false;
    // strtod also reads hexadecimal, such as 0x1F, with p as its exponent letter. Refusing x and p
    // leaves the decimal form, where 1e3 is still accepted.
    if (s.find_first_of("xXpP") != std::string::npos) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12 abc" ends early and fails. A lone
    // "." converts nothing and fails in the same way.
    return end == s.c_str() + s.size();
}

void ask_at(ui::Ui& ui, int row, int col, const std::string& prompt) {
    // Cleared first, so a shorter prompt leaves no end of the last prompt or answer behind it.
    ui.clear_row(row);
    ui.locate(row, col);
    ui.show_cursor(true);
    ui.print(prompt);
}

ui::LineResult ask_line(ui::Ui& ui, const std::string& prompt) {
    ask_at(ui, kPromptRow, kPromptCol, prompt);
    ui::LineResult answer = ui.line_entry();
    ui.show_cursor(false);
    return answer;
}

// Where choice v (1..53) of the item list stands.
struct Place {
    int row;
    int col;
};
// Fourteen to a column, starting at row 5. Choice 16 has c = 15 / 14 = 1 and r = 15 % 14 + 1 = 2,
// so it stands at row 6, column 21; choice 53 lands at row 15, column 61.
Place choice_place(int v) {
    const int c = (v - 1) / kChoiceRows;
    const int r = (v - 1) % kChoiceRows + 1;
    return {r + 4, 20 * c + 1};
}

void no_items(ui::Ui& ui) {
    ui.beep();
    ui.status("No Filter Items Selected - <SPACEBAR> to Continue");
    ui.key_wait();
}

// Shows the limits as they stand in the table at this moment, so it has to be called again after a
// change.
void draw_criteria(ui::Ui& ui, const ResultTable& t, const ScreenFilter& filter) {
    ui.clear();
    ui.title_bar("[ SCREENING CRITERIA ]", 1);
    ui.write(criteria_heading(), 3, 1);
    for (int k = 1; k <= static_cast<int>(filter.items.size()); ++k) {
        ui.write(criteria_line(t, filter, k), k + 4, 1);
    }
}

// The entered value, or the limit itself when the value shows as that limit (the table
// shows 7 digits, and a limit rounded up for the table must still be enterable).
float entered_value(double v, float limit) {
    const auto f = static_cast<float>(v);
    // A limit of 12.345678 shows as 12.34568, and typing that gives a number just above the limit.
    // As both show alike, the limit itself is returned and the range test passes.
    return num::str(f) == num::str(limit) ? limit : f;
}

void out_of_limits(ui::Ui& ui) {
    ui.beep();
    ui.color(kBrightWhite);
    ui.status("VALUE OUT OF GLOBAL MIN-MAX LIMITS - <SPACEBAR> to CONTINUE");
    ui.key_wait();
}

// Goes round once for each item the user wants to change: item number, minimum, maximum. An empty
// item number is the only way out, and limits already entered are kept.
void set_limits(ui::Ui& ui, ResultTable& t, ScreenFilter& filter) {
    const int count = static_cast<int>(filter.items.size());
    const std::string then_press = "Then Press <" + ui::glyph::kEnterKey + ">";
    for (;;) {
        // Set on entry, so the filter counts as having values even if the user leaves all limits
        // as they are.
        filter.values_set = true;
        draw_criteria(ui, t, filter);
        int x = -1;
        while (x < 0) {
            const ui::LineResult answer =
                ask_line(ui, "Enter Item Number (1-" + num::text(static_cast<float>(count)) +
                                 ") and/or <" + ui::glyph::kEnterKey + ">: ");
            if (answer.text.empty()) return;
            const long n = num::round(answer.value);
            // The number is the item's place in the filter list, not its number in the full item
            // list; the lookup below turns it into the table's item.
            if (!reads_as_number(answer.text) || n < 1 || n > count) {
                ui.beep();
                continue;
            }
            x = filter.items[static_cast<size_t>(n - 1)];
        }
        const auto at = static_cast<size_t>(x);
        // References into the table, so an accepted value takes effect at once and there is no
        // later step that stores it.
        float& lo = t.screen_limits.min[at];
        float& hi = t.screen_limits.max[at];
        ui.status(then_press);
        for (;;) {
            const ui::LineResult answer =
                ask_line(ui, "Enter MINIMUM Value for " + heading(t, x) + ": ");
            // An empty answer keeps the present minimum and goes on to the maximum.
            if (answer.text.empty()) {
                ui.beep();
                break;
            }
            const float v = entered_value(answer.value, t.global_limits.min[at]);
            // The minimum may not pass the present maximum. With global limits of 0 to 100 and a
            // present range of 20 to 60, a minimum of 70 is refused until the maximum has been
            // raised, which takes another round.
            if (!reads_as_number(answer.text) || v < t.global_limits.min[at] || v > hi) {
                out_of_limits(ui);
                ui.status(then_press);
                continue;
            }
            lo = v;
            // Redrawn here so that the new minimum is on view while the maximum is asked for.
            // After the maximum, the outer loop does the redrawing.
            draw_criteria(ui, t, filter);
            ui.status(then_press);
            break;
        }
        for (;;) {
            const ui::LineResult answer =
                ask_line(ui, "Enter MAXIMUM Value for " + heading(t, x) + ": ");
            if (answer.text.empty()) {
                ui.beep();
                break;
            }
            const float v = entered_value(answer.value, t.global_limits.max[at]);
            // Compared with the minimum just entered, which keeps lo no greater than hi. Equal
            // values are allowed and select a single value.
            if (!reads_as_number(answer.text) || v > t.global_limits.max[at] || v < lo) {
                out_of_limits(ui);
                ui.status(then_press);
                continue;
            }
            hi = v;
            break;
        }
    }
}

// Builds a new list of items and goes straight on to their limits. Limits are kept for each item
// in the table, so those set earlier for an item chosen again still hold.
void choose_items(ui::Ui& ui, ResultTable& t, ScreenFilter& filter) {
    ui.clear();
    ui.title_bar("[ SCREEN FILTER SELECTIONS ]", 1);
    ui.highlight();
    ui.centre("RANK VALUE = " + t.ranking_label, 3);
    for (int v = 1; v <= kItemCount; ++v) {
        const Place at = choice_place(v);
        ui.write(num::text(static_cast<float>(v)) + ">", at.row, at.col);
        if (v <= 10) ui.highlight();
        ui.write(heading(t, v - 1), at.row, at.col + 4);
    }
    ui.status("Select up to" + num::str(static_cast<float>(kMaxFilterItems)) + " Items <" +
              ui::glyph::kEnterKey + "> to END");
    std::vector<int> chosen;
    while (static_cast<int>(chosen.size()) < kMaxFilterItems) {
        const int k = static_cast<int>(chosen.size()) + 1;
        const ui::LineResult answer =
            ask_line(ui, "Enter Item No." + num::str(static_cast<float>(k)) + " ");
        if (answer.text.empty()) break;
        // Changed here from the number shown, which starts at 1, to the table's index, which
        // starts at 0: an answer of 1 gives item 0, and an answer of 0 gives -1 and is refused.
        const long item = num::round(answer.value) - 1;
        if (item < 0 || item >= kItemCount) {
            ui.beep();
            continue;
        }
        // A repeated item is accepted. It uses up a further place in the list but lets the same
        // rows through, as it only repeats a test.
        chosen.push_back(static_cast<int>(item));
        const Place at = choice_place(static_cast<int>(item) + 1);
        ui.inverse();
        ui.write(num::text(static_cast<float>(item + 1)), at.row, at.col);
    }
    filter.items = std::move(chosen);
    // Ending without a choice drops the filter, and the limits go back to the global ones so that
    // no old restriction stays in the table.
    if (filter.items.empty()) {
        clear_screen_limits(t, filter);
        return;
    }
    set_limits(ui, t, filter);
}

void run_filter(ui::Ui& ui, errtrap::OutputChannel& out, const ResultTable& t,
                const ScreenFilter& filter, const std::string& title) {
    draw_criteria(ui, t, filter);
    ui.working();
    // Worked out before any output is opened, so a filter that lets nothing through ends with a
    // message and without an empty listing.
    const std::vector<int> passing = passing_rows(t, filter.items);
    if (passing.empty()) {
        ui.beep();
        ui.title_bar("NO FILES SATISY THIS CRITERIA", kPromptRow);
        ui.status(kContinue);
        ui.key_wait();
        return;
    }
    ui.title_bar(num::str(static_cast<float>(passing.size())) + " QUALIFYING FILES ", kPromptRow);
    ui.status(kContinue);
    ui.key_wait();
    ui.clear();
    ui.title_bar("[ SCREEN FILTER RESULTS ]", 1);
    // Each of these steps can call the listing off, and nothing has been printed yet when one
    // does.
    if (!out.ask()) return;
    if (!out.printer_on()) return;
    if (!out.open()) return;
    ui.clear();
    ui.status("Press ANY Key to STOP");
    ui.locate(1, 1);
    out.set_line_count(0);
    out.print_line(centred80(title));
    out.print_line("");
    out.print_line(filter_heading(t, filter.items));
    out.print_line("");
    int m = 0;
    for (int i = 1; i <= t.count(); ++i) {
        // m numbers the rows listed and i the rows of the table: if only rows 2 and 5 pass, they
        // are listed as 1 and 2.
        if (row_passes(t, filter.items, i)) out.print_line(filter_row(t, filter.items, ++m, i));
        // Asked after every table row, passing or not, so a key press is noticed even in a long
        // stretch without a listed row. It ends the rows only; the blank lines and what follows
        // them still come.
        if (ui.pause_check()) break;
    }
    out.print_line("");
    out.print_line("");
    // On the screen the listing ends here, with a wait so that it can be read. The criteria are
    // offered only for a printed listing.
    if (!out.printing()) {
        out.close();
        ui.status(kContinue);
        ui.key_wait();
        return;
    }
    ui.status("Print Screening Criteria? (Y/N):");
    if (!ui.key_wait().is('Y')) {
        out.close();
        return;
    }
    ui.working();
    out.print_line(centred80("PORTFOLIO SCREENING CRITERIA"));
    out.print_line("");
    out.print_line(criteria_heading());
    for (int k = 1; k <= static_cast<int>(filter.items.size()); ++k) {
        out.print_line(criteria_line(t, filter, k));
    }
    out.print_line("");
    out.end_print();
    out.close();
}

}  // namespace

// Both limits are included, and one item outside its range is enough to fail the row. With no
// items each row passes. The test is written as "not inside", so a value that is not a number
// fails too.
bool row_passes(const ResultTable& t, const std::vector<int>& items, int row) {
    for (int x : items) {
        const float v = item_of(t, row, x);
        const auto at = static_cast<size_t>(x);
        if (!(t.screen_limits.min[at] <= v && v <= t.screen_limits.max[at])) return false;
    }
    return true;
}

// Returns table row numbers starting at 1, by the same test that run_filter applies again while
// listing.
std::vector<int> passing_rows(const ResultTable& t, const std::vector<int>& items) {
    std::vector<int> rows;
    for (int i = 1; i <= t.count(); ++i) {
        if (row_passes(t, items, i)) rows.push_back(i);
    }
    return rows;
}

// Resets the limits of every item in the table, including those not in the filter. The chosen
// items stay, so the filter can run again and then lets through whatever lies within the global
// limits.
void clear_screen_limits(ResultTable& t, ScreenFilter& filter) {
    filter.values_set = false;
    t.screen_limits = t.global_limits;
}

std::string criteria_heading() {
    Line l;
    // The two limit titles start one column to the right of where criteria_line puts its values.
    l.at(15, "NO.").at(20, "PORTFOLIO LABEL").at(45, "MINIMUM").at(60, "MAXIMUM");
    return l.str();
}

// k is the place in the filter, counted from 1, and is also the number set_limits asks for.
std::string criteria_line(const ResultTable& t, const ScreenFilter& filter, int k) {
    const int x = filter.items[static_cast<size_t>(k - 1)];
    const auto at = static_cast<size_t>(x);
    Line l;
    l.at(kColNumber, num::text(static_cast<float>(k)));
    l.at(kColHeading, heading(t, x));
    l.at(kColMinimum, num::str(t.screen_limits.min[at]));
    l.at(kColMaximum, num::str(t.screen_limits.max[at]));
    return l.str();
}

std::string filter_heading(const ResultTable& t, const std::vector<int>& items) {
    Line l;
    l.at(1, "NO.").at(5, "RANK").at(11, "    LABEL");
    const int cols[] = {kColX1, kColX2, kColX3};
    // Stops at three items or at the end of a shorter list, leaving the columns that are not used
    // blank.
    for (size_t j = 0; j < 3 && j < items.size(); ++j) l.at(cols[j], heading(t, items[j]));
    return l.str();
}

// Takes two numbers that differ as soon as a row is skipped: m is what is printed under "NO.", and
// row picks the table row.
std::string filter_row(const ResultTable& t, const std::vector<int>& items, int m, int row) {
    const ResultRow& r = t.rows[static_cast<size_t>(row - 1)];
    Line l;
    l.at(1, num::str(static_cast<float>(m)));
    l.at(5, num::str(static_cast<float>(r.rank)));
    l.at(11, r.label);
    if (!items.empty()) l.at(kColX1, format_detail(items[0], item_of(t, row, items[0])));
    if (items.size() >= 2) l.at(kColX2, format_detail(items[1], item_of(t, row, items[1])));
    if (items.size() >= 3) l.at(kColX3, format10(item_of(t, row, items[2])));
    return l.str();
}

std::string centred80(const std::string& text) {
    // A title of 28 characters starts at column (80 - 28) / 2 = 26. One longer than 80 gives a
    // negative result and starts at column 1.
    const long col = num::round((80.0 - static_cast<double>(text.size())) / 2.0);
    Line l;
    l.at(static_cast<int>(col < 1 ? 1 : col), text);
    return l.str();
}

void screening_key(ui::Ui& ui, errtrap::OutputChannel& out, ResultTable& t, ScreenFilter& filter,
                   char key, const std::string& title) {
    // Handled before the test for an empty filter, because this key is the one that fills it.
    if (key == 'S') {
        choose_items(ui, t, filter);
        return;
    }
    // The other keys work on chosen items. Without any, the user gets the message and neither the
    // limits nor the filter change.
    if (filter.items.empty()) {
        no_items(ui);
        return;
    }
    switch (key) {
        case 'T':
            set_limits(ui, t, filter);
            break;
        case 'U':
            clear_screen_limits(t, filter);
            break;
        case 'V':
            run_filter(ui, out, t, filter, title);
            break;
        default:
            break;
    }
}

}  // namespace zq::perf
