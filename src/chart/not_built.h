// The one stand-in for a menu item whose feature is not in this build: the short tone,
// and the menu comes back. Features are plugged in through ChartFeatures.
#pragma once

#include "chart/plot_program.h"

namespace zq::chart {

void not_built_yet(PlotContext& context);

// Every feature of the menu as the stand-in.
ChartFeatures unbuilt_features();

}  // namespace zq::chart
