#include "chart/listing/band_commands.h"

#include <memory>

#include "shared/number.h"

namespace zq::chart::listing {

namespace {

constexpr int kEntryLength = 8;
// Band values far off the panel still map to a row the rounding can hold.
constexpr float kFarRow = 1.0e6F;

int band_row(const engine::PanelScale& scale, float value) {
    float y = scale.y_real(value);
    if (!(y > -kFarRow)) y = -kFarRow;  // NaN too
    if (y > kFarRow) y = kFarRow;
    return static_cast<int>(num::round(y));
}

// Draws (or, drawn again, takes off) the bands of `type` and `value` around the last
// overlay. `interactive`: the first window's figures are shown and a key stops the
// Bollinger drawing at a record to show its figures (not while erasing).
void draw_bands(engine::ChartSession& s, BandType type, float value, bool interactive) {
    engine::Chart& c = s.chart;
    studies::OverlayState& ov = c.overlay;
    RecordTable& t = c.table();
    BandState state;
    state.value = value;
    const BandSeries series =
        compute_bands(t, band_request(state, type, ov, t, c.panel_column(ov.panel)));
    if (interactive && type == BandType::kBollinger) c.status_centred(first_window_text(series));

    ov.step_back_colour();
    const int colour = c.colour(ov.colour_item());
    const engine::PanelScale& scale = c.scale(ov.panel);
    platform::gfx::Kit& kit = c.kit();
    const int first = series.points.empty() ? 0 : series.points.front().record;
    for (const BandPoint& p : series.points) {
        if (interactive && type == BandType::kBollinger && p.record != first &&
            s.ui.console().key_waiting()) {
            s.key();
            kit.set_drawing(0);  // the status text replaces what was there
            c.status_centred(point_text(p));
            s.key();
        }
        if (!p.valid) continue;
        const int x = studies::overlay_x(p.record, ov.shift, c.ppp(), c.geometry().plot_left);
        kit.set_drawing(2);
        kit.point(x, clamp_upper_y(band_row(scale, p.upper), c.layout().top), colour);
        kit.point(x, clamp_lower_y(band_row(scale, p.lower), c.layout().axis), colour);
    }
    kit.set_drawing(0);
    ov.advance_colour();
}

}  // namespace

void band_command(engine::ChartSession& s, BandType type) {
    engine::Chart& c = s.chart;
    if (!band_key_accepted(type, c.overlay)) {
        s.refuse();
        return;
    }
    if (c.band_value > 0) {
        c.status(kEraseBands);
        if (s.key().is('Y') && s.erase_bands) s.erase_bands(s);
    }
    c.status(band_prompt(type));
    const auto entry = s.entry(kEntryLength);
    if (!entry) return;
    const auto value = band_value(entry->value);
    if (!value) {
        s.refuse();
        return;
    }
    c.status_centred("working");
    draw_bands(s, type, *value, true);
    c.band_value = *value;
    c.bands_shown = true;
    c.band_words = std::string(band_words(type));
    c.band_unit = std::string(band_unit(type));
    // What is on the screen now, to take it off with: its own type and value.
    const float drawn_value = *value;
    s.erase_bands = [type, drawn_value](engine::ChartSession& session) {
        draw_bands(session, type, drawn_value, false);
        session.chart.bands_shown = false;
        session.erase_bands = nullptr;
    };
    c.show_command_line();
}

void add_band_commands(engine::CommandTable& commands) {
    commands.add(
        '%', [](engine::ChartSession& s) { band_command(s, BandType::kPercent); }, true);
    commands.add(
        kBollingerKey, [](engine::ChartSession& s) { band_command(s, BandType::kBollinger); },
        true);
}

engine::EngineExtension band_extension() {
    return [](const std::shared_ptr<engine::ChartEngine>& engine) {
        add_band_commands(engine->commands());
    };
}

}  // namespace zq::chart::listing
