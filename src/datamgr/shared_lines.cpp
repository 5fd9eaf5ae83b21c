// The prompts and lines every edit task shares: the record-range prompts, one record's
// data sets, and the file's name, count and dates.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "datamgr/datamgr.h"
#include "shared/market/dates.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

// The stored date number for six typed digits YYMMDD: YY 00-49 are the years 2000-2049,
// which the files hold as 100YYMMDD-style numbers (1000105 for 5 January 2000).
float typed_date(std::string_view entry) {
    double v = num::val(entry);
    bool digits = std::all_of(entry.begin(), entry.end(),
                              [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (digits && v < 500000) v += 1000000;
    return static_cast<float>(v);
}

void show_not_found(DataManager& dm, const std::string& entry) {
    auto& ui = dm.ui;
    ui.clear();
    ui.beep();
    ui.blink();
    ui.centre("Value (" + entry + ") Not Found", 12);
    ui.status("Press <SPACEBAR> to Continue");
    ui.key_wait();
}

// One range prompt: a record from `low` to N, or nullopt when the user left.
std::optional<int> ask_record(DataManager& dm, int row, std::string_view prompt, int low) {
    auto& ui = dm.ui;
    const auto& file = dm.file;
    for (;;) {
        ui.status("Then Press <ENTER>");
        ui.clear_row(row);
        ui.locate(row, 11);
        ui.print(prompt);
        ui::LineResult entry = ui.line_entry();
        if (entry.text.empty()) return std::nullopt;
        if (entry.text.size() == 6) {
            float wanted = typed_date(entry.text);
            for (int r = 1; r <= file.n; ++r) {
                if (file.date(r) >= wanted) return r;
            }
            show_not_found(dm, entry.text);
            return std::nullopt;
        }
        double v = num::val(entry.text);
        if (v == std::floor(v) && v >= low && v <= file.n) return static_cast<int>(v);
        ui.beep();
    }
}

}  // namespace

std::optional<int> ask_start_record(DataManager& dm, int row) {
    return ask_record(dm, row, "Enter Starting Record No. or Date (YYMMDD):  ", 1);
}

// A date typed here is taken as it is found, even before the start record.
std::optional<int> ask_end_record(DataManager& dm, int row, int start) {
    return ask_record(dm, row, "Enter Ending Record No. or Date (YYMMDD):  ", std::max(start, 1));
}

void show_record(DataManager& dm, int record, int base_row) {
    auto& ui = dm.ui;
    const auto& file = dm.file;
    for (int k = 1; k <= file.f; ++k) {
        const auto set = static_cast<size_t>(k - 1);
        int row = base_row + k;
        ui.write("<" + std::to_string(k) + ">", row, 23);
        std::string name = set < file.set_names.size() ? file.set_names[set] : std::string();
        ui.write(name + ":", row, 30);
        ui.write(num::item(file.v[set][static_cast<size_t>(record)]), row, 45);
    }
}

void show_file_info(DataManager& dm) {
    auto& ui = dm.ui;
    const auto& file = dm.file;
    ui.write("File:", 3, 30);
    ui.highlight();
    ui.write(file.name, 3, 37);
    std::string line = num::item(static_cast<float>(file.n)) +
                       "Records      Dated:" + num::item(file.n > 0 ? file.date(1) : 0.0F) + " to" +
                       num::item(file.last_date());
    ui.write(line, 5, 21);
}

}  // namespace zq::datamgr
