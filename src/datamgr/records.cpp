// <1> List and <6> Print: the records of the file in memory on the screen, scrolling, or
// as columns on the printer.
#include <algorithm>
#include <string>

#include "datamgr/datamgr.h"
#include "shared/errtrap/printer_output.h"
#include "shared/market/dates.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

constexpr std::string_view kStopText = "Press ANY Key to STOP";
constexpr int kListBottomRow = 24;
constexpr int kMaxPrintWidth = 130;
constexpr int kWidestPrinter = 132;

std::string set_name(const market::DataFile& f, int set) {
    const auto i = static_cast<size_t>(set - 1);
    return i < f.set_names.size() ? f.set_names[i] : std::string();
}

std::string set_label(const market::DataFile& f, int set) {
    const auto i = static_cast<size_t>(set - 1);
    return i < f.set_labels.size() ? f.set_labels[i] : std::string();
}

float value(const market::DataFile& f, int set, int record) {
    return f.v[static_cast<size_t>(set - 1)][static_cast<size_t>(record)];
}

// The listing moves along its line as a PRINT TAB does: to the column, or to that column
// of the next line when the text already reaches past it.
void tab(ui::Ui& ui, int col) {
    if (ui.mem().cursor_col > col) ui.newline();
    ui.locate(ui.mem().cursor_row, col);
}

// One record as F lines and an empty one; true when the user stopped the listing.
bool list_record(DataManager& dm, int r) {
    auto& ui = dm.ui;
    const auto& f = dm.file;
    const int o = dm.col_offset;
    tab(ui, 8);
    ui.print("#" + num::item(static_cast<float>(r)));
    for (int k = 1; k <= f.f; ++k) {
        tab(ui, 15 + o);
        ui.print(set_name(f, k));
        if (dm.plus) {
            tab(ui, 30 + o);
            // The date line shows the record's day of the week where the others show
            // their set label.
            ui.print(k == 1 ? std::string(market::weekday_name(f.weekday[static_cast<size_t>(r)]))
                            : set_label(f, k));
        }
        ui.print(":");
        tab(ui, 55 + o);
        ui.print(num::item(value(f, k, r)));
        ui.newline();
        if (ui.pause_check()) return true;
    }
    ui.newline();
    return false;
}

}  // namespace

void list_records(DataManager& dm) {
    auto& ui = dm.ui;
    const auto& f = dm.file;
    for (;;) {
        ui.clear_title("[ Listing of " + f.name + " ]");
        if (f.f == 0 || f.n == 0) return;
        show_file_info(dm);
        std::optional<int> start = ask_start_record(dm, 8);
        if (!start) return;

        ui.clear();
        ui.status(kStopText);
        // The first record's lines end just above the status line.
        ui.locate(kListBottomRow - f.f, 1);
        for (int r = *start; r <= f.n; ++r) {
            if (list_record(dm, r)) return;
        }
        ui.status("Press <SPACEBAR> to List Again or <ENTER> for Menu");
        if (!ui.key_tone().is(' ')) return;
    }
}

namespace {

// A number in its printed form at the column; the blank after it is left off where it
// would pass the line width and push an empty line onto the paper.
void print_number_at(errtrap::OutputChannel& out, int col, float v, int width) {
    out.tab(col);
    std::string text = num::item(v);
    if (col + static_cast<int>(text.size()) - 1 > width) text = num::str(v);
    out.print(text);
}

int set_column(int k) {
    return 12 * k + 10;
}

}  // namespace

void print_records(DataManager& dm) {
    auto& ui = dm.ui;
    const auto& f = dm.file;
    ui.clear_title("[ Print Records ]");
    show_file_info(dm);
    ui.centre("FOR PRINTING", 8);
    std::optional<int> start = ask_start_record(dm, 12);
    if (!start) return;
    std::optional<int> end = ask_end_record(dm, 14, *start);
    if (!end) return;

    const int width = std::min(12 * f.f + 10, kMaxPrintWidth);
    ui.centre("This Data File Requires at Least" + num::str(static_cast<float>(width)) +
                  " Columns for PRINTING.",
              19);
    ui.status("Press <SPACEBAR> to Continue or <Esc> for ACCESS Menu");
    ui::KeyResult key = ui.key_tone();
    if (key.is(27) || key.is(13) || width > kWidestPrinter) {
        ui.beep();
        return;
    }

    errtrap::PrinterSettings settings;
    settings.columns = width;
    errtrap::OutputStyle style;
    style.control_codes = false;
    style.not_ready = errtrap::NotReadyReport::kStatusLine;
    errtrap::OutputChannel out(ui, dm.printer, settings, style);
    out.select(true);
    if (!out.open()) return;

    ui.clear();
    ui.status(kStopText);
    out.tab(5);
    out.print("NO.");
    out.tab(13);
    out.print("DATE");
    for (int k = 1; k < f.f; ++k) {
        out.tab(set_column(k));
        out.print(set_name(f, k + 1));
    }
    out.line();
    out.line();
    for (int r = *start; r <= std::min(*end, f.n); ++r) {
        print_number_at(out, 5, static_cast<float>(r), width);
        print_number_at(out, 11, f.date(r), width);
        for (int k = 1; k < f.f; ++k)
            print_number_at(out, set_column(k), value(f, k + 1, r), width);
        out.line();
        if (ui.pause_check()) break;
    }
    out.line();
    out.close();
}

}  // namespace zq::datamgr
