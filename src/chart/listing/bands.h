// Bands around the chart's last overlay: percentage "Trading Bands" and standard-deviation
// "Bollinger Bands". These are the rules and the arithmetic only; the chart asks for the
// value, maps the points to its panel and draws them. Everything is single precision in
// a fixed order of operations, so a band computes to the same bits every time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/record_table.h"
#include "chart/studies/overlay.h"

namespace zq::chart::listing {

enum class BandType { kPercent = 0, kBollinger = 1 };

// What the chart keeps of its bands with its overlay state. A new overlay over the last
// one sets the value back to 0; a chart redraw forgets them.
struct BandState {
    float value = 0;  // 0 = no bands; else the entry / 100 (see band_value)
    BandType type = BandType::kPercent;
    BandType drawn = BandType::kPercent;  // what is on the screen, to erase it with

    bool displayed() const { return value > 0; }
};

// "Trading Bands" / "Bollinger Bands", and their units "%" / " Sigma".
std::string_view band_words(BandType type);
std::string_view band_unit(BandType type);
// "Enter Trading Bands Value (0-50%): "
std::string band_prompt(BandType type);
inline constexpr std::string_view kEraseBands = "Erase Current Bands (Y/N)?: ";

// Whether the chart takes the band key at all: % needs an overlay, Ctrl-B an overlay
// that is an average (a smoothing has no window to measure a deviation over).
bool band_key_accepted(BandType type, const studies::OverlayState& overlay);

// The band value of an entry, with two decimals of it kept: INT(entry x 100) / 10000, in
// single precision (2.55 stays 2.55). nullopt for an entry above 50 or not above 0.
std::optional<float> band_value(double entry);

// One point of a band: the upper and lower value at a record, and for Bollinger bands
// the window's mean and deviation (0 for percentage bands). A point whose factor would
// divide by a zero price, or put the band beyond the range of a single, is not valid
// and is not drawn.
struct BandPoint {
    int record = 0;
    float upper = 0;
    float lower = 0;
    float mean = 0;
    float sigma = 0;
    bool valid = true;
};

struct BandSeries {
    // Bollinger: mean and deviation of the first window (source records e - N + 1 .. e),
    // shown before the drawing starts.
    float first_mean = 0;
    float first_sigma = 0;
    std::vector<BandPoint> points;  // records e .. n, in order
};

// The overlay the bands go around: its values sit in column 0 of the table from record
// `first` (e) on; `source` is the column it was computed from, `periods` its N.
struct BandRequest {
    BandType type = BandType::kPercent;
    float value = 0;  // from band_value
    int source = 0;
    int first = 0;
    int periods = 0;
};

// The request for the bands of `state` (its value and type; `type` instead when erasing
// the drawn ones) around the last overlay, computed from `source` into column 0 of the
// table, whose first valid record is the overlay's e.
BandRequest band_request(const BandState& state, BandType type,
                         const studies::OverlayState& overlay, const RecordTable& table,
                         int source);

// The bands of records e .. n. Percentage bands: overlay x (1 +- v). Bollinger bands:
// overlay x (1 +- f) with f = (v / overlay(r)) x sigma x 100, sigma the sample deviation
// (divisor N - 1) of the N source values ending at r kept as a running sum; at r = e the
// factor divides by the source value at e, not by the overlay. Nothing when e lies past
// n. Columns outside the table, periods below 2 or (Bollinger) a first window starting
// before record 1 are error 5.
BandSeries compute_bands(const RecordTable& table, const BandRequest& request);

// The status texts of a Bollinger drawing: before it, and at a record when a key stopped it.
// "1st Mean:  11 1st Sigma:  1.414214" and " 3    Mean:  13   Sigma:  1.414214".
std::string first_window_text(const BandSeries& series);
std::string point_text(const BandPoint& point);

// Band pixels never leave the plot area: an upper point no higher than T + 5, a lower one
// no lower than A - 5 (T the plot top, A the bottom axis row), whatever panel it is in.
inline int clamp_upper_y(int y, int plot_top) {
    return y < plot_top + 5 ? plot_top + 5 : y;
}
inline int clamp_lower_y(int y, int axis_row) {
    return y > axis_row - 5 ? axis_row - 5 : y;
}

}  // namespace zq::chart::listing
