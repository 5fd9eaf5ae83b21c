/*
 * Fills the four feature slots with one function that sounds a tone and returns, so that
 * PlotProgram can call them without a test.
 */
#include "chart/not_built.h"

namespace zq::chart {

void not_built_yet(PlotContext& context) {
    context.ui.tone();
}

ChartFeatures unbuilt_features() {
    ChartFeatures f;
    f.graphic_analysis = not_built_yet;
    f.strategies = not_built_yet;
    f.data_listing = not_built_yet;
    f.statistics = not_built_yet;
    return f;
}

}  // namespace zq::chart
