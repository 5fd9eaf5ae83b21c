// The chart settings screen and the chart's key loop on scripted keys.
#include <gtest/gtest.h>

#include "chart/engine/results.h"
#include "engine_fixture.h"
#include "platform/error.h"
#include "shared/errtrap/problem_box.h"

namespace zq::chart::engine {
namespace {

using testing::count_colour;
using testing::fill_table;
using testing::identity_palettes;
using testing::row_text;

class ChartSessionTest : public ::testing::Test, public zq::testing::UiRig {
  protected:
    ChartSessionTest() {
        state.files.palettes = identity_palettes();
        state.files.names.lines.assign(kMenuLines, "");
        state.files.names.lines[0] = "Number of Plots";
        state.files.names.lines[1] = "Price Plot Height";
        state.files.chart_help = {"first help line", "second help line"};
        state.files.settings_help = {"settings help"};
        state.files.chart.values = {2, 70, 2, 2, 0, 0, 0, 0, 0, 0};
        state.files.chart.graphics_mode = 6;
        fill_table(*state.table, 70, 70, 7);
    }
    PlotContext context() {
        return PlotContext{ui, state, output, [this] { ++saves; }, [] {}, [] {}};
    }
    // The settings screen on `script`; nullopt when the script ran out first.
    std::optional<SettingsExit> settings(const std::string& script) {
        keys.text(script);
        PlotContext c = context();
        std::optional<SettingsExit> exit;
        run([&] { exit = settings_screen(c); });
        return exit;
    }
    // The chart on `script`; true when it was left.
    bool chart(const std::string& script) {
        keys.text(script);
        PlotContext c = context();
        return run([&] { engine.show_chart(c); });
    }
    std::string status_row() const {
        return row_text(const_cast<ChartEngine&>(engine).kit(), engine_chart().geometry(),
                        kStatusRow);
    }
    const Chart& engine_chart() const { return const_cast<ChartEngine&>(engine).chart(); }
    float setting(char c) const { return state.files.chart.setting(c); }

    PlotState state;
    platform::MemoryPrinter printer;
    errtrap::OutputChannel output{ui, printer, {}, chart_output_style()};
    int saves = 0;
    int begins = 0, ends = 0;
    ChartEngine engine{
        GraphicsScreen{[this](const platform::gfx::Kit&) { ++begins; }, [this] { ++ends; }}};
};

TEST_F(ChartSessionTest, SettingsScreenShowsTheSettings) {
    EXPECT_FALSE(settings(""));
    EXPECT_NE(row(2).find("Change Settings"), std::string::npos);
    EXPECT_EQ(row(7).substr(17), "PARAMETER" + std::string(30, ' ') + "SETTING");
    EXPECT_EQ(text(8, 18, 19), "<A> Number of Plots");
    EXPECT_EQ(text(8, 57, 3), "= 2");
    EXPECT_EQ(text(9, 57, 4), "= 70");
    EXPECT_EQ(row(25).find("Press <Esc> for Program Menu or S>ave to Disk or <?> for Help") !=
                  std::string::npos,
              true);
    EXPECT_EQ(text(23, 20, 27), "Type Letter for Change, or ");
}

TEST_F(ChartSessionTest, SettingsEntryRules) {
    struct Case {
        const char* keys;
        char letter;
        float expected;
        int beeps;
    };
    const Case cases[] = {
        {"B50\r", 'B', 50, 0},      // in range
        {"B20\r", 'B', 70, 1},      // below 25: refused, screen again
        {"B100000\r", 'B', 70, 1},  // above 99999: asked again ...
        {"C2.7\r", 'C', 2, 0},      // truncated
        {"E2\r", 'E', 0, 1},        // 0 or 1 only
        {"F1\r", 'F', 1, 0},
    };
    for (const Case& c : cases) {
        state.files.chart.values = {2, 70, 2, 2, 0, 0, 0, 0, 0, 0};
        const int b0 = console.beeps();
        EXPECT_FALSE(settings(c.keys)) << c.keys;  // the script ends on the screen
        EXPECT_EQ(setting(c.letter), c.expected) << c.keys;
        EXPECT_EQ(console.beeps() - b0, c.beeps) << c.keys;
    }
    // A = 1 forces B to 100 on the screen.
    EXPECT_FALSE(settings("A1\r"));
    EXPECT_EQ(setting('B'), 100);
    EXPECT_EQ(text(9, 57, 5), "= 100");
}

TEST_F(ChartSessionTest, SettingsKeysLeaveDrawSaveAndGrid) {
    EXPECT_EQ(settings("\x1b"), SettingsExit::kMenu);
    EXPECT_EQ(settings("\r"), SettingsExit::kDraw);
    EXPECT_EQ(settings("B\r"), SettingsExit::kMenu);  // an empty change: the menu
    EXPECT_FALSE(state.grid);
    EXPECT_EQ(settings("#\r"), SettingsExit::kDraw);
    EXPECT_TRUE(state.grid);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(settings("S"), SettingsExit::kDraw);
    EXPECT_EQ(saves, 1);
    const int t0 = console.tones();
    EXPECT_EQ(settings("Z\x1b"), SettingsExit::kMenu);
    EXPECT_GE(console.tones() - t0, 2);  // the key wait's tone and the refusal's
    EXPECT_FALSE(settings("?"));
    EXPECT_EQ(text(2, 5, 13), "settings help");
}

TEST_F(ChartSessionTest, KeyLoopPagesHelpAndLeaving) {
    ASSERT_FALSE(chart("N"));
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(status_row(), command_line_text(2));
    ASSERT_FALSE(chart("\r\r\r"));
    EXPECT_EQ(status_row(), "");  // page 4 is empty
    ASSERT_FALSE(chart("\r\r\r\r"));
    EXPECT_EQ(status_row(), "M>enu A>verage S>mooth C>ursor N>ext");  // 1 -> 2 -> 3 -> 4 -> 1
    ASSERT_FALSE(chart("??"));
    EXPECT_EQ(status_row(), "second help line");
    ASSERT_FALSE(chart("???"));
    EXPECT_EQ(status_row(), "");  // after the last line: empty once
    ASSERT_FALSE(chart("????"));
    EXPECT_EQ(status_row(), "first help line");
    ASSERT_FALSE(chart("I"));
    EXPECT_EQ(status_row(), "CLOSE: H,L,C =  119 100 110");
    ASSERT_FALSE(chart("X"));
    EXPECT_EQ(status_row(), "M>enu A>verage S>mooth C>ursor N>ext");
    const int ends0 = ends;
    EXPECT_TRUE(chart("M"));
    EXPECT_FALSE(engine.kit().graphics());
    EXPECT_EQ(ends, ends0 + 1);
    EXPECT_TRUE(chart("\x1b"));
    engine.to_text_screen();  // again: nothing more to end
    EXPECT_EQ(ends, ends0 + 2);
}

TEST_F(ChartSessionTest, TitleEntry) {
    ASSERT_FALSE(chart("*My Chart\r"));
    EXPECT_EQ(state.user_title, "My Chart");
    EXPECT_EQ(row_text(engine.kit(), engine_chart().geometry(), 1), "My Chart");
    // Backspace takes the last character back; an empty title is refused.
    state.user_title.clear();
    ASSERT_FALSE(chart("8AB\bC\r"));
    EXPECT_EQ(state.user_title, "AC");
    const int t0 = console.tones();
    state.user_title.clear();
    ASSERT_FALSE(chart("*\r"));
    EXPECT_EQ(state.user_title, "");
    EXPECT_EQ(console.tones() - t0, 2);  // the entry's tone and the refusal
}

TEST_F(ChartSessionTest, AverageAndSmoothingCommands) {
    // Two panels: the panel, then the periods and the shift.
    ASSERT_FALSE(chart("A110\r0\r"));
    const Chart& c = engine_chart();
    EXPECT_EQ(c.overlay.periods, 10);
    EXPECT_EQ(c.overlay.legend, " (1A10)");
    EXPECT_EQ(c.overlay.colour, 2);
    EXPECT_EQ(status_row(), "Averaging:  (1A10)");
    const RecordTable& t = *state.table;
    EXPECT_EQ(t.stats[kWorkColumn].first_valid, 10);
    float sum = 0;
    for (int r = 1; r <= 10; ++r) sum += t.at(r, t.roles.close);
    EXPECT_FLOAT_EQ(t.at(10, kWorkColumn), sum / 10);
    // The overlay's points are in the kit in the first overlay colour.
    const ModeGeometry& g = c.geometry();
    const int x = record_x(g, c.ppp(), 10);
    EXPECT_EQ(engine.kit().pixel(x, c.scale(1).y(t.at(10, kWorkColumn))), kFirstOverlay);

    // A second average on the same panel, erasing the first: the legend keeps only
    // the new one and the first one's points show the chart as it was; answered N, they
    // stay. Smoothing asks no shift.
    ASSERT_FALSE(chart(""));
    const std::vector<uint8_t> base = engine.kit().pixels();
    std::vector<std::pair<int, int>> first_points;
    for (int r = 10; r <= 70; ++r) {
        float s10 = 0;
        for (int k = r - 9; k <= r; ++k) s10 += t.at(k, t.roles.close);
        first_points.emplace_back(record_x(g, c.ppp(), r), c.scale(1).y(s10 / 10));
    }
    auto first_overlay_pixels_changed = [&] {
        int changed = 0;
        for (const auto& [px, py] : first_points)
            changed += engine.kit().pixel(px, py) != base[static_cast<size_t>(py * 640 + px)];
        return changed;
    };
    ASSERT_FALSE(chart("A110\r0\rS15\rY"));
    EXPECT_EQ(c.overlay.legend, " (1S5)");
    EXPECT_EQ(c.overlay.colour, 3);                // the erased overlay's colour is not taken again
    EXPECT_LE(first_overlay_pixels_changed(), 3);  // where the new points fall
    ASSERT_FALSE(chart("A110\r0\rA15\r2\rN"));
    EXPECT_EQ(c.overlay.legend, " (1A10)(1A5)");
    EXPECT_EQ(c.overlay.shift, 2);
    EXPECT_GE(first_overlay_pixels_changed(), 55);
}

TEST_F(ChartSessionTest, OverlayEntriesRefused) {
    struct Case {
        const char* keys;
        int tones;  // beyond the entries' own tones
        int beeps;
    };
    const Case cases[] = {
        {"A3", 1, 0},                  // no such panel
        {"A11\r", 1, 0},               // one period
        {"A1\r", 1, 0},                // empty entry counts as 0
        {"A171\r", 1, 0},              // more than the 70 records
        {"A110\r10\r", 1, 0},          // shift above N - 1
        {"A1\x1b", 0, 1},              // Esc at the periods
        {"A1\x31\x32\x33\x34", 0, 1},  // a fourth character beeps
    };
    for (const Case& c : cases) {
        const int t0 = console.tones(), b0 = console.beeps();
        ASSERT_FALSE(chart(c.keys)) << c.keys;
        EXPECT_EQ(engine_chart().overlay.periods, 0) << c.keys;
        EXPECT_EQ(console.beeps() - b0, c.beeps) << c.keys;
        EXPECT_GE(console.tones() - t0, c.tones) << c.keys;
    }
}

}  // namespace
}  // namespace zq::chart::engine

namespace zq::chart::engine {
namespace {

class ChartBandsTest : public ChartSessionTest {
  protected:
    // The kit's pixels above the status row.
    std::vector<uint8_t> plot_pixels() {
        const ModeGeometry& g = engine_chart().geometry();
        const auto& all = engine.kit().pixels();
        return {all.begin(), all.begin() + text_y(g, kStatusRow) * engine.kit().width()};
    }
};

TEST_F(ChartBandsTest, PercentageBandsAroundTheAverage) {
    // Without an overlay the key does nothing.
    ASSERT_FALSE(chart("%"));
    EXPECT_FALSE(engine_chart().bands.displayed());
    EXPECT_EQ(status_row(), "M>enu A>verage S>mooth C>ursor N>ext");

    ASSERT_FALSE(chart("A110\r0\r"));
    const std::vector<uint8_t> with_average = plot_pixels();
    ASSERT_FALSE(chart("A110\r0\r%3\r"));
    const Chart& c = engine_chart();
    EXPECT_FLOAT_EQ(c.bands.value, 0.03f);
    EXPECT_EQ(c.information_entries(), 5);
    EXPECT_EQ(c.information(5), "Trading Bands: 3%");
    // The upper band point of record 30 lies 3 % above the average, in the overlay's
    // colour (the average's points are the first overlay colour).
    const RecordTable& t = *state.table;
    const int x = record_x(c.geometry(), c.ppp(), 30);
    const int y = c.scale(1).y(t.at(30, kWorkColumn) * 1.03f);
    EXPECT_NE(engine.kit().pixel(x, y), with_average[static_cast<size_t>(y * 640 + x)]);
    // Erased again (Y), then Esc at the value: the chart as with the average alone.
    ASSERT_FALSE(chart("A110\r0\r%3\r%Y\x1b"));
    EXPECT_EQ(plot_pixels(), with_average);
    // A new average over the last one asks to erase the bands first.
    ASSERT_FALSE(chart("A110\r0\r%3\rA15\r0\rYY"));
    EXPECT_FALSE(engine_chart().bands.displayed());
    EXPECT_EQ(engine_chart().overlay.legend, " (1A5)");
}

TEST_F(ChartBandsTest, BollingerNeedsAnAverageAndValuesInRange) {
    const std::string ctrl_b(1, '\x02');
    ASSERT_FALSE(chart("S15\r" + ctrl_b));
    EXPECT_FALSE(engine_chart().bands.displayed());  // a smoothing has no bands of these
    ASSERT_FALSE(chart("A120\r0\r" + ctrl_b + "2\r"));
    EXPECT_EQ(engine_chart().information(5), "Bollinger Bands: 2 Sigma");
    const int t0 = console.tones();
    ASSERT_FALSE(chart("A120\r0\r%60\r"));
    EXPECT_FALSE(engine_chart().bands.displayed());
    EXPECT_GE(console.tones() - t0, 1);
    ASSERT_FALSE(chart("A120\r0\r%0\r"));
    EXPECT_FALSE(engine_chart().bands.displayed());
}

}  // namespace
}  // namespace zq::chart::engine

namespace zq::chart::engine {
namespace {

TEST_F(ChartSessionTest, ResultsChartDrawsLineAveragesAndTradeMarks) {
    auto shared = std::make_shared<ChartEngine>();
    const strategy::ResultsChart results = results_chart(shared);
    studies::Trial trial;
    trial.transactions = 2;
    trial.trades[1].record = 25;   // a buy
    trial.trades[2].record = -40;  // a sell
    const strategy::ResultsChartRequest request{studies::StrategyKind::kDouble, 5, 10, trial};
    keys.text("");
    PlotContext ctx = context();
    EXPECT_FALSE(run([&] { results(ctx, request); }));
    const Chart& c = shared->chart();
    const platform::gfx::Kit& kit = shared->kit();
    // One panel whatever A and B say, the closes as a line (no bar wings).
    EXPECT_FALSE(c.two_panels());
    EXPECT_EQ(c.scale(1).bottom, c.layout().bottom - 3);
    const int x10 = record_x(c.geometry(), c.ppp(), 10);
    EXPECT_EQ(kit.pixel(x10 + 1, c.scale(1).y(110)), 0);
    // Both averages overlaid, the second one last in column 0.
    EXPECT_EQ(c.overlay.legend, " (1A5)(1A10)");
    EXPECT_EQ(c.overlay.periods, 10);
    EXPECT_EQ(row_text(kit, c.geometry(), kStatusRow), "AVERAGING 10 PERIODS");
    // The marks: a buy arrow up under record 25, a sell arrow down under record 40.
    const int b = c.scale(1).bottom;
    const int xb = record_x(c.geometry(), c.ppp(), 25);
    const int xs = record_x(c.geometry(), c.ppp(), 40);
    for (int y = b - 12; y <= b - 5; ++y) EXPECT_EQ(kit.pixel(xb, y), kBuyMarkItem) << y;
    EXPECT_EQ(kit.pixel(xb - 1, b - 11), kBuyMarkItem);
    EXPECT_EQ(kit.pixel(xb + 1, b - 11), kBuyMarkItem);
    for (int y = b - 8; y <= b - 1; ++y) EXPECT_EQ(kit.pixel(xs, y), kSellMarkItem) << y;
    EXPECT_EQ(kit.pixel(xs - 1, b - 2), kSellMarkItem);
    EXPECT_TRUE(state.results_mode);
}

}  // namespace
}  // namespace zq::chart::engine

namespace zq::chart::engine {
namespace {

TEST_F(ChartSessionTest, AnErrorOnTheChartGoesBackToTextBeforeTheProblemBox) {
    auto shared = std::make_shared<ChartEngine>(
        GraphicsScreen{[this](const platform::gfx::Kit&) { ++begins; }, [this] { ++ends; }});
    shared->commands().add('Q', [](ChartSession&) { raise(err::kIllegalFunctionCall); });
    ChartFeatures features;
    plug_in(features, shared);
    bool graphics_when_ended = true;
    const auto leave = features.to_text_screen;
    features.to_text_screen = [&] {
        leave();
        graphics_when_ended = shared->kit().graphics();
    };
    keys.text("Q ");  // the command, then a key for the problem box
    PlotContext ctx = context();
    run([&] {
        errtrap::run_with_trap(ui, errtrap::kChartTrap, [&] { shared->show_chart(ctx); },
                               {.to_text_screen = features.to_text_screen});
    });
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(graphics_when_ended);
    EXPECT_NE(screen().find("[ PROBLEM ]"), std::string::npos) << screen();
}

}  // namespace
}  // namespace zq::chart::engine
