// Where the chart goes on the graphics screen: the geometry of each graphics mode, the
// vertical split into the price and volume panels, the pixels per period, the scale of a
// panel (unit, lowest unit, grid and label steps, linear or logarithmic), the pixel
// positions of text rows and columns, and the short forms of the numbers the chart
// shows. All pure, so the drawing and its tests share one set of rules.
#pragma once

#include <string>
#include <vector>

#include "chart/record_table.h"

namespace zq::chart::engine {

struct ModeGeometry {
    int mode = 0;        // the graphics-mode setting 1..10
    int video_mode = 0;  // what the kit is set to
    int last_row = 0;    // last pixel row
    int row_height = 0;  // of text rows 4..22
    int text_cols = 0;   // 40 or 80
    int plot_left = 0;
    int plot_right = 0;
    int right_axis = 0;

    bool narrow() const { return text_cols == 40; }
    int w() const { return narrow() ? 1 : 2; }
    // The Hercules screen is wider: its centred texts and dates move 5 columns right.
    int text_offset() const { return mode == 9 ? 5 : 0; }
};

// The geometry of graphics mode 1..10; any other number gives mode 3's (the one every
// adapter with graphics can show).
const ModeGeometry& geometry_of(int mode);

// The mode a window is drawn in: the narrow modes cannot hold more than 280 periods, so
// such a chart is drawn in mode 3.
int chart_mode(int mode, int periods);
constexpr int kNarrowLimit = 280;

// The vertical layout of the plot area.
struct Layout {
    int top = 20;  // T
    int panel1_top = 21;
    int panel1_bottom = 0;
    int panel2_top = 0;  // 0 without a volume panel
    int bottom = 0;      // P
    int axis = 0;        // A = P + 2, the x axis
};
Layout vertical_layout(const ModeGeometry& g, float price_percent, bool two_panels);

int pixels_per_period(const ModeGeometry& g, int periods);
inline int record_x(const ModeGeometry& g, int ppp, int r) {
    return g.plot_left + r * ppp;
}
// Periods between the long ticks and labels of the x axis.
int date_tick_spacing(int periods);

// One panel's scale.
struct PanelScale {
    int panel = 1;  // 1 price, 2 volume
    int top = 0;
    int bottom = 0;
    float unit = 1;  // u
    long lo = 0;     // lowest value in units
    long nu = 1;     // number of units
    int grid = 1;    // g, pixels
    int label_step = 1;
    bool log = false;  // only when asked for and lo >= 1

    int height() const { return bottom - top; }
    // The y of a value (a real: the drawing rounds it).
    float y_real(float value) const;
    int y(float value) const;
    // The y of the unit value lo + i (the unit ticks and the labels).
    int y_of_units(long units) const;
};

// The scale of a panel from its column's range. `bars_from_bottom` is the volume
// panel's bar style, which starts its scale at 0; `log` asks for the logarithmic price
// scale, which needs a lowest unit of at least 1 (else the panel stays linear).
PanelScale choose_scale(int panel, int top, int bottom, float min, float max, bool bars_from_bottom,
                        bool log);

// Text row and column (1-based) to the pixel position of the cell's top left.
inline int text_x(int col) {
    return (col - 1) * 8 + 1;
}
int text_y(const ModeGeometry& g, int row);
// The column the command line and the prompts start at.
inline int status_column(const ModeGeometry& g) {
    return g.text_cols / 2 - 19;
}
// The column a text centred on the chart starts at.
int centred_column(const ModeGeometry& g, int length);

// Above 1 000 000 the value in millions to two places and "M" (1234567 -> " 1.23M"),
// else as printed.
std::string million_form(float v);
// The high, low and close of the information line: big values as printed (or in
// millions), the others rounded to as many decimals as the integer part leaves room for.
std::string short_form(float v);

// The date marks of a window: for each marked record its x and label.
struct DateMark {
    int record = 0;
    int x = 0;
    std::string label;  // two digits
    bool year = false;  // a year change: a second line at x + 1
    int col = 0;        // text column of the label in row 23; 0 = left out
};
std::vector<DateMark> date_marks(const RecordTable& table, const ModeGeometry& g, int ppp);

}  // namespace zq::chart::engine
