/*
 * Draws the complete chart and keeps the geometry, scales and display state that later commands
 * need to write or draw on it. draw() sets the graphics mode first, then the row layout, the
 * scales, the axes and grid, and last the data of one or two panels. It keeps a pointer to the
 * caller's table, which the readouts, date marks and overlays use afterwards, so the table must
 * outlive them. Overlays and date marks are drawn in exclusive-or, and drawing mode 0 is restored
 * after them because the other drawing relies on it.
 */
#include "chart/engine/chart.h"

#include <algorithm>

#include "shared/number.h"

namespace zq::chart::engine {

namespace gfx = platform::gfx;

std::string_view command_line_text(int page) {
    switch (page) {
        case 1:
            return "M>enu A>verage S>mooth C>ursor N>ext ";
        case 2:
            return "%>Bands N>ext D>ate I>nfo P>rint ?>Help";
        case 3:
            return "N>ext ^>Form Feed +>Line Feed *>Title";
        default:
            return "";
    }
}

// An item outside the table gives colour 0 instead of reading past its end.
int Chart::colour(int item) const {
    if (item < 0 || item >= kColourItems) return 0;
    return colours_[static_cast<size_t>(item)];
}

// Column 0 means there is nothing to draw from: no table yet, or a role the table does not have.
int Chart::panel_column(int panel) const {
    if (!table_) return 0;
    return panel == 2 ? table_->roles.volume : table_->roles.close;
}

// Fills colours_ before anything can be drawn, since all text and lines look their colour up there
// by item. The meaning of a palette value depends on the mode: in modes 1 and 2 it is the colour
// number itself, while with 16 colours the item keeps its own number and the value goes into the
// hardware palette.
void Chart::set_up_mode(int mode, const Palettes& palettes) {
    geometry_ = &geometry_of(mode);
    const auto info = gfx::mode_info(geometry_->video_mode);
    // A video mode without information is treated as having two colours.
    const int colours = info ? info->colours : 2;
    const auto m = static_cast<size_t>(mode);
    for (size_t k = 0; k < colours_.size(); ++k) {
        if (mode == 1 || mode == 2) {
            // The four fixed colours: the setting is the colour number itself.
            colours_[k] = palettes[k][m];
        } else if (colours == 2) {
            // Two colours: everything in 1 on the background 0.
            colours_[k] = k == 0 ? 0 : 1;
        } else {
            colours_[k] = static_cast<int>(k);
        }
    }
    const int background = palettes[0][m];
    const int palette_number = mode == 2 ? 1 : 0;
    kit_.set_mode(geometry_->video_mode, background, palette_number);
    if (colours == 16) {
        gfx::Palette p{};
        // Palette files may hold values up to 255; only the low four bits are used here, so 18
        // becomes 2.
        for (size_t k = 0; k < p.size(); ++k) p[k] = static_cast<uint8_t>(palettes[k][m] & 15);
        kit_.set_palette(p);
    }
    if (mode != 9) kit_.select_colours(background, palette_number);
    kit_.set_drawing(0);
}

// Returns the column after the last character, which lets status_append() go on from there.
int Chart::text(std::string_view cp437, int row, int col, int item) {
    kit_.text(cp437, text_x(col), text_y(*geometry_, row), 0, colour(item));
    return col + static_cast<int>(cp437.size());
}

void Chart::text_centred(std::string_view cp437, int row, int item) {
    text(cp437, row, centred_column(*geometry_, static_cast<int>(cp437.size())), item);
}

// The second pass lies four pixels, half a character cell, further right and so clears the strip
// beyond the first pass's last cell.
void Chart::blank_row(int row) {
    const std::string cells(static_cast<size_t>(geometry_->text_cols), '\0');
    const int y = text_y(*geometry_, row);
    kit_.text(cells, text_x(1), y, 0, colour(kBackground));
    kit_.text(cells, text_x(1) + 4, y, 0, colour(kBackground));
}

void Chart::status(std::string_view cp437) {
    blank_row(kStatusRow);
    status_pen_ = text(cp437, kStatusRow, status_column(*geometry_));
}

void Chart::status_centred(std::string_view cp437) {
    blank_row(kStatusRow);
    status_pen_ =
        text(cp437, kStatusRow, centred_column(*geometry_, static_cast<int>(cp437.size())));
}

// Does not clear the row. It continues at the pen left by the last status call, so one of those
// must come first.
void Chart::status_append(std::string_view cp437) {
    status_pen_ = text(cp437, kStatusRow, status_pen_);
}

// Clears from column 5 on and leaves the first four columns alone. The width test keeps cols - 4
// from becoming zero or negative.
void Chart::set_user_title(std::string_view title) {
    const int cols = geometry_->text_cols;
    if (cols >= 5) {
        const std::string cells(static_cast<size_t>(cols - 4), '\0');
        kit_.text(cells, text_x(5), text_y(*geometry_, 1), 0, colour(kBackground));
        kit_.text(cells, text_x(5) + 4, text_y(*geometry_, 1), 0, colour(kBackground));
    }
    text_centred(title, 1);
}

// Returns the mode actually used, which chart_mode() works out from the wanted mode and the number
// of periods. The table is not only read: its column statistics may be widened below.
int Chart::draw(RecordTable& table, const ChartRequest& request, const Palettes& palettes) {
    table_ = &table;
    periods_ = table.periods;
    float a = request.settings.setting('A');
    float b = request.settings.setting('B');
    float c_style = request.settings.setting('C');
    // Only the local copies change, so the user's settings are intact for the next ordinary chart.
    if (request.results_mode) {
        // The strategies' results: one panel, the closes as a line.
        a = 1;
        b = 100;
        c_style = 1;
    }
    const ColumnRoles& roles = table.roles;
    auto stats = [&](int c) -> ColumnStats& { return table.stats[static_cast<size_t>(c)]; };
    // Gives columns 6 and 7 one common range: 10..40 and 25..60 both become 10..60. This must come
    // before the price range and the scales are taken from the statistics, and it stays in the
    // caller's table.
    if (a == 2 && b == 100) {
        ColumnStats& s6 = stats(6);
        ColumnStats& s7 = stats(7);
        const float lo = std::min(s6.min, s7.min);
        const float hi = std::max(s6.max, s7.max);
        s6.min = s7.min = lo;
        s6.max = s7.max = hi;
    }
    // The range runs from the lowest low to the highest high, not over the closes, so that whole
    // bars fit in the panel.
    const float price_min = roles.low ? stats(roles.low).min : 0;
    const float price_max = roles.high ? stats(roles.high).max : 0;

    // Setting the mode clears the screen's old contents, so the record of what is on it starts
    // again too. If date_marks stayed true, for example, the next toggle would draw the marks but
    // label the row as if it had removed them.
    page = 1;
    date_marks = false;
    info_index = 0;
    help_index = 0;
    bands = {};
    overlay.reset_for_redraw();
    overlay.colour = 1;
    overlay.shift = 0;
    two_panels_ = false;

    const int mode = chart_mode(request.settings.graphics_mode, periods_);
    set_up_mode(mode, palettes);
    const ModeGeometry& g = *geometry_;
    // Decides only the layout. Whether a second panel is drawn depends on the volume data, tested
    // further down, and two_panels_ is set there.
    const bool two_requested = a == 2 && b < 100;
    layout_ = vertical_layout(g, b, two_requested);

    text_centred(table.ticker, 2);
    text_centred(request.user_title.empty() ? kChartTitle : request.user_title, 1);
    status("working");
    ppp_ = pixels_per_period(g, periods_);

    // A missing close column, or closes that are all zero, cannot be scaled. The chart then stops
    // at its titles, and commands such as the cursor and the bands test has_price() before they
    // use the scales.
    has_price_ = roles.close != 0 && !(stats(roles.close).min == 0 && stats(roles.close).max == 0);
    if (!has_price_) {
        show_command_line();
        return mode;
    }
    const float e = request.settings.setting('E');
    price_ = choose_scale(1, layout_.panel1_top, layout_.panel1_bottom, price_min, price_max, false,
                          e == 1);
    // The axes and the grid first: the data is drawn over them.
    draw_x_axis(request.grid, price_.grid);
    draw_panel(price_, roles.close, static_cast<int>(c_style));
    draw_dates_and_values();
    draw_caption("PRICE", 7);

    if (two_requested && roles.volume != 0 &&
        !(stats(roles.volume).min == 0 && stats(roles.volume).max == 0)) {
        two_panels_ = true;
        const int d = static_cast<int>(request.settings.setting('D'));
        volume_ = choose_scale(2, layout_.panel2_top, layout_.bottom, stats(roles.volume).min,
                               stats(roles.volume).max, d == 2, false);
        draw_panel(volume_, roles.volume, d);
        // The last text row that fits above the panel's bottom. With bottom 190 and rows of 8 it
        // is 182 / 8 + 1 = 23, so the three letters of VOL start in row 21 and end in row 23. The
        // caption never starts above row 4.
        const int last_vol_row = (volume_.bottom - 8) / g.row_height + 1;
        draw_caption("VOL", std::max(4, last_vol_row - 2));
        text("VOL:" + million_form(table.at(table.n, roles.volume)), kValueRow, 15, kVolumeData);
        if (roles.open_interest) {
            text("OI:" + num::str(table.at(table.n, roles.open_interest)), kValueRow, 29,
                 kFirstOverlay);
        }
        // The test for a maximum of zero also protects the division in draw_open_interest().
        if (request.settings.setting('F') == 1 && roles.open_interest != 0 &&
            stats(roles.open_interest).max != 0) {
            status("Plotting Open/Interest");
            draw_open_interest();
        }
    }
    show_command_line();
    return mode;
}

void Chart::draw_caption(std::string_view caption, int first_row) {
    for (size_t i = 0; i < caption.size(); ++i)
        text(caption.substr(i, 1), first_row + static_cast<int>(i), 1);
}

// Draws the side axes with ticks and labels, then the column's data. Style 2 gives high-low bars
// in the price panel and bars from the bottom in the volume panel; other styles give a connected
// line.
void Chart::draw_panel(const PanelScale& s, int column, int style) {
    const ModeGeometry& g = *geometry_;
    const int axis_colour = colour(kText);
    const int left_axis = g.plot_left - 1;
    kit_.line(left_axis, s.bottom, left_axis, s.top, axis_colour);
    kit_.line(g.right_axis, s.bottom, g.right_axis, s.top, axis_colour);
    // A tick for every unit up the axes.
    for (long i = 0;; ++i) {
        const long units = s.lo + i;
        if (s.log && (units < 1 || units > s.nu + s.lo)) break;
        const int y = s.y_of_units(units);
        // Leaves the loop once the ticks pass the top of the panel. The count is a stop for a
        // scale on which y never gets there.
        if (y < s.top || i > 100000) break;
        kit_.point(left_axis - 1, y, axis_colour);
        kit_.point(g.right_axis - 1, y, axis_colour);
    }
    // Labels every s units, right-aligned short of the left axis.
    const int gap = g.narrow() ? 1 : 8;
    for (long k = 0;; ++k) {
        const long units = s.lo + k * s.label_step;
        if (s.log && units > s.nu + s.lo) break;
        const int y = s.y_of_units(units);
        if (y < s.top || k > 100000) break;
        kit_.line(left_axis - 3, y, left_axis - 1, y, axis_colour);
        kit_.line(g.right_axis - 1, y, g.right_axis + 1, y, axis_colour);
        const std::string label = std::to_string(units);
        // Allows 8 pixels a character, so labels of different lengths end at the same place: with
        // left_axis 39 and a gap of 8, "120" starts at 39 - 8 - 24 + 1 = 8.
        const int x = left_axis - gap - static_cast<int>(label.size()) * 8 + 1;
        kit_.text(label, x, y - 4, 0, axis_colour);
    }

    const RecordTable& t = *table_;
    const int item = s.panel == 1 ? kPriceData : kVolumeData;
    const int c = colour(item);
    // Starts at the column's first valid entry, and at record 1 at the earliest.
    const int first = std::max(1, t.stats[static_cast<size_t>(column)].first_valid);
    for (int r = first; r <= t.n; ++r) {
        const int x = record_x(g, ppp_, r);
        const int y = s.y(t.at(r, column));
        if (s.panel == 1 && style == 2) {
            kit_.line(x, s.y(t.at(r, t.roles.high)), x, s.y(t.at(r, t.roles.low)), c);
            // The close is a dot to the right of the bar; the open, where the table has one, is a
            // dot to its left.
            kit_.point(x + 1, y, c);
            if (t.roles.open) kit_.point(x - 1, s.y(t.at(r, t.roles.open)), c);
        } else if (s.panel == 2 && style == 2) {
            kit_.line(x, s.bottom, x, y, c);
        } else if (r == first) {
            // A line of no length draws the first point and sets the pen, from which line_to()
            // carries on. Nothing else may draw with the pen between records.
            kit_.line(x, y, x, y, c);
        } else {
            kit_.line_to(x, y, c);
        }
    }
}

void Chart::draw_x_axis(bool grid, int grid_step) {
    const ModeGeometry& g = *geometry_;
    const int c = colour(kText);
    const int a = layout_.axis;
    const int end = g.plot_left + periods_ * ppp_;
    kit_.line(g.plot_left, a, g.plot_right, a, c);
    // Above 140 periods only every second one gets a tick, so they do not run together.
    const int small = periods_ > 140 ? 2 * ppp_ : ppp_;
    // Testing for a positive step here and below keeps the loops from running forever when there
    // are no pixels per period.
    for (int x = g.plot_left; small > 0 && x <= end; x += small) {
        kit_.point(x, a + 1, c);
        kit_.point(x, layout_.top, c);
    }
    const int long_step = date_tick_spacing(periods_) * ppp_;
    for (int x = g.plot_left; long_step > 0 && x <= end; x += long_step) kit_.point(x, a + 2, c);
    draw_period_labels();
    if (grid && long_step > 0 && grid_step > 0) {
        // The grid stops one period short of the end, so no dotted column falls on the right edge.
        const int last = g.plot_left + (periods_ - 1) * ppp_;
        for (int x = g.plot_left + long_step; x <= last; x += long_step)
            for (int y = a - 3; y >= layout_.top; y -= grid_step) kit_.point(x, y, c);
    }
}

void Chart::draw_period_labels() {
    const ModeGeometry& g = *geometry_;
    const int spacing = date_tick_spacing(periods_);
    const int last = g.plot_left + (periods_ - 1) * ppp_;
    for (int k = 0;; ++k) {
        const int x = g.plot_left + k * spacing * ppp_;
        // With no pixels per period x would never grow, so the loop ends after the first label.
        if (x > last || (k > 0 && ppp_ == 0)) break;
        const std::string label = num::str(static_cast<float>(k * spacing));
        // The label's last character lands in column x / 8 + 1 whatever its length: at x = 160,
        // three characters fill columns 19 to 21.
        text(label, kLabelRow, x / 8 - static_cast<int>(label.size()) + 2);
    }
}

void Chart::draw_dates_and_values() {
    const ModeGeometry& g = *geometry_;
    const RecordTable& t = *table_;
    const int off = g.text_offset();
    if (t.n >= 1) {
        text(num::text(t.date(1)), 2, 5 * g.w() + off - 1);
        const std::string last = num::text(t.date(t.n));
        // Counts back from a fixed end, so the last date finishes in the same column whatever its
        // length.
        text(last, 2, 39 * g.w() + 2 - static_cast<int>(last.size()) + off);
        text("LAST:" + million_form(t.at(t.n, t.roles.close)), kValueRow, 1, kPriceData);
        if (t.roles.open_interest) {
            text("OI:" + num::str(t.at(t.n, t.roles.open_interest)), kValueRow, 29, kVolumeData);
        }
    }
}

// Scaled from zero to its own maximum, not in the volume's units: with the panel's bottom at 180
// and a height of 60, half the maximum lies at row 150. The caller makes sure that the maximum is
// not zero.
void Chart::draw_open_interest() {
    const RecordTable& t = *table_;
    const int column = t.roles.open_interest;
    const float max = t.stats[static_cast<size_t>(column)].max;
    const float hp = static_cast<float>(volume_.height());
    const int c = colour(kPriceData);
    for (int r = 1; r <= t.n; ++r) {
        const int x = record_x(*geometry_, ppp_, r);
        const float yr = static_cast<float>(volume_.bottom) - hp * t.at(r, column) / max;
        const int y = static_cast<int>(num::round(yr));
        if (r == 1) {
            kit_.line(x, y, x, y, c);
        } else {
            kit_.line_to(x, y, c);
        }
    }
}

// Takes its values from the work column. A second call removes the points only if the column, the
// scale and all arguments are the same as when they were drawn.
void Chart::xor_overlay(int panel, int first, int shift, int item) {
    const RecordTable& t = *table_;
    const int c = colour(item);
    kit_.set_drawing(2);
    for (int r = std::max(1, first); r <= t.n; ++r) {
        const int x = studies::overlay_x(r, shift, ppp_, geometry_->plot_left);
        kit_.point(x, y_of(panel, t.at(r, kWorkColumn)), c);
    }
    kit_.set_drawing(0);
}

// Returns false and draws nothing for the kLonger periodicity. The marks are worked out anew on
// each call; the same table and spacing give the same lines, and so the second call erases the
// first.
bool Chart::toggle_date_marks() {
    const RecordTable& t = *table_;
    if (t.periodicity == Periodicity::kLonger) return false;
    const std::vector<DateMark> marks = engine::date_marks(t, *geometry_, ppp_);
    const int c = colour(kText);
    kit_.set_drawing(2);
    for (const DateMark& m : marks) {
        kit_.line(m.x, layout_.top + 7, m.x, layout_.axis + 2, c);
        if (m.year) kit_.line(m.x + 1, layout_.top + 7, m.x + 1, layout_.axis + 2, c);
    }
    kit_.set_drawing(0);
    blank_row(kLabelRow);
    // The flag still holds the state before this call: false means that the marks have just been
    // drawn. Dates and period counts share one row, so it is cleared and rewritten each time.
    if (!date_marks) {
        for (const DateMark& m : marks)
            if (m.col > 0) text(m.label, kLabelRow, m.col);
    } else {
        draw_period_labels();
    }
    date_marks = !date_marks;
    return true;
}

// Builds the text from the current table, scales, overlay and bands, so it follows whatever was
// drawn last. An unknown entry gives an empty string.
std::string Chart::information(int entry) const {
    const RecordTable& t = *table_;
    auto hlc = [&](int column) {
        // Without the column only the caption before it is shown.
        if (column == 0) return std::string();
        const ColumnStats& s = t.stats[static_cast<size_t>(column)];
        return short_form(s.max) + short_form(s.min) + short_form(t.at(t.n, column));
    };
    switch (entry) {
        case 1:
            return std::string(t.field_name(t.roles.close).substr(0, 6)) +
                   ": H,L,C = " + hlc(t.roles.close);
        case 2:
            return "VOL: H,L,C = " + hlc(t.roles.volume);
        case 3: {
            std::string s = "Scale: Price [/" + num::text(price_.unit) + "]  ";
            // Without a second panel volume_ may still hold the scale of an earlier chart.
            if (two_panels_) s += "VOL: [/" + num::text(volume_.unit) + "]";
            return s;
        }
        case 4:
            // An overlay takes this entry before open interest does.
            if (overlay.periods != 0)
                return studies::overlay_verb(overlay.kind) + ": " + overlay.legend;
            if (t.roles.open_interest) {
                const ColumnStats& s = t.stats[static_cast<size_t>(t.roles.open_interest)];
                return "Open/Interest-  Min:" + num::str(s.min) + "  Max:" + num::str(s.max);
            }
            return "";
        case 5:
            // The band value is kept as a fraction, so 0.05 is shown as 5.
            return std::string(listing::band_words(bands.type)) + ":" +
                   num::str(bands.value * 100) + std::string(listing::band_unit(bands.type));
        default:
            return "";
    }
}

}  // namespace zq::chart::engine
