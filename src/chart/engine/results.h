// The strategies' results plot on the engine's chart: the prices as one line panel, the
// strategy averages overlaid, and the trade marks under the prices.
#pragma once

#include <memory>

#include "chart/engine/engine.h"
#include "chart/strategy/strategy_screens.h"

namespace zq::chart::engine {

// Colour items of the marks (the menus file names them "Buy Mark" and "Sell Mark").
inline constexpr int kBuyMarkItem = 13;
inline constexpr int kSellMarkItem = 14;

// Draws the marks of `trial` under panel 1 of the chart.
void draw_trade_marks(Chart& chart, const studies::Trial& trial);

// The results chart of the strategy screens, drawn by `engine`; M or Esc comes back.
strategy::ResultsChart results_chart(const std::shared_ptr<ChartEngine>& engine);

}  // namespace zq::chart::engine
