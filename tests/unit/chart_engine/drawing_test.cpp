// The chart drawn into the kit: pixels of small windows in mode 6 (640 x 350, 16
// colours), where with identity palettes a pixel's value is its colour item.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace zq::chart::engine {
namespace {

using testing::count_colour;
using testing::fill_table;
using testing::identity_palettes;
using testing::request;
using testing::row_text;

class ChartDrawing : public ::testing::Test {
  protected:
    int draw(const ChartRequest& r) { return chart.draw(table, r, palettes); }
    int px(int x, int y) const { return kit.pixel(x, y); }

    platform::gfx::Kit kit;
    Chart chart{kit};
    RecordTable table;
    Palettes palettes = identity_palettes();
};

TEST_F(ChartDrawing, BarsShowHighLowAndCloseTickAndScaleEnds) {
    fill_table(table, 70, 70, 7);
    EXPECT_EQ(draw(request(6, 1, 100, 2)), 6);
    ASSERT_TRUE(kit.graphics());
    EXPECT_EQ(kit.width(), 640);
    const PanelScale& s = chart.scale(1);
    const ModeGeometry& g = chart.geometry();
    // Record 10: close 110, high 113, low 107, open 109.
    const int x = record_x(g, chart.ppp(), 10);
    for (int y = s.y(113); y <= s.y(107); ++y) EXPECT_EQ(px(x, y), kPriceData) << y;
    EXPECT_EQ(px(x, s.y(113) - 1), 0);
    EXPECT_EQ(px(x, s.y(107) + 1), 0);
    EXPECT_EQ(px(x + 1, s.y(110)), kPriceData);
    EXPECT_EQ(px(x - 1, s.y(109)), kPriceData);
    // Scale: lowest unit 97 (low of close 100) at the panel bottom, both axes drawn over
    // the panel, the lowest label's tick left of the left axis.
    EXPECT_EQ(s.lo, 97);
    EXPECT_EQ(s.y_of_units(s.lo), s.bottom);
    for (int y = s.top; y <= s.bottom; ++y) {
        EXPECT_EQ(px(g.plot_left - 1, y), kText);
        EXPECT_EQ(px(g.right_axis, y), kText);
    }
    EXPECT_EQ(px(g.plot_left - 4, s.bottom), kText);
    EXPECT_EQ(px(g.right_axis + 1, s.bottom), kText);
    // Titles, dates and the last values.
    EXPECT_EQ(row_text(kit, g, 1), kChartTitle);
    EXPECT_EQ(row_text(kit, g, 2).find("TEST") != std::string::npos, true);
    EXPECT_NE(row_text(kit, g, 2).find("920301"), std::string::npos);
    EXPECT_NE(row_text(kit, g, 2).find("920509"), std::string::npos);
    EXPECT_EQ(row_text(kit, g, kValueRow), "LAST: 110" + std::string(19, ' ') + "OI: 570");
    EXPECT_EQ(row_text(kit, g, kStatusRow), "M>enu A>verage S>mooth C>ursor N>ext");
    // The x axis and its period numbers.
    EXPECT_EQ(px(g.plot_left + 5, chart.layout().axis), kText);
    EXPECT_EQ(row_text(kit, g, kLabelRow),
              "0        10        20        30        40        50        60");
}

TEST_F(ChartDrawing, LineChartJoinsTheCloses) {
    fill_table(table, 70, 70);
    draw(request(6, 1, 100, 1));
    const PanelScale& s = chart.scale(1);
    const ModeGeometry& g = chart.geometry();
    for (int r = 1; r <= 70; ++r) {
        const int x = record_x(g, chart.ppp(), r);
        EXPECT_EQ(px(x, s.y(table.at(r, table.roles.close))), kPriceData) << r;
        // No bar: the high of the record is not drawn where the line does not pass.
        if (r > 1 && r % 20 != 0 && r % 20 != 1) {
            EXPECT_EQ(px(x, s.y(table.at(r, table.roles.high))), 0) << r;
        }
    }
    // The line is continuous between records 2 and 3 (closes 102, 103).
    const int x2 = record_x(g, chart.ppp(), 2);
    EXPECT_GT(count_colour(kit, x2 + 1, s.y(103), x2 + chart.ppp() - 1, s.y(102), kPriceData), 0);
}

TEST_F(ChartDrawing, VolumePanelTakesTheRestBelowThePrice) {
    fill_table(table, 70, 70);
    draw(request(6, 2, 70, 2, 2));
    ASSERT_TRUE(chart.two_panels());
    const Layout& l = chart.layout();
    const PanelScale& v = chart.scale(2);
    EXPECT_EQ(v.top, l.panel2_top);
    EXPECT_EQ(v.bottom, l.bottom);
    EXPECT_EQ(l.panel1_bottom, 227);
    EXPECT_EQ(l.panel2_top, 235);
    EXPECT_EQ(chart.scale(1).bottom, 227);
    // The biggest volume (record 70) is a bar from the panel bottom up to its value.
    const int x = record_x(chart.geometry(), chart.ppp(), 70);
    const int top = v.y(70000);
    EXPECT_GE(top, v.top);
    EXPECT_EQ(count_colour(kit, x, top, x, v.bottom, kVolumeData), v.bottom - top + 1);
    EXPECT_EQ(px(x, top - 1), 0);
    // A price panel only: no volume drawn anywhere below it.
    draw(request(6, 1, 100, 2, 2));
    EXPECT_FALSE(chart.two_panels());
    EXPECT_EQ(count_colour(kit, 0, 0, 639, 349, kVolumeData), 0);
}

TEST_F(ChartDrawing, OverlayDrawnTwiceInExclusiveOrLeavesTheChart) {
    fill_table(table, 70, 70);
    draw(request(6, 1, 100, 2));
    const std::vector<uint8_t> before = kit.pixels();
    for (int r = 1; r <= 70; ++r) table.at(r, kWorkColumn) = 105;
    table.stats[kWorkColumn].first_valid = 5;
    chart.xor_overlay(1, 5, 0, kFirstOverlay);
    const int y = chart.scale(1).y(105);
    const ModeGeometry& g = chart.geometry();
    // Where the price bars do not reach 105 the overlay's point shows its own colour.
    EXPECT_EQ(px(record_x(g, chart.ppp(), 20), y), kFirstOverlay);
    EXPECT_EQ(px(record_x(g, chart.ppp(), 4), y),
              before[static_cast<size_t>(y * 640 + record_x(g, chart.ppp(), 4))]);
    EXPECT_NE(kit.pixels(), before);
    chart.xor_overlay(1, 5, 0, kFirstOverlay);
    EXPECT_EQ(kit.pixels(), before);
}

TEST_F(ChartDrawing, DateMarksTwiceRestoreTheChart) {
    fill_table(table, 70, 70);
    draw(request(6, 1, 100, 2));
    const ModeGeometry& g = chart.geometry();
    const std::vector<uint8_t> before = kit.pixels();
    const std::string labels = row_text(kit, g, kLabelRow);
    ASSERT_TRUE(chart.toggle_date_marks());
    const int x = record_x(g, chart.ppp(), 32);  // 1 April
    EXPECT_EQ(px(x, chart.layout().top + 30), kText);
    EXPECT_EQ(row_text(kit, g, kLabelRow), "04" + std::string(28, ' ') + "05");
    ASSERT_TRUE(chart.toggle_date_marks());
    EXPECT_EQ(kit.pixels(), before);
    EXPECT_EQ(row_text(kit, g, kLabelRow), labels);
}

TEST_F(ChartDrawing, ModesPalettesAndMissingPrices) {
    // 560 periods asked in a narrow mode: drawn in mode 3 (two colours, one pixel per
    // period), everything in colour 1.
    fill_table(table, 560, 560);
    EXPECT_EQ(draw(request(2, 1, 100, 2)), 3);
    EXPECT_EQ(kit.width(), 640);
    EXPECT_EQ(kit.height(), 200);
    EXPECT_EQ(chart.ppp(), 1);
    EXPECT_EQ(chart.colour(kPriceData), 1);
    EXPECT_EQ(chart.colour(kBackground), 0);
    // The four-colour modes take the setting as the colour itself.
    palettes[kPriceData][1] = 3;
    fill_table(table, 70, 70);
    draw(request(1, 1, 100, 2));
    EXPECT_EQ(chart.colour(kPriceData), 3);
    // Sixteen colours: the palette is the mode's colour settings.
    palettes[kPriceData][8] = 14;
    draw(request(8, 1, 100, 2));
    EXPECT_EQ(kit.palette()[kPriceData], 14);
    // A window without prices: an empty chart with the command line.
    for (int r = 1; r <= 70; ++r) table.at(r, table.roles.close) = 0;
    table.compute_stats();
    draw(request(6, 1, 100, 2));
    EXPECT_FALSE(chart.has_price());
    EXPECT_EQ(count_colour(kit, 0, 0, 639, 349, kPriceData), 0);
    EXPECT_EQ(row_text(kit, chart.geometry(), kStatusRow), "M>enu A>verage S>mooth C>ursor N>ext");
}

TEST_F(ChartDrawing, InformationLines) {
    fill_table(table, 70, 70, 7);
    draw(request(6, 2, 70, 2));
    EXPECT_EQ(chart.information(1), "CLOSE: H,L,C =  119 100 110");
    EXPECT_EQ(chart.information(2), "VOL: H,L,C =  70000 1000 70000");
    EXPECT_EQ(chart.information(3), "Scale: Price [/1]  VOL: [/10000]");
    EXPECT_EQ(chart.information(4), "Open/Interest-  Min: 501  Max: 570");
    chart.overlay.periods = 10;
    chart.overlay.legend = " (1A10)";
    EXPECT_EQ(chart.information(4), "Averaging:  (1A10)");
}

}  // namespace
}  // namespace zq::chart::engine

namespace zq::chart::engine {
namespace {

TEST_F(ChartDrawing, EveryModeKeepsTheDataInsideItsPlotArea) {
    for (int mode = 1; mode <= 10; ++mode) {
        for (int periods : {70, 280, 560}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << periods);
            fill_table(table, periods, periods, 7);
            const int used = draw(request(mode, 2, 60, 2, 2, 1, 1));
            EXPECT_EQ(used, chart_mode(mode, periods));
            const ModeGeometry& g = chart.geometry();
            EXPECT_EQ(kit.height(), g.last_row + 1);
            ASSERT_TRUE(chart.two_panels());
            const PanelScale& p = chart.scale(1);
            const PanelScale& v = chart.scale(2);
            EXPECT_LT(p.bottom, v.top);
            EXPECT_EQ(v.bottom, chart.layout().bottom);
            // The price data of every record lies within its panel, left of the right axis.
            const int c = chart.colour(kPriceData);
            for (int r = 1; r <= table.n; r += 7) {
                const int x = record_x(g, chart.ppp(), r);
                EXPECT_GE(x, g.plot_left);
                EXPECT_LT(x, g.right_axis);
                EXPECT_GE(p.y(table.at(r, table.roles.high)), p.top);
                EXPECT_LE(p.y(table.at(r, table.roles.low)), p.bottom);
                if (c != chart.colour(kText)) {
                    EXPECT_EQ(kit.pixel(x, p.y(table.at(r, table.roles.high))), c) << r;
                }
            }
            EXPECT_EQ(row_text(kit, g, kStatusRow), "M>enu A>verage S>mooth C>ursor N>ext");
        }
    }
}

TEST_F(ChartDrawing, HerculesTextsSitFiveColumnsRight) {
    fill_table(table, 70, 70);
    draw(request(9, 1, 100, 2));
    const ModeGeometry& g = chart.geometry();
    EXPECT_EQ(g.text_offset(), 5);
    // "QUOR Plot Program" (17): column (80 - 16) / 2 + 5 = 37, x = 36 * 8 + 1.
    bool found = false;
    for (const auto& m : kit.text_marks()) found |= m.y == 0 && m.x == 36 * 8 + 1 && m.ch == 'Q';
    EXPECT_TRUE(found);
    // The last date at column 39 * 2 + 2 - 6 + 5 = 79.
    EXPECT_EQ(row_text(kit, g, 2).substr(row_text(kit, g, 2).size() - 6), "920509");
}

TEST_F(ChartDrawing, LogarithmicScaleAndGrid) {
    fill_table(table, 70, 70);
    ChartRequest r = request(6, 1, 100, 1, 2, 1);
    r.grid = true;
    draw(r);
    const PanelScale& s = chart.scale(1);
    ASSERT_TRUE(s.log);
    const ModeGeometry& g = chart.geometry();
    for (int rec = 1; rec <= 70; ++rec) {
        const float close = table.at(rec, table.roles.close);
        EXPECT_EQ(px(record_x(g, chart.ppp(), rec), s.y(close)), kPriceData) << rec;
    }
    // Dotted grid lines at the labelled ticks after the first: one pixel every g rows.
    const int x = g.plot_left + 10 * chart.ppp();
    const int a = chart.layout().axis;
    EXPECT_EQ(px(x, a - 3), kText);
    EXPECT_EQ(px(x, a - 3 - s.grid), kText);
    EXPECT_EQ(px(x, a - 4), 0);
    EXPECT_EQ(px(g.plot_left, a - 3), 0);  // not at the first
}

}  // namespace
}  // namespace zq::chart::engine
