/*
 * Runs the settings screen, then the chart, and brings the text screen back afterwards.
 * graphic_analysis goes on to show_chart only when the settings screen ends with kDraw; show_chart
 * copies the program state into a ChartRequest, draws, starts the screen hook and runs the key
 * loop over the command table. The shown_ flag ties the two ends together: show_chart sets it and
 * to_text_screen clears it, so the way back works from the normal end and from the error trap
 * alike. with_chart builds one shared engine, passes it to the extensions and plugs it into the
 * menu's features.
 */
#include "chart/engine/engine.h"

#include <cmath>

#include "chart/text_entry.h"
#include "platform/gfx/output.h"
#include "shared/number.h"

namespace zq::chart::engine {

namespace {

constexpr int kSettingsShown = 6;  // A..F
constexpr int kEntryLength = 8;
constexpr float kEntryLimit = 99999;

struct Range {
    int low;
    int high;
};
// Whole values allowed for A..F, indexed by letter minus 'A', so the rows must stay in the order
// of the settings.
constexpr Range kRanges[kSettingsShown] = {{1, 2}, {25, 100}, {1, 2}, {1, 2}, {0, 1}, {0, 1}};

std::string letter(int index) {
    return "<" + std::string(1, static_cast<char>('A' + index)) + ">";
}

void draw_settings(PlotContext& c) {
    ui::Ui& ui = c.ui;
    ChartSettings& set = c.state.files.chart;
    // With A at 1, B is put back to 100 in the stored settings at each redraw, so typing 60 for B
    // then has no lasting effect.
    if (set.setting('A') == 1) set.setting('B') = 100;
    ui.title_box("Change Settings");
    ui.write("PARAMETER", 7, 18);
    ui.write("SETTING", 7, 57);
    for (int i = 0; i < kSettingsShown; ++i) {
        ui.write(letter(i) + " " + std::string(c.state.files.names.setting(i + 1)), 8 + i, 18);
        ui.write("=" + num::str(set.values[static_cast<size_t>(i)]), 8 + i, 57);
    }
    ui.highlight();
    ui.status(std::string("Press <Esc> for Program Menu") + " or " + "S>ave to Disk" +
              " or <?> for Help");
    const std::string prompt = "Type Letter for Change, or <" + ui::glyph::kEnterKey + ">: ";
    ui.write(prompt, 23, 20);
    ui.locate(23, 20 + static_cast<int>(prompt.size()));
    ui.show_cursor(true);
}

// The change of setting `index`; false when an empty entry asks for the main menu.
bool change_setting(PlotContext& c, int index) {
    ui::Ui& ui = c.ui;
    ui.status("Then Press <" + ui::glyph::kEnterKey + ">");
    for (;;) {
        ui.clear_row(23);
        const std::string ask =
            "Enter Change for " + letter(index) + " and/or <" + ui::glyph::kEnterKey + ">: ";
        ui.write(ask, 23, 20);
        ui.locate(23, 20 + static_cast<int>(ask.size()));
        const auto typed = text_entry(ui, kEntryLength);
        if (!typed || typed->text.empty()) return false;
        // Outside 0..99999 the question is put again, which also keeps the conversion to int below
        // within range. A number that passes here but misses the setting's own range beeps and
        // returns to the redrawn settings with the old value kept.
        if (typed->value > kEntryLimit || typed->value < 0) {
            ui.beep();
            continue;
        }
        // The fraction goes before the range check: for B, 100.9 is taken as 100, while 24.9
        // becomes 24 and is refused.
        const auto value = static_cast<int>(std::floor(typed->value));
        const Range r = kRanges[index];
        if (value < r.low || value > r.high) {
            ui.beep();
            return true;
        }
        c.state.files.chart.values[static_cast<size_t>(index)] = static_cast<float>(value);
        return true;
    }
}

}  // namespace

SettingsExit settings_screen(PlotContext& c) {
    ui::Ui& ui = c.ui;
    for (;;) {
        draw_settings(c);
        // A key without a meaning sounds a tone and waits here for the next one; a handled key
        // that does not leave the screen ends this loop, so the settings are drawn afresh.
        for (bool again = true; again;) {
            again = false;
            const ui::KeyResult key = ui.key_tone();
            if (key.is('\r')) {
                ui.show_cursor(false);
                return SettingsExit::kDraw;
            }
            if (key.is('\x1b')) {
                ui.show_cursor(false);
                return SettingsExit::kMenu;
            }
            if (key.is('#')) {
                c.state.grid = true;
            } else if (key.is('?') || key.is('/')) {
                ui.show_cursor(false);
                ui.help_page(c.state.files.settings_help);
            } else if (key.is('S')) {
                ui.show_cursor(false);
                ui.working();
                c.save_settings();
                return SettingsExit::kDraw;
            } else if (key.length == 1 && key.code >= 'A' && key.code < 'A' + kSettingsShown) {
                ui.show_cursor(false);
                if (!change_setting(c, key.code - 'A')) return SettingsExit::kMenu;
            } else {
                ui.tone();
                again = true;
            }
        }
    }
}

ChartEngine::ChartEngine(GraphicsScreen screen) : screen_(std::move(screen)) {}

void ChartEngine::graphic_analysis(PlotContext& context) {
    if (settings_screen(context) == SettingsExit::kDraw) show_chart(context);
}

void ChartEngine::show_chart(PlotContext& context, const std::function<void(Chart&)>& after_draw) {
    PlotState& st = context.state;
    ChartRequest request;
    request.settings = st.files.chart;
    request.user_title = st.user_title;
    request.grid = st.grid;
    request.results_mode = st.results_mode;
    // Set before drawing, so that to_text_screen still restores the text mode if draw throws.
    shown_ = true;
    // The mode actually used goes back into the stored settings: mode 1 with 300 periods leaves 3
    // there for the charts that follow.
    st.files.chart.graphics_mode = chart_.draw(*st.table, request, st.files.palettes);
    if (screen_.begin) screen_.begin(kit_);
    if (after_draw) after_draw(chart_);
    ChartSession session(context, chart_);
    session.run(commands_);
    to_text_screen();
}

void ChartEngine::to_text_screen() noexcept {
    if (!shown_) return;
    // Cleared first, so a second call for the same chart returns at once and does not run the end
    // hook again.
    shown_ = false;
    const bool hercules = chart_.geometry().mode == 9;
    kit_.set_mode(hercules ? platform::gfx::kMonoTextMode : platform::gfx::kColourTextMode);
    try {
        if (screen_.end) screen_.end();
    } catch (...) {
        // The error trap calls this on its way to the problem box: never raise there.
    }
}

void plug_in(ChartFeatures& features, const std::shared_ptr<ChartEngine>& engine) {
    // Both callbacks hold the shared pointer by value, which keeps the engine alive as long as the
    // features that call it.
    features.graphic_analysis = [engine](PlotContext& c) { engine->graphic_analysis(c); };
    features.to_text_screen = [engine] { engine->to_text_screen(); };
}

GraphicsScreen terminal_screen(const std::filesystem::path& png_path, std::string setting) {
    // One slot shared by both hooks: begin fills it at the first chart and reuses it for later
    // ones, and end does nothing while it is empty. The shared pointer around it is needed because
    // std::function must be able to copy what it captures.
    auto output = std::make_shared<std::unique_ptr<platform::gfx::GraphicsOutput>>();
    GraphicsScreen screen;
    screen.begin = [output, png_path, setting](const platform::gfx::Kit& kit) {
        if (!*output) *output = platform::gfx::GraphicsOutput::open(setting, png_path);
        (*output)->begin(kit);
    };
    screen.end = [output] {
        if (*output) (*output)->end();
    };
    return screen;
}

ChartFeatures with_chart(ChartFeatures features, GraphicsScreen screen,
                         const std::vector<EngineExtension>& extensions) {
    auto engine = std::make_shared<ChartEngine>(std::move(screen));
    // The extensions get the engine itself, so commands they add land in the table that show_chart
    // gives to its session.
    for (const EngineExtension& extend : extensions) extend(engine);
    plug_in(features, engine);
    return features;
}

}  // namespace zq::chart::engine
