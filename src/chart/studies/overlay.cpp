/*
 * Builds the legend entries and words the chart shows for its average and smoothing overlays.
 */
#include "chart/studies/overlay.h"

namespace zq::chart::studies {

std::string legend_entry(int panel, OverlayKind kind, int periods) {
    const char letter = kind == OverlayKind::kAverage ? 'A' : 'S';
    return "(" + std::to_string(panel) + letter + std::to_string(periods) + ")";
}

std::string_view overlay_noun(OverlayKind kind) {
    return kind == OverlayKind::kAverage ? "Average" : "Smooth";
}

std::string overlay_verb(OverlayKind kind) {
    return kind == OverlayKind::kAverage ? "Averaging" : std::string("Smooth") + "ing";
}

void OverlayState::add_legend_entry(int panel_number, OverlayKind overlay_kind,
                                    int overlay_periods) {
    last_entry = legend_entry(panel_number, overlay_kind, overlay_periods);
    // With six-character entries such as (1A10), the legend's first blank and four entries reach
    // 25 characters, so the fifth entry starts it again.
    if (legend.size() > kLegendRestartAfter) legend.clear();
    legend += last_entry;
}

void OverlayState::remove_last_legend_entry() {
    if (last_entry.empty() || !legend.ends_with(last_entry)) return;
    legend.erase(legend.size() - last_entry.size());
    // Cleared so that a second call cannot cut an earlier identical entry.
    last_entry.clear();
}

}  // namespace zq::chart::studies
