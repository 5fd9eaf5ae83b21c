// <5> Delete: one record, or the first or last n records, of the file in memory.
#include <cmath>
#include <optional>
#include <string>

#include "datamgr/datamgr.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

constexpr std::string_view kEnterText = "Then Press <ENTER>";

// The length test refuses an empty entry whatever value it carries. Both ends of the range are
// allowed, and comparing with the floor refuses fractions, so 2.5 gives nullopt where 3 passes.
std::optional<int> whole_number(const ui::LineResult& entry, int lo, int hi) {
    const double v = entry.value;
    if (entry.length == 0 || v < lo || v > hi || v != std::floor(v)) return std::nullopt;
    return static_cast<int>(v);
}

ui::LineResult entry_at(ui::Ui& ui, std::string_view prompt, int row, int col) {
    ui.write(prompt, row, col);
    ui.locate(row, col + static_cast<int>(prompt.size()));
    return ui.line_entry();
}

std::string number_text(int n) {
    return num::str(static_cast<float>(n));
}

// Records first..last leave the file; the ones after them move down, and the places they
// leave hold 0 again, so an emptied file's record 1 has the date 0.
void remove_records(market::DataFile& f, int first, int last) {
    // With 10 records, first 3 and last 5, count is 3: records 6 to 10 move to places 3 to 7,
    // places 8 to 10 are zeroed and n becomes 7.
    const int count = last - first + 1;
    // The copy must run upward, so that each record is read before its own place is overwritten.
    // When the range ends at n there is nothing to move and the loop does not run.
    for (int r = first; r + count <= f.n; ++r) {
        const auto to = static_cast<size_t>(r);
        const auto from = static_cast<size_t>(r + count);
        for (auto& set : f.v) set[to] = set[from];
        f.weekday[to] = f.weekday[from];
    }
    for (int r = f.n - count + 1; r <= f.n; ++r) {
        const auto at = static_cast<size_t>(r);
        for (auto& set : f.v) set[at] = 0.0F;
        f.weekday[at] = 0;
    }
    // The count drops last because both loops above measure from the old one.
    f.n -= count;
}

}  // namespace

// One of the branches settles the range as first and last and shows it; the removal follows only
// after the user's yes, so each earlier return leaves the records as they were.
void delete_records(DataManager& dm) {
    auto& ui = dm.ui;
    auto& f = dm.file;
    const std::string title = "[ " + f.name + " Deletions ]";
    ui.clear_title(title);
    if (f.f == 0 || f.n == 0) return;
    show_file_info(dm);
    ui.status(kEnterText);
    ui.write("<1> Delete a Single Record", 9, 23);
    ui.write("<2> Delete First <N> Records", 11, 23);
    ui.write("<3> Delete Last <N> Records", 13, 23);
    ui.color(15);
    ui.write("Select One:  ", 18, 30);
    ui.locate(18, 43);
    ui.show_cursor(true);
    ui::KeyResult choice = ui.key_echo();
    ui.show_cursor(false);
    ui.clear_title(title);

    int first = 0;
    int last = 0;
    if (choice.is('1')) {
        ui.status(kEnterText);
        auto r = whole_number(entry_at(ui, "Enter Record Number to DELETE:  ", 6, 21), 1, f.n);
        if (!r) return;
        ui.clear_title(title);
        ui.write("Ready to DELETE Record No." + number_text(*r), 6, 21);
        show_record(dm, *r, 10);
        first = last = *r;
    } else if (choice.is('2') || choice.is('3')) {
        const bool from_start = choice.is('2');
        ui.status(kEnterText);
        ui.centre(std::string("To DELETE the ") + (from_start ? "First" : "Last") + " <N> Records",
                  8);
        ui.centre("(Inclusive)", 10);
        ui.show_cursor(true);
        auto n = whole_number(entry_at(ui, "Enter #N:  ", 18, 21), 1, f.n);
        if (!n) return;
        // Of 100 records with N as 5, the front choice gives 1 to 5 and the other 96 to 100. N
        // equal to n takes the whole file either way.
        first = from_start ? 1 : f.n - *n + 1;
        last = from_start ? *n : f.n;
        ui.clear_title(title);
        ui.write("Ready to DELETE Records " + number_text(first) + " to" + number_text(last), 6,
                 21);
        // The record at the border of the range: the last that goes from the front, the
        // first that goes from the end.
        const int shown = from_start ? last : first;
        ui.write("Record No. " + number_text(shown), 9, 25);
        show_record(dm, shown, 10);
    } else {
        ui.beep();
        return;
    }

    const bool ok = ui.yes_no_at("OK to DELETE? (Y/N): ", 22, 21);
    ui.show_cursor(false);
    ui.working();
    if (!ok) return;
    remove_records(f, first, last);
    dm.changed[kDeleted] = true;
}

}  // namespace zq::datamgr
