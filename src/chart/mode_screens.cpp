// The graphics-mode and graph-colour screens of the main menu (items 5 and 6).
#include <cmath>
#include <functional>
#include <string>

#include "chart/plot_program.h"
#include "chart/text_entry.h"
#include "shared/number.h"

namespace zq::chart {

namespace {

constexpr int kChoosableModes = 9;
constexpr int kColourEntries = 10;  // the screen edits palette entries 0..9
constexpr int kMarker = 16;         // the triangle before the current mode
constexpr int kNarrowLimit = 280;   // periods a 40-column mode can show

bool narrow_mode(int mode) {
    return mode == 1 || mode == 2 || mode == 4;
}
bool four_colour_mode(int mode) {
    return mode == 1 || mode == 2;
}
// Two-colour and monochrome modes draw every item in colour 1 on 0; no mode chosen is
// no colour either.
bool colour_mode(int mode) {
    return mode != 0 && mode != 3 && mode != 9 && mode != 10;
}

std::string letter_text(int index) {
    return "<" + std::string(1, static_cast<char>('A' + index)) + ">";
}

// The last lines of both change screens: the save status and the letter prompt.
void change_prompt(ui::Ui& ui) {
    ui.highlight();
    ui.status("Press <Esc> for Program Menu  or  S>ave to Disk");
    const std::string prompt = "Type Letter for Change, or <" + ui::glyph::kEnterKey + ">: ";
    ui.write(prompt, 23, 20);
    ui.locate(23, 20 + static_cast<int>(prompt.size()));
    ui.show_cursor(true);
}

// Esc or Enter leaves a change screen; S saves the settings files, then leaves.
bool leaves_change_screen(ui::Ui& ui, const ui::KeyResult& key, const std::function<void()>& save) {
    if (!key.is('\x1b') && !key.is('\r') && !key.is('S')) return false;
    ui.show_cursor(false);
    if (key.is('S')) {
        ui.working();
        save();
    }
    return true;
}

}  // namespace

void PlotProgram::graphics_mode_screen() {
    int& mode = state_.files.chart.graphics_mode;
    for (;;) {
        if (narrow_mode(mode) && state_.table->periods > kNarrowLimit) {
            mode = 3;
            ui_.clear();
            blinking_notice("UNABLE  >280 PERIODS");
            continue;
        }
        ui_.title_box("Change Graphic Mode");
        ui_.write("PARAMETER", 7, 18);
        ui_.write("SETTING", 7, 57);
        for (int m = 1; m <= kChoosableModes; ++m) {
            const std::string line =
                letter_text(m - 1) + " " + std::string(state_.files.names.mode(m));
            if (m == mode) {
                ui_.highlight();
                ui_.write(std::string(1, static_cast<char>(kMarker)), 7 + m, 16);
                ui_.highlight();
            }
            ui_.write(line, 7 + m, 18);
        }
        change_prompt(ui_);
        for (;;) {
            const ui::KeyResult key = ui_.key_tone();
            if (leaves_change_screen(ui_, key, [this] { save_settings(); })) return;
            if (key.is('0')) {
                // Saved as "not chosen": the next start takes the adapter's own mode.
                ChartSettings unset = state_.files.chart;
                unset.graphics_mode = 0;
                write_chart_files(dos_.program_dir(), state_.files.type.digit, unset,
                                  state_.files.palettes);
                ui_.show_cursor(false);
                return;
            }
            if (key.length == 1 && key.code >= 'A' && key.code < 'A' + kChoosableModes) {
                const int previous = mode;
                mode = key.code - 'A' + 1;
                if (previous == 0) save_settings();
                break;
            }
            ui_.tone();
        }
    }
}

void PlotProgram::colour_screen() {
    const int mode = state_.files.chart.graphics_mode;
    auto& palettes = state_.files.palettes;
    for (;;) {
        ui_.title_box("Change Graph Colors");
        ui_.centre("Graphics Mode: " + std::string(state_.files.names.mode(mode)), 5);
        if (!colour_mode(mode)) {
            ui_.centre("Non-Color Mode Selected", 15);
            continue_step();
            return;
        }
        const bool four = four_colour_mode(mode);
        const int top = four ? 3 : 15;
        const int sample_col = four ? 30 : 10;
        const int bg = ui_.bg();
        for (int k = 0; k <= top; ++k) {
            ui_.color(k, k == bg ? ui_.fg() : bg);
            ui_.write(num::str(static_cast<float>(k)), 7, sample_col + 4 * k);
        }
        ui_.write("PARAMETER", 9, 15);
        ui_.write("COLOR", 9, 60);
        const std::string range = four ? "(0 to 3)" : "(0 to 15)";
        const auto m = static_cast<size_t>(mode);
        for (int e = 0; e < kColourEntries; ++e) {
            ui_.write(letter_text(e) + " " + std::string(state_.files.names.colour_item(e + 1)) +
                          " Color: " + range,
                      10 + e, 15);
            ui_.write("=" + num::str(static_cast<float>(palettes[static_cast<size_t>(e)][m])),
                      10 + e, 60);
        }
        change_prompt(ui_);
        int entry = -1;
        for (;;) {
            const ui::KeyResult key = ui_.key_tone();
            if (leaves_change_screen(ui_, key, [this] { save_settings(); })) return;
            if (key.length == 1 && key.code >= 'A' && key.code < 'A' + kColourEntries) {
                entry = key.code - 'A';
                break;
            }
            ui_.tone();
        }
        // The new value: empty leaves for the menu, one out of range asks again.
        int value = 0;
        for (;;) {
            ui_.status("Then Press <" + ui::glyph::kEnterKey + ">");
            ui_.clear_row(23);
            const std::string ask = "Enter Change for " + letter_text(entry) + " and/or <" +
                                    ui::glyph::kEnterKey + ">: ";
            ui_.write(ask, 23, 20);
            ui_.locate(23, 20 + static_cast<int>(ask.size()));
            const auto typed = text_entry(ui_, 5);
            if (!typed || typed->length == 0) return;
            if (typed->value > top || typed->value < 0) {
                ui_.beep();
                continue;
            }
            value = static_cast<int>(std::floor(typed->value));
            break;
        }
        // The background and the text colour may never be equal, and no item may vanish
        // into the background.
        const int background = palettes[0][m];
        const int text = palettes[1][m];
        const bool refused = entry == 0 ? value == text : value == background;
        if (refused) {
            ui_.beep();
        } else {
            palettes[static_cast<size_t>(entry)][m] = value;
        }
    }
}

}  // namespace zq::chart
