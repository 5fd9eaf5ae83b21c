/*
 * Computes where things go on the chart, without drawing anything or keeping state. A mode number
 * selects a row of the geometry table, and the panel split, pixels per period, text positions and
 * date marks are worked out from that row. choose_scale turns a panel's rows and value range into
 * a PanelScale, whose y methods then map values to pixel rows; its unit, lo and nu belong together
 * and must be changed together.
 */
#include "chart/engine/layout.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "shared/number.h"

namespace zq::chart::engine {

namespace {

// Indexed by mode minus 1, with the fields in the order of ModeGeometry. Modes 1, 2, 4 and 5's
// narrow neighbours aside, the plot width is what matters: a 40-column mode has 318 - 38 = 280
// pixels, one per period at kNarrowLimit.
constexpr std::array<ModeGeometry, 10> kModes{{
    {1, 4, 199, 8, 40, 38, 318, 319},
    {2, 4, 199, 8, 40, 38, 318, 319},
    {3, 6, 199, 8, 80, 72, 632, 636},
    {4, 13, 199, 8, 40, 38, 318, 319},
    {5, 14, 199, 8, 80, 72, 632, 636},
    {6, 16, 349, 14, 80, 72, 632, 636},
    {7, 17, 479, 19, 80, 72, 632, 636},
    {8, 18, 479, 19, 80, 72, 632, 636},
    {9, 8, 347, 14, 80, 112, 672, 677},
    {10, 64, 399, 16, 80, 68, 548, 636},
}};

// Rounds down for negative values too: -0.5 gives -1, where a plain cast would give 0.
long floor_of(float v) {
    return static_cast<long>(std::floor(v));
}

int digits(long v) {
    return static_cast<int>(std::to_string(std::labs(v)).size());
}

}  // namespace

const ModeGeometry& geometry_of(int mode) {
    if (mode < 1 || mode > 10) mode = 3;
    return kModes[static_cast<size_t>(mode - 1)];
}

// An unknown mode gets mode 3's geometry, which is not narrow, so it passes the first test and
// becomes 3 in the second.
int chart_mode(int mode, int periods) {
    if (geometry_of(mode).narrow() && periods > kNarrowLimit) return 3;
    return mode < 1 || mode > 10 ? 3 : mode;
}

Layout vertical_layout(const ModeGeometry& g, float price_percent, bool two_panels) {
    Layout l;
    l.bottom = g.last_row - 29;
    l.axis = l.bottom + 2;
    // In mode 3 the bottom is 199 - 29 = 170, so 60 percent gives h0 = 149 * 0.6 = 89.4, a price
    // panel ending at row 107 and a volume panel starting at 115, eight rows lower.
    const float h0 = static_cast<float>(l.bottom - 21) * price_percent / 100.0f;
    l.panel1_bottom = static_cast<int>(floor_of(h0 + 18.0f));
    l.panel2_top = two_panels ? static_cast<int>(floor_of(h0 + 26.0f)) : 0;
    return l;
}

int pixels_per_period(const ModeGeometry& g, int periods) {
    if (periods < 1) periods = 1;
    return static_cast<int>(num::round(static_cast<double>(g.plot_right - g.plot_left) / periods));
}

// The steps grow with the window to keep labels apart: in mode 3, 70 periods at 8 pixels and 140
// at 4 pixels both put them 80 pixels apart.
int date_tick_spacing(int periods) {
    if (periods <= 70) return 10;
    if (periods <= 140) return 20;
    if (periods <= 280) return 50;
    return 100;
}

// Both forms put lo on the bottom row and lo + nu on the top row. With lo 10 and nu 90, a value of
// 31.6 units lies about half way up on the logarithmic scale but only 24 percent up on the linear
// one. Zero and below have no logarithm and go to the bottom.
float PanelScale::y_real(float value) const {
    const float hp = static_cast<float>(height());
    const float units = value / unit;
    if (log) {
        const float lof = static_cast<float>(lo);
        if (units <= 0) return static_cast<float>(bottom);
        return static_cast<float>(bottom) -
               hp * std::log(units / lof) / std::log((static_cast<float>(nu) + lof) / lof);
    }
    return static_cast<float>(bottom) -
           (units - static_cast<float>(lo)) * hp / static_cast<float>(nu);
}

int PanelScale::y(float value) const {
    // Values far off the panel (a band around a price near 0) still give a row the
    // kit clips, never an integer overflow.
    constexpr float kFar = 1.0e6f;
    float y = y_real(value);
    if (!(y > -kFar)) y = -kFar;  // NaN too
    if (y > kFar) y = kFar;
    return static_cast<int>(num::round(y));
}

// Takes units counted from 0, not from lo, and goes through y so that ticks follow the same linear
// or logarithmic curve as the data.
int PanelScale::y_of_units(long units) const {
    return y(static_cast<float>(units) * unit);
}

PanelScale choose_scale(int panel, int top, int bottom, float min, float max, bool bars_from_bottom,
                        bool log) {
    PanelScale s;
    s.panel = panel;
    s.top = top;
    s.bottom = bottom;
    const int hp = bottom - top > 0 ? bottom - top : 1;
    float q = 0;
    // Works out lo, nu and q for the current unit, so it has to run again after each change of
    // unit. q is twice the units per pixel row: above 1 means fewer than two rows per unit.
    auto units = [&] {
        s.lo = floor_of(min / s.unit);
        // Bars start at 0 unless the column goes below it; then the lowest value stays the base.
        if (panel == 2 && bars_from_bottom && s.lo >= 0) s.lo = 0;
        s.nu = floor_of(max / s.unit) - s.lo + 1;
        if (s.nu < 1) s.nu = 1;
        q = 2.0f * static_cast<float>(s.nu) / static_cast<float>(hp);
    };
    units();
    // More than 20 rows per unit on the price panel leaves room for tenths.
    if (panel == 1 && q < 0.1f) {
        s.unit = 0.1f;
        units();
    } else if (q > 1) {
        // The unit becomes the power of ten with as many zeros as big has digits. A volume range
        // of 0 to 250000 on 55 rows gives q about 9091 and big 9421, hence a unit of 10000 and 26
        // units.
        const long big = floor_of((2.0f / static_cast<float>(hp) + 1.0f) * q);
        s.unit = std::pow(10.0f, static_cast<float>(digits(big)));
        units();
    }
    // Whole rows per unit are lowered to a step from which labels come out at least 24 pixels
    // apart: 146 rows for 11 units give 13, lowered to 12, with a label every 2 units. Steps 48
    // and 16 set their own label step, since 24 / g is not whole there.
    long g = static_cast<long>(hp) / s.nu;
    int step = 0;
    if (panel == 1 && g >= 48) {
        g = 48;
        step = 1;
    } else if (g > 23) {
        g = 24;
    } else if (g >= 16) {
        g = 16;
        step = 2;
    } else if (g >= 12) {
        g = 12;
    } else if (g >= 8) {
        g = 8;
    } else if (g == 7) {
        g = 6;
    } else if (g >= 5) {
        g = 4;
    } else if (g < 1) {
        g = 1;
    }
    s.grid = static_cast<int>(g);
    s.label_step = step ? step : static_cast<int>(num::round(24.0 / static_cast<double>(g)));
    if (s.label_step < 1) s.label_step = 1;
    // y_real divides by lo, so a range whose lo falls to 0 in a larger unit stays linear.
    s.log = log && panel == 1 && s.lo >= 1;
    return s;
}

// Rows 23 and below are measured up from the last pixel row, in cells of 8, so they stay at the
// bottom edge whatever the height of the rows between: row 25 starts at 191 in mode 3 and at 341
// in mode 6.
int text_y(const ModeGeometry& g, int row) {
    if (row <= 3) return (row - 1) * 8;
    if (row <= 22) return (row - 1) * g.row_height;
    return g.last_row - (26 - row) * 8;
}

int centred_column(const ModeGeometry& g, int length) {
    return (g.text_cols - (length - 1)) / 2 + g.text_offset();
}

std::string million_form(float v) {
    if (v > 1000000.0f) {
        // Cut, not rounded, to two places: 1999999 shows 1.99M.
        const float m = static_cast<float>(floor_of(v / 10000.0f)) / 100.0f;
        return num::str(m) + "M";
    }
    return num::str(v);
}

std::string short_form(float v) {
    // The width includes the leading blank of num::str, so 12.3456 has width 3 and is shown with
    // three places as 12.346.
    const int width = static_cast<int>(num::str(static_cast<float>(floor_of(v))).size());
    if (width > 6) return million_form(v);
    int places = 4;
    if (width >= 5) {
        places = 1;
    } else if (width == 4) {
        places = 2;
    } else if (width == 3) {
        places = 3;
    }
    const double scale = std::pow(10.0, places);
    const float r = static_cast<float>(static_cast<double>(num::round(v * scale)) / scale);
    return " " + num::text(r);
}

std::vector<DateMark> date_marks(const RecordTable& table, const ModeGeometry& g, int ppp) {
    std::vector<DateMark> marks;
    const Periodicity per = table.periodicity;
    if (per == Periodicity::kLonger) return marks;
    // A month mm is marked when (c + mm) / (3 * group) is whole: 1 and 2 mark months 1, 4, 7 and
    // 10; 2 and 5 mark 1 and 7; 4 and 11 mark only month 1.
    int group = 1, c = 2;
    if (per == Periodicity::kWeekly && table.periods > 280) {
        group = 4;
        c = 11;
    } else if (per == Periodicity::kWeekly && table.periods > 140) {
        group = 2;
        c = 5;
    }
    int last_col = -100;
    // Starts at 2 because a mark needs the record before it to show a change of month; the first
    // record gets none.
    for (int r = 2; r <= table.n; ++r) {
        const long ym = floor_of(table.date(r) / 100.0f);
        const long prev_ym = floor_of(table.date(r - 1) / 100.0f);
        if (ym == prev_ym) continue;
        const long yy = ym / 100;
        const long mm = ym - 100 * yy;
        const bool new_year = yy != prev_ym / 100;
        bool mark = false;
        if (per == Periodicity::kDaily &&
            (table.periods <= 140 || (table.periods < 480 && !g.narrow()))) {
            mark = true;
        } else if (per == Periodicity::kMonthly) {
            mark = new_year && yy % 4 == 0;
        } else {
            const float t = static_cast<float>(c + mm) / static_cast<float>(3 * group);
            mark = std::fabs(std::floor(t) - t) < 0.01f;
        }
        if (!mark) continue;
        DateMark m;
        m.record = r;
        m.x = record_x(g, ppp, r);
        m.year = new_year;
        const long shown = (per == Periodicity::kMonthly || new_year) ? yy % 100 : mm;
        m.label = (shown < 10 ? "0" : "") + std::to_string(shown);
        int col = m.x / 8;
        // Two-digit labels two columns apart would touch, so the later one moves right by one:
        // after a label at 25, column 27 becomes 28.
        if (col == last_col + 2) col += 1;
        // Too close to the right edge the mark keeps column 0 and stays in the list without a
        // label position.
        if (col < 40 * g.w() - 2) {
            m.col = col;
            last_col = col;
        }
        marks.push_back(std::move(m));
    }
    return marks;
}

}  // namespace zq::chart::engine
