/*
 * Checks how strategy parameters and optimisation ranges are read from and written back to lists
 * of ten numbers, where a value's position alone decides its meaning, so reordering would misread
 * saved lists.
 */
#include "chart/studies/strategy_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace zq::chart::studies {
namespace {

TEST(StrategyFiles, ParametersFileLinesAndSparesRoundTrip) {
    const std::vector<float> lines{1, 1, 3, 5, 400, 1, 0, 7, 8, 9};
    const StrategySettings s = strategy_settings_from(lines);
    EXPECT_EQ(s.parameters, (StrategyParameters{1, 1, 3, 5, 400, 1, 0}));
    EXPECT_EQ(s.spare, (std::array<float, 3>{7, 8, 9}));
    EXPECT_EQ(lines_of(s), lines);
}

// Each group takes three lines, low, high and increment: the double strategy's two groups fill the
// first six, the single strategy's group the next three.
TEST(StrategyFiles, RangesFileHoldsDoubleThenSingleThenSpare) {
    const std::vector<float> lines{2, 10, 2, 20, 50, 5, 3, 30, 3, 42};
    const RangeSettings s = range_settings_from(lines);
    EXPECT_EQ(s.double_short().low, 2);
    EXPECT_EQ(s.double_long().high, 50);
    EXPECT_EQ(s.double_long().increment, 5);
    EXPECT_EQ(s.single_short().low, 3);
    EXPECT_EQ(s.single_short().high, 30);
    EXPECT_EQ(s.spare, 42);
    EXPECT_EQ(lines_of(s), lines);
}

TEST(StrategyFiles, ShortFilesFillWithZeroAndExtraLinesAreNotKept) {
    const StrategySettings s = strategy_settings_from(std::vector<float>{1, 0, 2});
    EXPECT_EQ(s.parameters, (StrategyParameters{1, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(lines_of(s).size(), 10U);
    // Twelve lines go in and ten come back, while an empty list still yields ten zeros.
    const RangeSettings r = range_settings_from(std::vector<float>(12, 4.0F));
    EXPECT_EQ(lines_of(r), std::vector<float>(10, 4.0F));
    EXPECT_EQ(lines_of(range_settings_from({})), std::vector<float>(10, 0.0F));
}

}  // namespace
}  // namespace zq::chart::studies
