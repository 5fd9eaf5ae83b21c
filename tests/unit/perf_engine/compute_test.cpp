// The arithmetic of a run over hand-made price windows, with values worked out by hand.
#include "perf/engine/compute.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zq::perf {
namespace {

// Positions in a window count from 1, so closes[0] goes to close[1]. Missing volumes become 0, and
// p is the number of closes. The dates are real calendar days for up to 31 closes.
PriceWindow window_of(const std::vector<float>& closes, const std::vector<float>& volumes = {}) {
    PriceWindow w;
    w.p = static_cast<int>(closes.size());
    for (size_t j = 0; j < closes.size(); ++j) {
        w.close[j + 1] = closes[j];
        w.volume[j + 1] = j < volumes.size() ? volumes[j] : 0.0F;
        w.date[j + 1] = static_cast<float>(920101 + j);
    }
    return w;
}

// With L as the longer average, the result is the larger of 2 * L and L + c. For 10, 20, 5 that is
// 40 against 25; for 20, 10, 30 it is 40 against 50.
TEST(PeriodsRequired, LongerAverageTwiceOrPlusThePerformancePeriod) {
    struct Case {
        int a, b, c, p;
    } cases[] = {
        {10, 20, 5, 40}, {20, 10, 30, 50}, {5, 5, 5, 10}, {1, 1, 1, 2}, {800, 800, 800, 1600},
    };
    for (const Case& k : cases) {
        const RunParams params{k.a, k.b, k.c, AverageType::kArithmetic};
        EXPECT_EQ(params.periods_required(), k.p) << k.a << " " << k.b << " " << k.c;
    }
}

TEST(CloseAndVolumeFields, FollowTheFieldCount) {
    // f: close field, volume field (0: none).
    const int expected[][3] = {{2, 2, 0}, {3, 2, 3}, {4, 4, 0}, {5, 4, 5}, {6, 4, 5}, {7, 5, 6}};
    for (const auto& e : expected) {
        EXPECT_EQ(close_field(e[0]), e[1]) << "f=" << e[0];
        EXPECT_EQ(volume_field(e[0]), e[2]) << "f=" << e[0];
    }
}

TEST(MovingAverage, ArithmeticLeavesTheFirstPositionsEmptyAndRunsOn) {
    const PriceWindow w = window_of({2, 4, 6, 8, 10, 12});
    Series out;
    // The fill of -1 shows that positions 1 and 2 are really set to 0 and not just left alone.
    // Position 3 is (2 + 4 + 6) / 3 = 4.
    out.fill(-1);
    moving_average(w, 3, AverageType::kArithmetic, out);
    const float expected[] = {0, 0, 4, 6, 8, 10};
    for (int j = 1; j <= 6; ++j) EXPECT_FLOAT_EQ(out[static_cast<size_t>(j)], expected[j - 1]) << j;
}

TEST(MovingAverage, ExponentialStartsAtTheFirstClose) {
    const PriceWindow w = window_of({2, 4, 6, 8});
    Series out;
    // Alpha is 2 / (3 + 1). Each value moves half way to the new close: 2, then 2 + (4 - 2) / 2 =
    // 3, then 3 + (6 - 3) / 2 = 4.5.
    moving_average(w, 3, AverageType::kExponential, out);  // alpha 0.5
    const float expected[] = {2, 3, 4.5F, 6.25F};
    for (int j = 1; j <= 4; ++j) EXPECT_FLOAT_EQ(out[static_cast<size_t>(j)], expected[j - 1]) << j;

    // Period 1 follows the closes exactly, position 1 included, for both types.
    const PriceWindow odd = window_of({3.3F, 7.1F, 0.2F, 5});
    // Compared exactly, because values such as 3.3 have no exact binary form and adding and
    // subtracting them in a running sum could leave a small remainder.
    for (AverageType type : {AverageType::kExponential, AverageType::kArithmetic}) {
        moving_average(odd, 1, type, out);
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(out[static_cast<size_t>(j)], odd.close[static_cast<size_t>(j)]) << j;
    }
}

TEST(PriceItems, WorkedExample) {
    // A = 2, B = 3, C = 2: P = 6; the period is positions 5 and 6, "then" is position 4.
    const PriceWindow w = window_of({10, 11, 12, 11, 13, 12}, {100, 200, 300, 400, 500, 600});
    // P is the larger of 2 * 3 and 3 + 2. The first average is (13 + 12) / 2 now and (12 + 11) / 2
    // at position 4; the second then is (11 + 12 + 11) / 3.
    const RunParams params{2, 3, 2, AverageType::kArithmetic};
    ResultRow row;
    Series scratch;
    price_items(w, params, row, scratch);
    EXPECT_FLOAT_EQ(row.item[kValueNow], 12);
    EXPECT_FLOAT_EQ(row.item[kValueThen], 11);
    EXPECT_FLOAT_EQ(row.item[kMa1Now], 12.5F);
    EXPECT_FLOAT_EQ(row.item[kMa1Then], 11.5F);
    EXPECT_FLOAT_EQ(row.item[kMa2Now], 12);
    EXPECT_FLOAT_EQ(row.item[kMa2Then], 34.0F / 3.0F);
    EXPECT_FLOAT_EQ(row.item[kAvgValue], 12.5F);
    EXPECT_FLOAT_EQ(row.item[kAvgVolume], 550);
    EXPECT_FLOAT_EQ(row.item[kObVolume], 500 - 600);  // up on 500, down on 600
    EXPECT_FLOAT_EQ(row.item[kRankValue], 9.1F);      // 12 / 11: 9.0909..%
}

TEST(PriceItems, UnchangedCloseAddsNoVolumeAndMissingVolumeIsZero) {
    // P is the larger of 2 * 1 and 1 + 2, so "then" is position 1 and the period is positions 2
    // and 3. The step from 5 to 5 adds nothing and the step to 6 adds its 90.
    const RunParams params{1, 1, 2, AverageType::kExponential};  // P = 3
    ResultRow row;
    Series scratch;
    price_items(window_of({5, 5, 6}, {70, 80, 90}), params, row, scratch);
    EXPECT_FLOAT_EQ(row.item[kObVolume], 90);
    price_items(window_of({5, 4, 6}), params, row, scratch);
    EXPECT_EQ(row.item[kAvgVolume], 0);
    EXPECT_EQ(row.item[kObVolume], 0);
}

// The base must be above zero, otherwise the change is 0. 99.96 is a fall of 0.04% and rounds to
// 0, while 99.94 falls 0.06% and gives -0.1. A change beyond the range of a float comes back as
// kBig / 10 and not as infinity.
TEST(PercentChange, RoundsToOneDecimalAndNeedsAPositiveBase) {
    constexpr float kBig = std::numeric_limits<float>::max();
    struct Case {
        float now, then, expected;
    } cases[] = {
        {110, 100, 10},
        {100, 100, 0},
        {90, 100, -10},
        {100.06F, 100, 0.1F},
        {99.96F, 100, 0},
        {99.94F, 100, -0.1F},
        {12, 11, 9.1F},
        {5, 0, 0},
        {5, -2, 0},
        {-5, 2, -350},
        {kBig, 1e-30F, kBig / 10},
    };
    for (const Case& k : cases)
        EXPECT_FLOAT_EQ(percent_change(k.now, k.then), k.expected) << k.now << " / " << k.then;
}

// The days between the dates are divided by the record count, and each limit belongs to the
// shorter period: 30 / 10 = 3 is still daily. A date with a zero month or day has no day number,
// so the result is unknown with an empty unit and abbreviation.
TEST(Periodicity, FromTheAverageDaysPerRecord) {
    // 920101 and 920131 are 30 days apart; 920101 and 930101 366.
    struct Case {
        float first, latest;
        int count;
        const char* name;
        const char* unit;
        const char* abbreviation;
    } cases[] = {
        {920101, 920131, 10, "Daily", "DAY", "DA"},     // 3 per record: not above 3
        {920101, 920131, 9, "Weekly", "WEEK", "WK"},    // 3.3
        {920101, 920131, 3, "Weekly", "WEEK", "WK"},    // 10: not above 10
        {920101, 920131, 2, "Monthly", "MONTH", "MO"},  // 15
        {920101, 930101, 8, "Monthly", "MONTH", "MO"},  // 45.75
        {920101, 930101, 7, "Yearly", "YEAR", "YR"},    // 52.3
        {920001, 930101, 7, "Unknown Periodicity", "", ""},
        {920101, 930100, 7, "Unknown Periodicity", "", ""},
    };
    for (const Case& k : cases) {
        const Periodicity p = periodicity_of(k.first, k.latest, k.count);
        EXPECT_EQ(p.name, k.name) << k.first << " " << k.latest << " " << k.count;
        EXPECT_EQ(p.unit, k.unit);
        EXPECT_EQ(p.abbreviation, k.abbreviation);
    }
}

TEST(PortfolioValue, LeadingNumberOfTheTextKeptInRange) {
    EXPECT_FLOAT_EQ(portfolio_value("12.5"), 12.5F);
    EXPECT_FLOAT_EQ(portfolio_value(" -3"), -3);
    EXPECT_EQ(portfolio_value(""), 0);
    EXPECT_EQ(portfolio_value("N/A"), 0);
    // 1E39 is above the largest float, about 3.4E38, so it is held at that limit; an infinity
    // would spread through later sums.
    EXPECT_EQ(portfolio_value("1E39"), std::numeric_limits<float>::max());
    EXPECT_EQ(portfolio_value("-1E39"), std::numeric_limits<float>::lowest());
}

}  // namespace
}  // namespace zq::perf
