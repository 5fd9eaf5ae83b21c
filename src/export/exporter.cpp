/*
 * Runs the exporter's menu from start to hand-over. read_startup gathers the settings, help and
 * worksheet template into the ExportState that the constructor takes over. run then draws the
 * menu, waits for a key and lets menu_key act on it, with each pass inside an error trap so that a
 * failed task comes back to the menu. Once quitting is confirmed, run returns to the starting
 * directory and starts the launcher.
 */
#include "export/exporter.h"

#include "platform/dos/files.h"
#include "platform/error.h"
#include "shared/errtrap/problem_box.h"
#include "shared/errtrap/trap_style.h"

namespace zq::exporter {

namespace {

constexpr int kWhite = 7;
constexpr int kIntroRow = 5;
constexpr int kMenuRow = 14;

constexpr std::string_view kIntro[] = {
    "This program exports ZQ Data Files to a variety of formats for import to other",
    "programs including word processors, spreadsheets, and analysis programs.",
    "",
    "Any ZQ-QUOR file (Market Data, Funds, Stocks, Options, or Commodities) with a",
    "maximum of 1600 periods, may be exported into one of the following formats:",
};

}  // namespace

ExportState read_startup(const platform::Dos& dos) {
    const auto& dir = dos.program_dir();
    ExportState state;
    state.colors = settings::read_colors(dir);
    state.type = settings::read_settings(dir);
    // The help page depends on the data type's digit, so the settings must be read before it.
    state.help = settings::read_help_page(dir, state.type.digit, kHelpPage);
    auto tempwks = settings::find_file(dir, kTemplateFile);
    if (!tempwks) {
        throw settings::StartupFileError(err::kFileNotFound, std::string(kTemplateFile));
    }
    state.tempwks = platform::read_file(*tempwks);
    // wks_bytes overwrites fixed offsets in the template and raises an error for any other size;
    // checking here stops the program at the start instead.
    if (state.tempwks.size() != kTemplateSize) {
        throw settings::StartupFileError(err::kInputPastEnd, std::string(kTemplateFile),
                                         "Not a worksheet template of 1272 bytes");
    }
    return state;
}

ui::Style export_style() {
    ui::Style style;
    style.program_title = " QUOR EXport Program ";
    return style;
}

std::string output_name(std::string_view name, Format format) {
    // wks_name keeps only capitals and digits, so "AB-1" becomes "AB_1.WKS".
    if (format == Format::kWks) return wks_name(name) + ".WKS";
    std::string out(name);
    for (char& c : out) {
        // A small letter is tested as its capital but is written unchanged.
        char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        if (market::kNameChars.find(u) == std::string_view::npos) c = '_';
    }
    // Without this an empty name would give a file name made of the extension alone.
    if (out.empty()) out = "_";
    return out + "." + std::string(info(format).extension);
}

Exporter::Exporter(ui::Ui& ui, platform::Dos& dos, ExportState state, ProgramStarter start)
    : ui_(ui),
      dos_(dos),
      state_(std::move(state)),
      start_(std::move(start)),
      selector_(ui, dos, select::exporter_texts()) {
    // Both default functions capture this, so the Exporter must stay at its address and must not
    // be copied or moved.
    if (!start_) start_ = [this](std::string_view name) { dos_.exec_program(name); };
    free_bytes_ = [this](char drive) { return dos_.free_space(drive).bytes(); };
    ui_.set_user_colors(state_.colors.foreground, state_.colors.background);
}

void Exporter::draw_menu() {
    ui_.set_user_colors(state_.colors.foreground, state_.colors.background);
    ui_.title_box(ui_.style().program_title);
    // The introduction is a paragraph printed line after line from the left margin.
    int row = kIntroRow;
    for (std::string_view line : kIntro) ui_.write(line, row++, 1);
    ui_.highlight();
    ui_.write("OUTPUT FILE FORMAT", 12, 10);
    ui_.highlight();
    ui_.write("USES", 12, 45);
    // The keys are the values of Format, and menu_key casts the digit straight back. Another
    // format needs this loop, the range in menu_key and the prompt changed together.
    for (int key = 1; key <= 5; ++key) {
        const FormatInfo& f = info(static_cast<Format>(key));
        const int r = kMenuRow + key - 1;
        ui_.write("<" + std::to_string(key) + "> " + std::string(f.name), r, 5);
        ui_.write(std::string(1, ui::glyph::kBlock) + " " + std::string(f.uses), r, 40);
    }
    ui_.status("Press Key <1-5> or <Esc> for QUOR Program Menu or <?> for Help");
    ui_.color(kWhite);
    ui_.write("Select One:  ", 23, 30);
    ui_.locate(23, 43);
    ui_.show_cursor(true);
}

std::string Exporter::run() {
    for (;;) {
        // Set anew on each pass: an error that leaves the trapped code before the assignment then
        // counts as a return to the menu.
        Next next = Next::kMenu;
        errtrap::run_with_trap(ui_, errtrap::kExportTrap, [&] {
            draw_menu();
            next = menu_key(ui_.key_wait());
            if (next == Next::kQuit && !quit_question()) next = Next::kMenu;
        });
        if (next != Next::kQuit) continue;
        // Errors of the hand-over (a missing launcher) go to the box and the menu.
        bool started = errtrap::run_with_trap(ui_, errtrap::kExportTrap, [&] {
            ui_.working();
            if (selector_.back_to_start() != select::Choice::kChosen) return;
            start_("zqquor");
            started_ = "zqquor";
        });
        // Leaving the directory question also ends the trapped code without an error, so started
        // alone is not enough; an empty started_ leads back to the menu.
        if (started && !started_.empty()) return started_;
    }
}

Exporter::Next Exporter::menu_key(const ui::KeyResult& key) {
    if (key.is('\x1b')) return Next::kQuit;
    if (key.is('?') || key.is('/')) {
        ui_.help_page(state_.help);
        return Next::kMenu;
    }
    if (key.length == 1 && key.code >= '1' && key.code <= '5') {
        export_file(static_cast<Format>(key.code - '0'));
        return Next::kMenu;
    }
    ui_.beep();
    return Next::kMenu;
}

bool Exporter::quit_question() {
    ui_.color(kWhite);
    ui_.status("Are you SURE? (Y/N): ");
    if (ui_.key_tone().is('Y')) return true;
    ui_.beep();
    return false;
}

}  // namespace zq::exporter
