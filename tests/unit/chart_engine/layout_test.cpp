#include "chart/engine/layout.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine_fixture.h"

namespace zq::chart::engine {
namespace {

using testing::fill_table;

TEST(ChartLayout, PixelsPerPeriodAndRecordPlaces) {
    struct Case {
        int mode, periods, ppp, first_x, last_x;
    };
    const Case cases[] = {
        {5, 70, 8, 80, 632},    // 560 / 70
        {6, 140, 4, 76, 632},   // 560 / 140
        {1, 70, 4, 42, 318},    // narrow: 280 / 70
        {9, 280, 2, 114, 672},  // Hercules
        {10, 560, 1, 69, 628},  // 480 / 560 = .857 -> 1
    };
    for (const Case& c : cases) {
        const ModeGeometry& g = geometry_of(c.mode);
        const int ppp = pixels_per_period(g, c.periods);
        EXPECT_EQ(ppp, c.ppp) << "mode " << c.mode;
        EXPECT_EQ(record_x(g, ppp, 1), c.first_x) << "mode " << c.mode;
        EXPECT_EQ(record_x(g, ppp, c.periods), c.last_x) << "mode " << c.mode;
    }
}

TEST(ChartLayout, NarrowModesGiveWayToModeThreeAbove280Periods) {
    EXPECT_EQ(chart_mode(2, 560), 3);
    EXPECT_EQ(chart_mode(4, 281), 3);
    EXPECT_EQ(chart_mode(1, 280), 1);
    EXPECT_EQ(chart_mode(6, 560), 6);
    EXPECT_EQ(pixels_per_period(geometry_of(chart_mode(2, 560)), 560), 1);
}

TEST(ChartLayout, PanelsSplitThePlotAreaByThePriceHeight) {
    // Mode 6: P = 349 - 29 = 320, A = 322; H0 = 299 * 70 / 100 = 209.3.
    const Layout two = vertical_layout(geometry_of(6), 70, true);
    EXPECT_EQ(two.bottom, 320);
    EXPECT_EQ(two.axis, 322);
    EXPECT_EQ(two.panel1_top, 21);
    EXPECT_EQ(two.panel1_bottom, 227);
    EXPECT_EQ(two.panel2_top, 235);
    const Layout one = vertical_layout(geometry_of(3), 100, false);
    EXPECT_EQ(one.bottom, 170);
    EXPECT_EQ(one.panel1_bottom, 167);
    EXPECT_EQ(one.panel2_top, 0);
}

TEST(ChartLayout, ScaleUnitsGridAndLabelSteps) {
    struct Case {
        int panel, hp;
        float min, max;
        bool bars;
        float unit;
        long lo, nu;
        int grid, step;
    };
    const Case cases[] = {
        // 80..120 on 146 pixels: 41 units, g = 3, labels every 8 units.
        {1, 146, 80, 120, false, 1, 80, 41, 3, 8},
        // .5 ... .9: too few units, so tenths.
        {1, 146, 0.5f, 0.9f, false, 0.1f, 5, 5, 24, 1},
        // Volume 5000 ... 90000 as bars: ten-thousands from 0.
        {2, 100, 5000, 90000, true, 10000, 0, 10, 8, 3},
        // Tenths on a tall panel: grid 48, a label every unit.
        {1, 300, 0.1f, 0.2f, false, 0.1f, 1, 2, 48, 1},
        // The volume panel never takes 48: 24.
        {2, 300, 10, 13, false, 1, 10, 4, 24, 1},
        // g = 18 snaps to 16 with labels every 2 units.
        {1, 180, 10, 19, false, 1, 10, 10, 16, 2},
    };
    for (const Case& c : cases) {
        const PanelScale s = choose_scale(c.panel, 21, 21 + c.hp, c.min, c.max, c.bars, false);
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " on " << c.hp);
        EXPECT_FLOAT_EQ(s.unit, c.unit);
        EXPECT_EQ(s.lo, c.lo);
        EXPECT_EQ(s.nu, c.nu);
        EXPECT_EQ(s.grid, c.grid);
        EXPECT_EQ(s.label_step, c.step);
    }
}

TEST(ChartLayout, ScaleMapsEndsToPanelAndLogNeedsAPositiveLowestUnit) {
    const PanelScale s = choose_scale(1, 21, 167, 80, 120, false, false);
    EXPECT_EQ(s.y_of_units(80), 167);  // lowest unit on the bottom
    EXPECT_GE(s.y(120), 21);           // the top stays in the panel
    EXPECT_EQ(s.y(100), static_cast<int>(167 - 20 * 146.0f / 41 + 0.5f));
    const PanelScale lg = choose_scale(1, 21, 167, 80, 120, false, true);
    EXPECT_TRUE(lg.log);
    EXPECT_EQ(lg.y(80), 167);
    EXPECT_EQ(lg.y(80 + 41), 21);  // NU + lo at the top
    // Values far off the panel map to far rows, never an overflow.
    EXPECT_EQ(s.y(1.0e30f), -1000000);
    EXPECT_EQ(s.y(-1.0e30f), 1000000);
    EXPECT_EQ(s.y(std::numeric_limits<float>::quiet_NaN()), -1000000);
    // Below 1 a log scale cannot work: the panel stays linear.
    EXPECT_FALSE(choose_scale(1, 21, 167, -5, 20, false, true).log);
}

TEST(ChartLayout, ShortAndMillionForms) {
    struct Case {
        float v;
        const char* million;
        const char* short_form;
    };
    const Case cases[] = {
        {1234567, " 1.23M", " 1.23M"},
        {105.257f, " 105.257", " 105.26"},     // " 105" is 4 long: 2 places
        {12.34567f, " 12.34567", " 12.346"},   // 3 places
        {12345.67f, " 12345.67", " 12345.7"},  // 1 place
        {1.23456f, " 1.23456", " 1.2346"},     // 4 places
        {123456.7f, " 123456.7", " 123456.7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(million_form(c.v), c.million) << c.v;
        EXPECT_EQ(short_form(c.v), c.short_form) << c.v;
    }
}

TEST(ChartLayout, DateMarksByPeriodicity) {
    RecordTable t;
    const ModeGeometry& g = geometry_of(6);
    // 70 days from 1 March 1992: a mark at 1 April (record 32) and 1 May (record 62).
    fill_table(t, 70, 70);
    ASSERT_EQ(t.periodicity, Periodicity::kDaily);
    const int ppp = pixels_per_period(g, 70);
    auto marks = date_marks(t, g, ppp);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].record, 32);
    EXPECT_EQ(marks[0].label, "04");
    EXPECT_EQ(marks[0].x, record_x(g, ppp, 32));
    EXPECT_EQ(marks[0].col, marks[0].x / 8);
    EXPECT_FALSE(marks[0].year);
    EXPECT_EQ(marks[1].label, "05");

    // Daily data over 560 periods marks quarters only (months 1, 4, 7, 10), with the
    // year change labelled by the year and drawn twice.
    fill_table(t, 560, 560);
    marks = date_marks(t, g, pixels_per_period(g, 560));
    std::vector<std::string> labels;
    for (const auto& m : marks) labels.push_back(m.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"04", "07", "10", "93", "04", "07"}));
    EXPECT_TRUE(marks[3].year);

    t.periodicity = Periodicity::kLonger;
    EXPECT_TRUE(date_marks(t, g, 1).empty());
}

}  // namespace
}  // namespace zq::chart::engine
