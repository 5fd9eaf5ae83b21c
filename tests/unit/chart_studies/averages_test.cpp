#include "chart/studies/averages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/error.h"
#include "studies_fixture.h"

namespace zq::chart::studies {
namespace {

using testing::column_of;
using testing::table_of;

constexpr float k2p24 = 16777216.0F;  // 2^24: adding 1 to it is lost in single precision

struct AverageCase {
    const char* name;
    std::vector<float> source;  // records 1..n
    int start;
    int periods;
    std::vector<float> expected;  // records 1..n of the target
    int first_valid;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const AverageCase& c, std::ostream* os) {
    *os << c.name;
}

class MovingAverage : public ::testing::TestWithParam<AverageCase> {};

TEST_P(MovingAverage, FillsTargetAndFirstValidRecord) {
    const AverageCase& c = GetParam();
    const int n = static_cast<int>(c.source.size());
    std::vector<float> source(c.source.size() + 1, 0.0F);
    std::copy(c.source.begin(), c.source.end(), source.begin() + 1);
    std::vector<float> target(source.size(), 99.0F);

    EXPECT_EQ(moving_average(source, target, n, c.start, c.periods), c.first_valid);
    EXPECT_EQ(target[0], 99.0F) << "record 0 is not part of the series";
    const std::vector<float> got(target.begin() + 1, target.end());
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovingAverage,
    ::testing::Values(
        AverageCase{"OnePeriodIsTheSeries", {1, 2, 3, 4, 5}, 1, 1, {1, 2, 3, 4, 5}, 1},
        AverageCase{
            "TwoPeriodsStartAtSecondRecord", {1, 2, 3, 4, 5}, 1, 2, {0, 1.5, 2.5, 3.5, 4.5}, 2},
        AverageCase{"AllRecordsGiveOnePointAtTheLast", {1, 2, 3, 4, 5}, 1, 5, {0, 0, 0, 0, 3}, 5},
        AverageCase{"LongerThanTheDataGivesNoPoint", {1, 2, 3, 4, 5}, 1, 6, {0, 0, 0, 0, 0}, 6},
        AverageCase{"FromALaterFirstValidRecord", {7, 7, 3, 4, 5}, 3, 2, {0, 0, 0, 3.5, 4.5}, 4},
        // The running sum is never re-added: 2^24 + 1 rounds to 2^24, so once 2^24 has
        // left the window the sum holds 1 where a fresh sum of the window holds 2.
        AverageCase{
            "RunningSumKeepsItsRounding", {k2p24, 1, 1, 1}, 1, 2, {0, 8388608, 0.5, 0.5}, 2},
        // The old value leaves before the new one enters: taking 2^24 in first would
        // lose the 1 beside it.
        AverageCase{"OldValueLeavesFirst", {1, k2p24, 1}, 1, 1, {1, k2p24, 1}, 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct SmoothCase {
    const char* name;
    std::vector<float> source;
    int start;
    int periods;
    std::vector<float> expected;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const SmoothCase& c, std::ostream* os) {
    *os << c.name;
}

class Smoothing : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(Smoothing, WeightsNewValueAgainstLastResult) {
    const SmoothCase& c = GetParam();
    const int n = static_cast<int>(c.source.size());
    std::vector<float> source(c.source.size() + 1, 0.0F);
    std::copy(c.source.begin(), c.source.end(), source.begin() + 1);
    std::vector<float> target(source.size(), 99.0F);

    EXPECT_EQ(smooth(source, target, n, c.start, c.periods), c.start);
    const std::vector<float> got(target.begin() + 1, target.end());
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Smoothing,
    ::testing::Values(
        // N = 3: a = 0.5, each value the mean of the new value and the last result.
        SmoothCase{"ThreePeriodsHalveTheStep", {2, 4, 6, 8}, 1, 3, {2, 3, 4.5, 6.25}},
        SmoothCase{"RecordsBeforeStartUntouched", {2, 4, 6, 8}, 2, 3, {99, 4, 5, 6.5}},
        SmoothCase{"OnePeriodCopies", {2, 4, 6}, 1, 1, {2, 4, 6}},
        SmoothCase{"StartOnLastRecord", {2, 4, 6}, 3, 5, {99, 99, 6}},
        // b is 1 - a in single precision (0.33333331), so 3 * b is just below 1.
        SmoothCase{"WeightOfOldIsOneMinusA", {3, 0}, 1, 2, {3, 0.99999994F}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(AveragesOnTable, ReadFromSourcesFirstValidRecordAndSetTargets) {
    auto table = table_of({10, 20, 30, 40, 50, 60});
    table->stats[2].first_valid = 3;

    EXPECT_EQ(moving_average(*table, 2, kWorkColumn, 2), 4);
    EXPECT_EQ(column_of(*table, kWorkColumn), (std::vector<float>{0, 0, 0, 35, 45, 55}));
    EXPECT_EQ(table->stats[kWorkColumn].first_valid, 4);

    EXPECT_EQ(smooth(*table, 2, 9, 3), 3);
    EXPECT_EQ(column_of(*table, 9), (std::vector<float>{0, 0, 30, 35, 42.5, 51.25}));
    EXPECT_EQ(table->stats[9].first_valid, 3);

    EXPECT_EQ(max_periods(*table, 2), 4);
    EXPECT_EQ(max_periods(*table, 3), 6) << "a column never loaded counts from record 1";
}

TEST(AveragesOnTable, ValuesAfterTheWindowAreNeitherReadNorWritten) {
    auto table = table_of({1, 2, 3});
    table->at(4, 2) = 1000;
    table->at(4, kWorkColumn) = -7;
    moving_average(*table, 2, kWorkColumn, 3);
    smooth(*table, 2, 8, 3);
    EXPECT_EQ(table->at(3, kWorkColumn), 2);
    EXPECT_EQ(table->at(4, kWorkColumn), -7);
    EXPECT_EQ(table->at(4, 8), 0);
    // Periods longer than the window do not reach the value after it either.
    moving_average(*table, 2, kWorkColumn, 4);
    EXPECT_EQ(column_of(*table, kWorkColumn), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(table->at(4, kWorkColumn), -7);
}

TEST(AveragesOnTable, RefusesWhatCannotBeComputed) {
    auto table = table_of({1, 2, 3});
    const auto code_of = [](auto&& call) {
        try {
            call();
        } catch (const Error& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(code_of([&] { moving_average(*table, 2, 2, 2); }), err::kIllegalFunctionCall);
    EXPECT_EQ(code_of([&] { moving_average(*table, 2, 0, 0); }), err::kIllegalFunctionCall);
    EXPECT_EQ(code_of([&] { smooth(*table, 2, 0, 0); }), err::kIllegalFunctionCall);
    EXPECT_EQ(code_of([&] { moving_average(*table, 2, 10, 2); }), err::kSubscriptOutOfRange);
    std::vector<float> short_series(3);
    EXPECT_EQ(code_of([&] { moving_average(short_series, short_series, 3, 1, 2); }),
              err::kSubscriptOutOfRange);
}

}  // namespace
}  // namespace zq::chart::studies
