// The percentage and Bollinger bands around the chart's last overlay, drawn point by
// point in exclusive-or in the overlay's colour (so drawing them again removes them).
#include <optional>

#include "chart/engine/session.h"
#include "chart/listing/bands.h"
#include "shared/number.h"

namespace zq::chart::engine {

namespace {

constexpr int kBandEntryLength = 8;

// Draws (or, drawn again, removes) the bands of `type` with the chart's band value.
// While drawn for the user, a Bollinger band shows its first window before and, when a
// key is pressed meanwhile, the point it reached until the next key.
void draw_bands(Chart& c, listing::BandType type, ChartSession* watched) {
    const studies::OverlayState& ov = c.overlay;
    const RecordTable& table = c.table();
    const listing::BandRequest request =
        listing::band_request(c.bands, type, ov, table, c.panel_column(ov.panel));
    const listing::BandSeries series = listing::compute_bands(table, request);
    const bool bollinger = type == listing::BandType::kBollinger;
    if (watched && bollinger) c.status_centred(listing::first_window_text(series));
    platform::gfx::Kit& kit = c.kit();
    const PanelScale& scale = c.scale(ov.panel);
    c.overlay.step_back_colour();
    const int colour = c.colour(c.overlay.colour_item());
    c.overlay.advance_colour();
    for (const listing::BandPoint& p : series.points) {
        if (watched && bollinger && watched->ui.key_within(0)) {
            c.status_centred(listing::point_text(p));
            watched->key();
        }
        if (!p.valid) continue;
        const int x = studies::overlay_x(p.record, ov.shift, c.ppp(), c.geometry().plot_left);
        const int upper = listing::clamp_upper_y(scale.y(p.upper), c.layout().top);
        const int lower = listing::clamp_lower_y(scale.y(p.lower), c.layout().axis);
        kit.set_drawing(2);
        kit.point(x, upper, colour);
        kit.point(x, lower, colour);
        kit.set_drawing(0);
    }
}

}  // namespace

void erase_bands(Chart& c) {
    if (!c.bands.displayed()) return;
    draw_bands(c, c.bands.drawn, nullptr);
    c.bands.drawn = listing::BandType::kPercent;
}

void band_command(ChartSession& s, listing::BandType type) {
    Chart& c = s.chart;
    if (!c.has_price() || !listing::band_key_accepted(type, c.overlay)) {
        c.show_command_line();
        return;
    }
    if (c.bands.displayed()) {
        c.status(listing::kEraseBands);
        const ui::KeyResult k = s.key();
        if (k.is('\x1b')) {
            s.ui.beep();
            c.show_command_line();
            return;
        }
        if (k.is('Y')) erase_bands(c);
    }
    c.status(listing::band_prompt(type));
    const auto typed = s.entry(kBandEntryLength);
    if (!typed) return;
    const std::optional<float> value = listing::band_value(typed->value);
    if (!value) {
        s.refuse();
        return;
    }
    c.bands.type = type;
    c.bands.value = *value;
    c.status("working");
    draw_bands(c, type, &s);
    c.bands.drawn = type;
    c.show_command_line();
}

}  // namespace zq::chart::engine
