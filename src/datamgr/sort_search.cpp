// <7> Sort and <8> Search over the whole file in memory: records put in date order with
// duplicate dates reported, and the records where a data set (or any) passes a value.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datamgr/datamgr.h"
#include "shared/market/dates.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

constexpr std::string_view kContinueText = "Press <SPACEBAR> to Continue";
constexpr int kFirstDuplicateRow = 10;
constexpr int kLastMessageRow = 24;  // row 25 is the status line

// Sets count from 1 but are stored from 0, while a record number is used as the index unchanged,
// so record 1 sits at index 1.
float& value(market::DataFile& f, int set, int record) {
    return f.v[static_cast<size_t>(set - 1)][static_cast<size_t>(record)];
}

float value(const market::DataFile& f, int set, int record) {
    return f.v[static_cast<size_t>(set - 1)][static_cast<size_t>(record)];
}

// The weekday is kept outside the sets and has to be swapped along with them, or a record would
// show another date's day.
void swap_records(market::DataFile& f, int a, int b) {
    for (int k = 1; k <= f.f; ++k) std::swap(value(f, k, a), value(f, k, b));
    std::swap(f.weekday[static_cast<size_t>(a)], f.weekday[static_cast<size_t>(b)]);
}

// Reports run on down the screen; once they reach the status line the older ones scroll
// up, so the latest stays in view.
class DuplicateReport {
  public:
    explicit DuplicateReport(ui::Ui& ui) : ui_(ui) {}
    void add(float date) {
        ui_.beep();
        // Rows 10 to 24 hold fifteen reports. From the sixteenth on, row_ stands at 25, so the
        // block scrolls and the new line goes on row 24.
        if (row_ > kLastMessageRow) {
            ui_.mem().scroll_up(kFirstDuplicateRow, kLastMessageRow, ui_.normal_attr());
            row_ = kLastMessageRow;
        }
        ui_.write("Duplicate Record on " + num::str(date), row_++, 1);
    }

  private:
    ui::Ui& ui_;
    int row_ = kFirstDuplicateRow;
};

}  // namespace

// Sorts the file in place by date. Records with equal dates can still change their order among
// themselves, since a swap over a longer gap may carry one past another.
void sort_records(DataManager& dm) {
    auto& ui = dm.ui;
    auto& f = dm.file;
    ui.clear_title("[ Sort Records ]");
    ui.centre("SORTING", 8);
    const int n = f.n;
    DuplicateReport duplicates(ui);

    // A shell sort whose gaps are the powers of two less one below N (63, 31 ... 1 for
    // 100 records). Equal dates stop the insertion and are reported, never swapped, so
    // the same date can be reported more than once.
    int gap = 1;
    while (gap <= n) gap *= 2;
    // For 100 records gap has grown to 128, so the first pass uses 127 / 2 = 63. With no record or
    // just one the result is 0 and no pass runs.
    for (gap = (gap - 1) / 2; gap > 0; gap = (gap - 1) / 2) {
        ui.working();
        // Stopping at n - gap keeps the partner record i + gap within the file.
        for (int j = 1; j <= n - gap; ++j) {
            for (int i = j; i >= 1; i -= gap) {
                const int k = i + gap;
                // After a swap the earlier date sits at i, and continue steps back by gap to
                // compare it with the one before. Without a swap the insertion ends, as the
                // records further back in this chain are already in order.
                if (f.date(i) > f.date(k)) {
                    swap_records(f, i, k);
                    continue;
                }
                if (f.date(i) == f.date(k)) duplicates.add(f.date(i));
                break;
            }
        }
    }

    // Set after every sort, even when no record had to move.
    dm.changed[kSorted] = true;
    ui.beep();
    ui.status(kContinueText);
    ui.key_tone();
}

namespace {

constexpr std::string_view kSearchTitle = "[ Search Records ]";
constexpr int kPromptRow = 21;
constexpr int kMethodRow = 23;

// The zeros stay as the limits of a set when the file has no records.
struct Limits {
    float min = 0;
    float max = 0;
};

// The limits of sets 1..F and, last, of all sets together. They are worked out once
// after the main menu and kept until it is entered again: additions, changes and
// adjustments made in between do not move them.
struct SearchLimits {
    const DataManager* owner = nullptr;
    std::vector<Limits> sets;  // F + 1 entries
};

// The table is a single static object, so the limits outlast one search and the reference
// search_limits hands out stays valid after it returns.
SearchLimits& limits_table() {
    static SearchLimits table;
    return table;
}

std::vector<Limits> compute_limits(const market::DataFile& f) {
    std::vector<Limits> sets;
    Limits all;
    for (int k = 1; k <= f.f; ++k) {
        Limits l;
        // Starting from record 1 rather than 0 matters: values from 50 to 80 would otherwise get a
        // minimum of 0. The first set seeds the overall limits below for the same reason.
        if (f.n > 0) l.min = l.max = value(f, k, 1);
        for (int r = 2; r <= f.n; ++r) {
            l.min = std::min(l.min, value(f, k, r));
            l.max = std::max(l.max, value(f, k, r));
        }
        if (k == 1) all = l;
        all.min = std::min(all.min, l.min);
        all.max = std::max(all.max, l.max);
        sets.push_back(l);
    }
    sets.push_back(all);
    return sets;
}

const std::vector<Limits>& search_limits(DataManager& dm) {
    auto& table = limits_table();
    // The flag in dm asks for a fresh calculation when it is cleared; the owner test keeps one
    // DataManager from using limits worked out for another.
    if (!dm.search_limits || table.owner != &dm) {
        dm.ui.centre("Calculating Limits", 15);
        dm.ui.working();
        table.owner = &dm;
        table.sets = compute_limits(dm.file);
        dm.search_limits = true;
    }
    return table.sets;
}

// Number F + 1 is no stored set but the choice of all sets, so it is caught before the names are
// indexed.
std::string set_name(const market::DataFile& f, int set) {
    if (set == f.f + 1) return "Global Search";
    const auto i = static_cast<size_t>(set - 1);
    return i < f.set_names.size() ? f.set_names[i] : std::string();
}

void search_screen(DataManager& dm) {
    dm.ui.clear_title(kSearchTitle);
    show_file_info(dm);
}

// Set k is listed on row k + 8, the same offset search_records uses to put its arrow beside the
// chosen set.
void show_limits(DataManager& dm, const std::vector<Limits>& limits) {
    auto& ui = dm.ui;
    ui.clear_row(7);
    ui.write("NO.", 7, 20);
    ui.write("TICKER", 7, 25);
    ui.write("MINIMUM", 7, 45);
    ui.write("MAXIMUM", 7, 55);
    for (int k = 1; k <= dm.file.f + 1; ++k) {
        const auto& l = limits[static_cast<size_t>(k - 1)];
        ui.write(num::str(static_cast<float>(k)), k + 8, 19);
        ui.write(set_name(dm.file, k), k + 8, 25);
        ui.write(num::str(l.min), k + 8, 45);
        ui.write(num::str(l.max), k + 8, 55);
    }
}

ui::LineResult entry_at(ui::Ui& ui, std::string_view prompt, int row, int col) {
    ui.clear_row(row);
    ui.write(prompt, row, col);
    ui.locate(row, col + static_cast<int>(prompt.size()));
    return ui.line_entry();
}

// The set to search, 1..F + 1 (F + 1: every set); std::nullopt for the menu.
std::optional<int> ask_set(DataManager& dm) {
    auto& ui = dm.ui;
    const int sets = dm.file.f + 1;
    for (;;) {
        ui.status("Select Ticker for Search and/or <ENTER>");
        ui.clear_row(kPromptRow);
        ui.color(15);
        ui.write("Select One:  ", kPromptRow, 30);
        ui.locate(kPromptRow, 30 + 13);
        const ui::LineResult entry = ui.line_entry();
        if (entry.length == 0) return std::nullopt;
        const double c = entry.value;
        if (c >= 1 && c <= sets && c == std::floor(c)) return static_cast<int>(c);
        ui.beep();
    }
}

// The answers gathered by the prompts. typed keeps the user's own text for the headings, while lo
// and hi are the bounds is_hit tests.
struct Request {
    int set = 1;
    float x = 0;
    std::string typed;
    char method = '=';
    float tolerance = 0;
    float lo = 0;
    float hi = 0;
};

// The value inside the set's limits; false when the user gave up with Esc.
bool ask_value(DataManager& dm, const Limits& l, Request& q) {
    auto& ui = dm.ui;
    for (;;) {
        ui.status("Then Press <ENTER>");
        const ui::LineResult entry = entry_at(ui, "Enter Value to Search for: ", kPromptRow, 15);
        q.typed = entry.text;
        q.x = static_cast<float>(entry.value);
        // Both limits are themselves accepted. A value outside them could still be meaningful for
        // '<' or '>', but it is refused here because the method is asked for later.
        if (q.x >= l.min && q.x <= l.max) return true;
        ui.beep();
        ui.clear_row(kMethodRow);
        ui.centre("Value Out of Range!", kMethodRow);
        ui.status("<SPACEBAR> to Continue  or   <Esc> to END");
        const ui::KeyResult key = ui.key_echo();
        ui.clear_row(kMethodRow);
        if (key.is(27)) return false;
    }
}

// "<", ">" or "="; std::nullopt after Esc.
std::optional<char> ask_method(ui::Ui& ui) {
    for (;;) {
        ui.status("Search Method:  '>' (greater than), '<' (less than), or '=' (equal to)");
        ui.clear_row(kMethodRow);
        const std::string_view prompt = "Enter Search Method (>,<, or =): ";
        ui.write(prompt, kMethodRow, 21);
        ui.locate(kMethodRow, 21 + static_cast<int>(prompt.size()));
        ui.show_cursor(true);
        const ui::KeyResult key = ui.key_echo();
        if (key.is(27)) {
            ui.beep();
            return std::nullopt;
        }
        for (char m : {'<', '>', '='}) {
            if (key.is(m)) return m;
        }
        ui.beep();
    }
}

// '<' and '>' are strict, so the searched value itself is no hit. For '=' both bounds count: 50
// with tolerance 2 takes 48 to 52, and without a tolerance lo equals hi and only an exact match
// passes.
bool is_hit(const Request& q, float v) {
    switch (q.method) {
        case '<':
            return v < q.lo;
        case '>':
            return v > q.lo;
        default:
            return q.lo <= v && v <= q.hi;
    }
}

// One hit on its own screen; true when the user ended the search.
bool show_hit(DataManager& dm, const Request& q, int hits, int r) {
    auto& ui = dm.ui;
    search_screen(dm);
    // A tolerance is asked for only with '=', so the other methods come here with 0 and show the
    // method and the typed text.
    if (q.tolerance > 0) {
        ui.centre("Search Range =" + num::str(q.lo) + " to" + num::str(q.hi), 7);
    } else {
        ui.centre(std::string("Search Value ") + q.method + " " + q.typed, 7);
    }
    ui.inverse();
    ui.centre(" Hit #" + num::text(static_cast<float>(hits)) + "    Record No." +
                  num::str(static_cast<float>(r)) + "   " +
                  market::weekday_name(dm.file.weekday[static_cast<size_t>(r)]) + " ",
              9);
    show_record(dm, r, 10);
    ui.status("Press <SPACEBAR> to Continue or <Esc> for ACCESS Menu");
    if (ui.key_echo().is(27)) return true;
    ui.working();
    return false;
}

}  // namespace

void search_records(DataManager& dm) {
    auto& ui = dm.ui;
    const auto& f = dm.file;
    search_screen(dm);
    const std::vector<Limits>& limits = search_limits(dm);
    show_limits(dm, limits);

    Request q;
    std::optional<int> set = ask_set(dm);
    if (!set) return;
    q.set = *set;
    ui.inverse();
    ui.write("=>", q.set + 8, 17);

    // The limits are stored from index 0, so set F + 1 finds the overall limits in the last entry.
    if (!ask_value(dm, limits[static_cast<size_t>(q.set - 1)], q)) return;
    ui.clear_row(kPromptRow);
    ui.centre("Search Value: " + num::str(q.x), kPromptRow);

    std::optional<char> method = ask_method(ui);
    if (!method) return;
    q.method = *method;
    if (q.method == '=') {
        ui.status("Enter '+ or -' Tolerance and/or<" + ui::glyph::kEnterKey + ">");
        ui.show_cursor(true);
        q.tolerance = static_cast<float>(entry_at(ui, "Tolerance: ", kMethodRow, 30).value);
    }
    // Both bounds start at the value, which is what '<' and '>' compare with. A tolerance of zero
    // or less leaves them there, so entering -2 searches for the exact value.
    q.lo = q.hi = q.x;
    if (q.tolerance > 0) {
        q.lo = q.x - q.tolerance;
        q.hi = q.x + q.tolerance;
    }

    // A global search goes through one set after another, not record by record. A record that
    // matches in two sets is therefore shown twice and counts as two hits.
    const bool global = q.set == f.f + 1;
    const int first = global ? 1 : q.set;
    const int last = global ? f.f : q.set;
    int hits = 0;
    for (int s = first; s <= last; ++s) {
        for (int r = 1; r <= f.n; ++r) {
            if (!is_hit(q, value(f, s, r))) continue;
            ++hits;
            if (show_hit(dm, q, hits, r)) return;
        }
    }
    // Hits were already shown one at a time, so the closing message is only for a search that
    // found none.
    if (hits > 0) return;

    search_screen(dm);
    ui.inverse();
    ui.centre(std::string("No Values ") + q.method + " " + q.typed, 10);
    ui.status(kContinueText);
    ui.key_echo();
}

}  // namespace zq::datamgr
