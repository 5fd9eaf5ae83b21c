// Sorting, ranking criteria and formula screens.
#include "perf/engine/ranking_screens.h"

#include <cmath>
#include <optional>
#include <string>

#include "perf/engine/formulas.h"
#include "shared/number.h"

namespace zq::perf {

namespace {

// Lets the user re-sort the finished table or choose one or two items to rank it by. Both criteria
// screens ask for a first item, then a second or none; a second item leads to formula_choice, and
// rank_with_screen passes the outcome to the ranking functions. The table is changed only once the
// whole choice is made, so leaving a criteria screen early keeps the old ranking. Their bool
// result tells the caller whether a new ranking took place.
constexpr int kTechnicalItems = 9;
constexpr int kLastItem = kItemCount - 1;  // 52

const std::string& heading(const ResultTable& table, int item) {
    return table.headings[static_cast<size_t>(item)];
}

std::string sort_word(SortKey key) {
    switch (key) {
        case SortKey::kName:
            return "NAME";
        case SortKey::kLabel:
            return "LABEL";
        case SortKey::kRank:
            // Leaves the switch for the return below, which serves as the answer for the rank key.
            break;
    }
    return "RANK";
}

}  // namespace

void show_sorting_screen(ui::Ui& ui, SortKey key) {
    ui.reset_color();
    ui.clear();
    ui.centre("[ SORTING DATA ]", 1);
    ui.centre("SORTING BY " + sort_word(key), 8);
    ui.working();
    ui.reset_color();
}

namespace {

void prompt_at(ui::Ui& ui, std::string_view text, int row, int col) {
    ui.reset_color();
    ui.clear_row(row);
    ui.write(text, row, col);
    ui.locate(row, col + static_cast<int>(text.size()));
}

// A whole number typed as the entry, if it is one.
std::optional<int> whole_number(const ui::LineResult& entry) {
    const std::string& t = entry.text;
    // The text is checked before the value, so that an entry which does not start like a number is
    // not accepted on its value alone; 0 is a meaningful answer at both prompts.
    const size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const char c = t[first];
    if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '+') return std::nullopt;
    // Fractions such as 12.5 are refused, and the bound keeps the cast to int in range. The
    // callers still have to check the item range.
    if (entry.value != std::floor(entry.value) || std::fabs(entry.value) > 1000)
        return std::nullopt;
    return static_cast<int>(entry.value);
}

// The formula screen for A and B. Returns the choice 1..6, 7 for Cancel, 0 for Esc.
int formula_choice(ui::Ui& ui, const ResultTable& table, int a, int b) {
    // A wrong key beeps and the whole screen is drawn again; only Esc or 1 to 7 leaves the loop.
    for (;;) {
        ui.reset_color();
        ui.title_box("RANKING FORMULA");
        ui.inverse();
        ui.write(" A = " + heading(table, a), 6, 23);
        ui.write(" B = " + heading(table, b), 6, 45);
        ui.reset_color();
        ui.write("FORMULA", 9, 23);
        ui.write("DESCRIPTION", 9, 45);
        int row = 11;
        for (const RankingFormula& f : ranking_formulas()) {
            ui.write(f.formula, row, 23);
            ui.write(f.description, row, 45);
            ++row;
        }
        ui.status("Select Desired Formulation for Ranking");
        prompt_at(ui, "Select One:  ", 21, 31);
        const ui::KeyResult k = ui.key_tone();
        if (k.is('\x1b')) return 0;
        if (k.length == 1 && k.code >= '1' && k.code <= '7') return k.code - '0';
        ui.beep();
    }
}

// The sorting screen is drawn first so that it shows while the work runs. The ranking functions
// sort by themselves, so sort_screen is not used here. When b is 0 the choice is ignored.
void rank_with_screen(ui::Ui& ui, ResultTable& table, int a, int b, int choice) {
    show_sorting_screen(ui, SortKey::kRank);
    if (b == 0)
        rank_by_item(table, a);
    else
        rank_by_formula(table, a, b, choice);
}

void draw_technical(ui::Ui& ui, const ResultTable& table) {
    ui.reset_color();
    ui.title_box(" TECHNICAL RANKING CRITERIA ");
    for (int k = 1; k <= kTechnicalItems; ++k) {
        ui.write("<" + std::to_string(k) + "> " + heading(table, k), 8 + k, 27);
        ui.write(table.second_headings[static_cast<size_t>(k)], 8 + k, 45);
    }
    ui.write("<0> Return to Program Menu", 18, 27);
    ui.title_bar(" Current Criteria = " + table.ranking_label, 5);
    ui.reset_color();
}

// Gives nothing for 0 as well as for other keys, so a caller that treats 0 specially has to test
// for it separately.
std::optional<int> technical_digit(const ui::KeyResult& k) {
    if (k.length == 1 && k.code >= '1' && k.code <= '9') return k.code - '0';
    return std::nullopt;
}

}  // namespace

void sort_screen(ui::Ui& ui, ResultTable& table, SortKey key) {
    show_sorting_screen(ui, key);
    sort_rows(table, key);
}

void reverse_rank_order(ui::Ui& ui, ResultTable& table) {
    // The flag has to change before the sort, which reads it, and the renumbering has to follow,
    // since sort_screen leaves the rank numbers as they were. Limits stay valid because no value
    // changes.
    table.high_to_low = !table.high_to_low;
    sort_screen(ui, table, SortKey::kRank);
    renumber(table);
}

bool technical_ranking_criteria(ui::Ui& ui, ResultTable& table) {
    for (;;) {
        draw_technical(ui, table);
        ui.status("Select Primary Variable for Ranking");
        prompt_at(ui, "Select One:  ", 21, 31);
        const auto a = technical_digit(ui.key_tone());
        // At the first prompt any key other than 1 to 9 goes back to the menu, not just 0.
        if (!a) return false;
        ui.inverse();
        // Rewrites just the digit in inverse: item k stands on row 8 + k, and its "<" is in column
        // 27.
        ui.write(std::to_string(*a), 8 + *a, 28);
        ui.reset_color();
        // The 0 key changes its meaning for the second prompt, from leaving the screen to ranking
        // by the first item alone.
        ui.clear_row(18);
        ui.write("<0> None of the above", 18, 27);
        ui.status("Select Second Variable to be used with " + heading(table, *a));
        // Esc here and on the formula screen starts this screen again.
        for (;;) {
            prompt_at(ui, "Select One:  ", 21, 31);
            const ui::KeyResult k = ui.key_tone();
            if (k.is('\x1b')) break;
            if (k.is('0')) {
                rank_with_screen(ui, table, *a, 0, 0);
                return true;
            }
            const auto b = technical_digit(k);
            // An item cannot be combined with itself; the prompt is repeated and the first choice
            // kept.
            if (!b || *b == *a) {
                ui.beep();
                continue;
            }
            const int choice = formula_choice(ui, table, *a, *b);
            // Cancel leaves for the menu, while Esc, returned as 0, breaks out to the outer loop,
            // which redraws the screen and asks for the first item again.
            if (choice == 7) return false;
            if (choice == 0) break;
            rank_with_screen(ui, table, *a, *b, choice);
            return true;
        }
    }
}

bool ranking_criteria(ui::Ui& ui, ResultTable& table, bool database_read) {
    if (!database_read) {
        ui.beep();
        return false;
    }
    ui.reset_color();
    ui.clear();
    ui.title_bar("[RANKING CRITERIA]", 1);
    ui.reset_color();
    ui.centre(" Current Criteria = " + table.ranking_label, 4);
    for (int x = 1; x <= kLastItem; ++x) {
        // Lays the items out in four columns of 13, each 20 characters wide. Item 14 gives c = 1
        // and r = 1, so it goes to row 6, column 21; item 52 ends up on row 18, column 61.
        const int c = (x - 1) / 13;
        const int r = x - 13 * c;
        ui.write(std::to_string(x) + ">", 5 + r, 20 * c + 1);
        // Highlights the items that the technical criteria screen also offers.
        if (x <= kTechnicalItems) ui.highlight();
        ui.write(heading(table, x), 5 + r, 20 * c + 5);
        ui.reset_color();
    }
    const std::string glyph = ui::glyph::kEnterKey;
    ui.status("Select Primary Variable for Ranking - Enter <0> for Program Menu");
    int a = 0;
    for (;;) {
        prompt_at(ui, "Enter Selection (1 to 52) and/or <" + glyph + ">: ", 21, 21);
        const ui::LineResult entry = ui.line_entry();
        if (entry.text.empty()) return false;
        const auto n = whole_number(entry);
        if (n && *n == 0) return false;
        if (n && *n >= 1 && *n <= kLastItem) {
            a = *n;
            break;
        }
        ui.beep();
    }
    // Finds the cell of the chosen item again with the layout arithmetic used above, so the two
    // must change together: item 30 is on row 9, column 41.
    const int c = (a - 1) / 13;
    ui.inverse();
    ui.write(std::to_string(a) + ">", 5 + a - 13 * c, 20 * c + 1);
    ui.reset_color();
    ui.status("Select Second Variable to be used with " + heading(table, a) +
              " or Enter <0> for None");
    for (;;) {
        prompt_at(ui, "Enter Second Selection or <0> and Press <" + glyph + ">: ", 21, 21);
        const ui::LineResult entry = ui.line_entry();
        if (!entry.text.empty() && entry.text[0] == '\x1b') return false;
        const auto b = whole_number(entry);
        if (b && *b == 0) {
            rank_with_screen(ui, table, a, 0, 0);
            return true;
        }
        // An empty entry also lands here, since whole_number gives nothing for it, so unlike at
        // the first prompt it beeps and asks again.
        if (!b || *b < 1 || *b > kLastItem || *b == a) {
            ui.beep();
            continue;
        }
        // Esc on the formula screen goes on to the technical criteria, as it always did.
        const int choice = formula_choice(ui, table, a, *b);
        if (choice == 7) return false;
        // Both selections made here are dropped; the technical screen starts with its own first
        // prompt, and its result becomes the result of this call.
        if (choice == 0) return technical_ranking_criteria(ui, table);
        rank_with_screen(ui, table, a, *b, choice);
        return true;
    }
}

}  // namespace zq::perf
