// <2> Enter and <4> Change: new records typed at the end of the file, and single values
// replaced. A new record the user does not confirm goes through the same value-change
// prompts (the correction) before it joins the file.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "datamgr/datamgr.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

constexpr std::string_view kEnterText = "Then Press <ENTER>";

float& value(market::DataFile& f, int set, int record) {
    return f.v[static_cast<size_t>(set - 1)][static_cast<size_t>(record)];
}

std::string set_name(const market::DataFile& f, int set) {
    const auto i = static_cast<size_t>(set - 1);
    return i < f.set_names.size() ? f.set_names[i] : std::string();
}

// A record that was typed but not taken leaves nothing behind beyond the last record.
void clear_record(market::DataFile& f, int record) {
    for (int k = 1; k <= market::kMaxSets; ++k) value(f, k, record) = 0.0F;
}

// The whole number lo..hi the entry reads as.
std::optional<int> whole_number(const ui::LineResult& entry, int lo, int hi) {
    const double v = entry.value;
    if (v < lo || v > hi || v != std::floor(v)) return std::nullopt;
    return static_cast<int>(v);
}

// The number an entry stores in data set k. Six digits typed for the date are YYMMDD, with
// YY 00-49 the years 2000-2049, which the files hold as 1000000 + YYMMDD.
float typed_value(const ui::LineResult& entry, int set) {
    double v = entry.value;
    const bool six_digits =
        entry.text.size() == 6 && std::all_of(entry.text.begin(), entry.text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
    if (set == 1 && six_digits && v < 500000) v += 1000000;
    return static_cast<float>(v);
}

ui::LineResult entry_at(ui::Ui& ui, std::string_view prompt, int row, int col) {
    ui.write(prompt, row, col);
    ui.locate(row, col + static_cast<int>(prompt.size()));
    return ui.line_entry();
}

void draw_change_screen(DataManager& dm, int r, bool correction) {
    auto& ui = dm.ui;
    if (correction) {
        ui.clear();
        ui.title_bar(" !! CORRECTION !! ", 3);
    } else {
        ui.clear_title("[ " + dm.file.name + " Changes ]");
    }
    ui.clear_row(5);
    ui.write("RECORD NO. " + num::str(static_cast<float>(r)), 5, 1);
    ui.write("TICKER", 7, 23);
    ui.write("VALUE", 7, 46);
    show_record(dm, r, 8);
}

enum class ChangeEnd { kMenu, kConfirmed };

// The value-change prompts for record r: a data set, its new value, then "OK?". Every
// change is made at once; an empty entry leaves for the edit menu with what was changed.
ChangeEnd change_values(DataManager& dm, int r, bool correction) {
    auto& ui = dm.ui;
    auto& f = dm.file;
    draw_change_screen(dm, r, correction);
    const std::string set_prompt =
        "Enter Ticker Number (1 to" + num::str(static_cast<float>(f.f)) + "):  ";
    for (;;) {
        int k = 0;
        for (;;) {
            ui.clear_row(21);
            ui.status(kEnterText);
            ui::LineResult entry = entry_at(ui, set_prompt, 21, 18);
            if (entry.length == 0) return ChangeEnd::kMenu;
            if (auto set = whole_number(entry, 1, f.f)) {
                k = *set;
                break;
            }
            ui.beep();
        }
        ui.inverse();
        ui.write("Change to", 7, 55);
        ui.write("  ", 7 + k, 21);
        ui.inverse();
        ui.write("->", 8 + k, 21);
        ui.locate(8 + k, 55);
        ui::LineResult entry = ui.line_entry();
        if (entry.length == 0) return ChangeEnd::kMenu;
        value(f, k, r) = typed_value(entry, k);

        draw_change_screen(dm, r, correction);
        dm.changed[kChanged] = true;
        if (ui.yes_no("OK? (Y/N):  ")) return ChangeEnd::kConfirmed;
    }
}

// The correction of the record typed after the last one; true when it joined the file.
bool correct_new_record(DataManager& dm) {
    auto& f = dm.file;
    const int r = f.n + 1;
    if (change_values(dm, r, true) == ChangeEnd::kMenu) {
        clear_record(f, r);
        return false;
    }
    f.n = r;
    dm.changed[kAdded] = true;
    return true;
}

}  // namespace

void enter_records(DataManager& dm) {
    auto& ui = dm.ui;
    auto& f = dm.file;
    for (;;) {
        ui.clear_title("[ " + f.name + " Additions ]");
        dm.first_visit = true;
        if (f.f == 0) return;
        ui.write("Record No." + num::str(static_cast<float>(f.n)), 3, 1);
        show_record(dm, f.n, 3);
        if (f.n >= market::kMaxRecords) return;

        const int r = f.n + 1;
        const std::string next = num::str(static_cast<float>(r));
        ui.status("");
        ui.write("Enter Record No." + next + " (<ENTER> for Menu)", 25, 21);
        const int line = 3 + f.f + 1;
        ui.write("Record No." + next, line, 1);
        bool typed = true;
        for (int k = 1; k <= f.f && typed; ++k) {
            const int row = line + k;
            ui.write("<" + std::to_string(k) + ">", row, 23);
            ui.write(set_name(f, k) + ":", row, 30);
            ui.locate(row, 46);
            ui::LineResult entry = ui.line_entry();
            if (entry.length == 0)
                typed = false;
            else
                value(f, k, r) = typed_value(entry, k);
        }
        if (!typed) {
            clear_record(f, r);
            return;
        }

        if (ui.yes_no("OK? (Y/N):  ")) {
            f.n = r;
            dm.changed[kAdded] = true;
            if (!ui.yes_no("MORE? (Y/N): ")) return;
        } else if (!correct_new_record(dm)) {
            return;
        }
    }
}

void change_records(DataManager& dm) {
    auto& ui = dm.ui;
    const auto& f = dm.file;
    for (;;) {
        ui.clear_title("[ " + f.name + " Changes ]");
        if (f.f == 0 || f.n == 0) return;
        show_file_info(dm);
        std::optional<int> r = ask_start_record(dm, 8);
        if (!r || *r < 1 || *r > f.n) return;
        if (change_values(dm, *r, false) == ChangeEnd::kMenu) return;
        ui.clear_row(22);
        if (!ui.yes_no("MORE? (Y/N): ")) return;
    }
}

}  // namespace zq::datamgr
