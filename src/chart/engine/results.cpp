/*
 * Plots a strategy trial on the engine's chart by handing show_chart a callback that overlays one
 * or two averages and then draws the trade marks. The returned function shares ownership of the
 * engine, which therefore lives at least as long as that function.
 */
#include "chart/engine/results.h"

#include "chart/studies/strategy.h"

namespace zq::chart::engine {

void draw_trade_marks(Chart& c, const studies::Trial& trial) {
    if (!c.has_price()) return;
    platform::gfx::Kit& kit = c.kit();
    const auto marks =
        studies::trade_marks(trial, c.ppp(), c.geometry().plot_left, c.scale(1).bottom);
    for (const studies::TradeMark& m : marks) {
        const int colour = c.colour(m.buy_side ? kBuyMarkItem : kSellMarkItem);
        kit.line(m.x, m.line_from_y, m.x, m.line_to_y, colour);
        kit.point(m.x - 1, m.wing_y, colour);
        kit.point(m.x + 1, m.wing_y, colour);
    }
}

strategy::ResultsChart results_chart(const std::shared_ptr<ChartEngine>& engine) {
    return [engine](PlotContext& context, const strategy::ResultsChartRequest& request) {
        context.state.results_mode = true;
        engine->show_chart(context, [&](Chart& c) {
            results_overlay(c, request.first_periods);
            // A second count of 0 or less means that one average is enough.
            if (request.second_periods > 0) results_overlay(c, request.second_periods);
            draw_trade_marks(c, request.trial);
        });
    };
}

}  // namespace zq::chart::engine
