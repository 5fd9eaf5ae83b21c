// What the chart remembers of its overlays between commands (the last average or
// smoothing, its legend and colours), and the limits of the average and smooth commands.
// The chart's key loop asks the questions and draws; this holds the rules.
#pragma once

#include <string>
#include <string_view>

namespace zq::chart::studies {

enum class OverlayKind { kAverage = 1, kSmoothing = 2 };

constexpr int kOverlayColours = 6;          // colour cursor 1..6: chart colour items 4..9
constexpr size_t kLegendRestartAfter = 22;  // a longer legend starts again at the new entry

struct OverlayState {
    int periods = 0;  // of the last overlay; 0 = none on the chart (no bands possible)
    OverlayKind kind = OverlayKind::kAverage;
    int panel = 1;  // 1 price, 2 volume
    int shift = 0;  // periods the last overlay is drawn to the left
    std::string legend = " ";
    std::string last_entry;
    int colour = 1;  // the colour cursor; the next overlay is drawn in item 3 + colour

    // A chart redraw forgets the overlays (their points are gone with the screen).
    void reset_for_redraw() {
        periods = 0;
        legend = " ";
    }
    // Colour item the next overlay is drawn in.
    int colour_item() const { return 3 + colour; }
    void advance_colour() { colour = colour % kOverlayColours + 1; }
    void step_back_colour() { colour = colour == 1 ? kOverlayColours : colour - 1; }

    // Appends the entry of a new overlay, "(1A10)": an over-long legend is emptied first.
    void add_legend_entry(int panel_number, OverlayKind overlay_kind, int overlay_periods);
    // Cuts the last overlay's entry off the end of the legend (after an erase).
    void remove_last_legend_entry();
};

// "(" + panel + "A" or "S" + periods + ")", numbers without blanks.
std::string legend_entry(int panel, OverlayKind kind, int periods);

// The words of a command: "Average"/"Averaging" and "Smooth"/"Smoothing".
std::string_view overlay_noun(OverlayKind kind);
std::string overlay_verb(OverlayKind kind);

// Entries the commands accept: periods 2 .. max (max from max_periods), a shift
// 0 .. periods - 1 (averages only; smoothing is never shifted).
inline bool periods_accepted(long periods, int max) {
    return periods >= 2 && periods <= max;
}
inline bool shift_accepted(long shift, int periods) {
    return shift >= 0 && shift <= periods - 1;
}

// The x of record r of an overlay drawn `shift` periods to the left.
inline int overlay_x(int r, int shift, int pixels_per_period, int plot_left) {
    return (r - shift) * pixels_per_period + plot_left;
}

}  // namespace zq::chart::studies
