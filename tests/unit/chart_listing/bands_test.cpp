// Bands around the last overlay: the rules of the band keys and entries, percentage and
// Bollinger values worked out by hand, the deviation in single precision, a zero price,
// and the limits of the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chart/listing/bands.h"
#include "chart/studies/averages.h"
#include "listing_fixture.h"
#include "platform/error.h"

namespace zq::chart::listing {
namespace {

using testing::closes;

// A default overlay, with no periods set, counts as no overlay and refuses both band types. An
// average takes both types, while a smoothing takes percentage bands only. The prompts are
// compared whole, down to the trailing blank after the colon.
TEST(BandRules, WordsPromptsAndWhichOverlayTakesWhichBand) {
    EXPECT_EQ(band_prompt(BandType::kPercent), "Enter Trading Bands Value (0-50%): ");
    EXPECT_EQ(band_prompt(BandType::kBollinger), "Enter Bollinger Bands Value (0-50 Sigma): ");

    // The average gets nothing but its periods, so the default kind has to be the one that accepts
    // Bollinger bands. The smoothing is a copy of it that differs in kind alone, which leaves the
    // kind as the only possible reason for its refusal.
    studies::OverlayState none;
    studies::OverlayState average;
    average.periods = 10;
    studies::OverlayState smoothing = average;
    smoothing.kind = studies::OverlayKind::kSmoothing;
    struct Case {
        const studies::OverlayState* overlay;
        BandType type;
        bool accepted;
    };
    const Case cases[] = {
        {&none, BandType::kPercent, false},     {&none, BandType::kBollinger, false},
        {&average, BandType::kPercent, true},   {&average, BandType::kBollinger, true},
        {&smoothing, BandType::kPercent, true}, {&smoothing, BandType::kBollinger, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(band_key_accepted(c.type, *c.overlay), c.accepted)
            << "periods " << c.overlay->periods << " kind " << static_cast<int>(c.overlay->kind)
            << " type " << static_cast<int>(c.type);
    }
}

TEST(BandRules, EntriesKeepTwoDecimalsInSinglePrecisionWithinZeroToFifty) {
    struct Case {
        double entry;
        bool accepted;
        float value;
    };
    // The range is tested on the entry, not on the kept value: 0 is refused, but 0.004 is accepted
    // although two decimals leave 0.00 of it. An accepted entry can therefore give a band value of
    // zero. 50 is still allowed and 50.01 is not. The result is a hundredth of the entry, so 2.55
    // becomes 0.0255.
    const Case cases[] = {
        {3, true, 0.03F},      {50, true, 0.5F},    {50.01, false, 0},
        {0, false, 0},         {-1, false, 0},      {2.555, true, 0.0255F},
        {2.55, true, 0.0255F}, {0.004, true, 0.0F}, {0.01, true, 0.0001F},
    };
    for (const Case& c : cases) {
        const auto v = band_value(c.entry);
        ASSERT_EQ(v.has_value(), c.accepted) << c.entry;
        // A refused entry holds no value, so the zeros in those rows are placeholders that are not
        // compared.
        if (v) {
            EXPECT_FLOAT_EQ(*v, c.value) << c.entry;
        }
    }
}

// Three-period averages of these closes exist from record 3 on, which gives four points for six
// records. At record 3 the average is 12, so the bands are 12.36 and 11.64.
TEST(Bands, PercentBandsAreTheOverlayTimesOnePlusAndMinusTheValue) {
    auto t = closes({10, 12, 14, 10, 11, 13});
    const int e = studies::moving_average(*t, 2, kWorkColumn, 3);
    // The request holds the band type, the value as a fraction, the price column, the first record
    // and the periods, in that order.
    const BandSeries s = compute_bands(*t, {BandType::kPercent, *band_value(3), 2, e, 3});
    ASSERT_EQ(s.points.size(), 4U);
    for (const BandPoint& p : s.points) {
        const float overlay = t->at(p.record, kWorkColumn);
        EXPECT_TRUE(p.valid);
        EXPECT_FLOAT_EQ(p.upper, overlay * 1.03F) << p.record;
        EXPECT_FLOAT_EQ(p.lower, overlay * 0.97F) << p.record;
    }
    EXPECT_EQ(s.points.front().record, 3);
    EXPECT_EQ(s.points.back().record, 6);
}

// The smoothing is valid from record 1, although it has three periods. Percentage bands need no
// window of earlier closes, so a first record below the period count is no error here, as it would
// be for Bollinger bands. The second smoothed value is 15, halfway from 10 to 20, and its lower
// band is 13.5.
TEST(Bands, PercentBandsGoAroundASmoothingFromItsFirstRecord) {
    auto t = closes({10, 20, 30});
    const int e = studies::smooth(*t, 2, kWorkColumn, 3);
    const BandSeries s = compute_bands(*t, {BandType::kPercent, 0.1F, 2, e, 3});
    ASSERT_EQ(s.points.size(), 3U);
    EXPECT_FLOAT_EQ(s.points[0].upper, 11);  // the smoothing starts at the close itself
    EXPECT_FLOAT_EQ(s.points[1].lower, 15 * 0.9F);
}

TEST(Bands, BollingerBandsByHandWithTheFirstPointOverTheClose) {
    // A 2-period average of 10 12 14 10: 11, 13, 12 from record 2.
    auto t = closes({10, 12, 14, 10});
    const int e = studies::moving_average(*t, 2, kWorkColumn, 2);
    ASSERT_EQ(e, 2);
    // An entry of 2 is passed on as 0.02, yet the bands lie two sigma away, so the Bollinger
    // calculation has to scale the fraction back up by 100.
    const BandSeries s = compute_bands(*t, {BandType::kBollinger, *band_value(2), 2, e, 2});
    EXPECT_FLOAT_EQ(s.first_mean, 11);
    EXPECT_FLOAT_EQ(s.first_sigma, std::sqrt(2.0F));
    ASSERT_EQ(s.points.size(), 3U);
    const float root2 = std::sqrt(2.0F);
    // Sigma divides by periods minus one. For 10 and 12 the squared deviations add up to 2, giving
    // the root of 2; for 14 and 10 they add up to 8, giving twice that. The distance at record 2
    // is 11 / 12 * 2 * 1.4142, about 2.59, instead of 2.83.
    struct Expected {
        int record;
        float upper, lower, mean, sigma;
    };
    // Record 2 divides by the close there (12), not by the average (11).
    const Expected want[] = {
        {2, 11 + 11.0F / 12 * 2 * root2, 11 - 11.0F / 12 * 2 * root2, 11, root2},
        {3, 13 + 2 * root2, 13 - 2 * root2, 13, root2},
        {4, 12 + 4 * root2, 12 - 4 * root2, 12, 2 * root2},
    };
    for (size_t i = 0; i < 3; ++i) {
        const BandPoint& p = s.points[i];
        SCOPED_TRACE(p.record);
        EXPECT_EQ(p.record, want[i].record);
        EXPECT_NEAR(p.upper, want[i].upper, 1e-4);
        EXPECT_NEAR(p.lower, want[i].lower, 1e-4);
        EXPECT_NEAR(p.mean, want[i].mean, 1e-5);
        EXPECT_NEAR(p.sigma, want[i].sigma, 1e-5);
    }
    // Positive figures keep a blank in front, and sigma is shown with seven significant digits.
    // The spacing is part of the expected text.
    EXPECT_EQ(first_window_text(s), "1st Mean:  11 1st Sigma:  1.414214");
    EXPECT_EQ(point_text(s.points[1]), " 3    Mean:  13   Sigma:  1.414214");
}

// Here the request comes from band_request, which is given the table and the overlay instead of a
// first record. The 21 points are records 20 to 40, the ones with a full window of twenty closes.
TEST(Bands, TwentyPeriodBollingerBandsLieTwoSigmaOfTheLastTwentyCloses) {
    std::vector<float> c;
    for (int r = 1; r <= 40; ++r) c.push_back(static_cast<float>(50 + (r * 7) % 11));
    auto t = closes(c);
    const int e = studies::moving_average(*t, 2, kWorkColumn, 20);
    ASSERT_EQ(t->stats[kWorkColumn].first_valid, e);
    studies::OverlayState overlay;
    overlay.periods = 20;
    const BandState state{*band_value(2), BandType::kBollinger, BandType::kPercent};
    const BandSeries s =
        compute_bands(*t, band_request(state, state.type, overlay, *t, t->roles.close));
    ASSERT_EQ(s.points.size(), 21U);
    // An independent reference in double precision, with the mean taken first and the deviations
    // second. Record k is c[k - 1], and r must be at least 20 or the index would fall before the
    // vector.
    auto window_sigma = [&](int r) {
        double sum = 0, sq = 0;
        for (int k = r - 19; k <= r; ++k) sum += c[static_cast<size_t>(k - 1)];
        const double mean = sum / 20;
        for (int k = r - 19; k <= r; ++k) sq += std::pow(c[static_cast<size_t>(k - 1)] - mean, 2);
        return std::sqrt(sq / 19);
    };
    for (const BandPoint& p : s.points) {
        SCOPED_TRACE(p.record);
        const double avg = t->at(p.record, kWorkColumn);
        const double sigma = window_sigma(p.record);
        // The first point scales two sigma by average over close: 55.3 / 58 at record 20, about
        // 0.95 of the usual distance.
        const double distance =
            p.record == e ? avg * 2 * sigma / c[static_cast<size_t>(e - 1)] : 2 * sigma;
        EXPECT_NEAR(p.upper, avg + distance, 1e-3);
        EXPECT_NEAR(p.lower, avg - distance, 1e-3);
    }
}

TEST(Bands, BollingerDeviationIsTakenInSinglePrecision) {
    // Prices near 10000 with a small spread: the sum of squares (about 2e9) keeps only
    // a few bits of the spread in a single, so the deviation is not the exact one.
    std::vector<float> c;
    // The closes cycle through 10001, 10002 and 10000. The squared deviations of the first twenty
    // add up to only 12.95, while neighbouring singles near 2e9 are 128 apart.
    for (int r = 1; r <= 24; ++r) c.push_back(static_cast<float>(10000 + r % 3));
    auto t = closes(c);
    const int e = studies::moving_average(*t, 2, kWorkColumn, 20);
    const BandSeries s = compute_bands(*t, {BandType::kBollinger, 0.01F, 2, e, 20});

    // The expected figures are built with running sums in single precision because sigma is
    // compared for exact equality. Widening a variable or regrouping a sum here can change the
    // last bits and fail the test.
    float sum = 0, sq = 0;
    for (int r = 1; r <= 20; ++r) {
        sum += c[static_cast<size_t>(r - 1)];
        sq += c[static_cast<size_t>(r - 1)] * c[static_cast<size_t>(r - 1)];
    }
    const float m1 = sum / 20.0F;
    // The absolute value keeps the root real when rounding makes the difference negative. The
    // first window multiplies 20 * mean * mean, while the later one below multiplies mean * mean *
    // 20; the two orders can round differently, so they are not interchangeable.
    const float want_first = std::sqrt(std::fabs((sq - 20.0F * m1 * m1) / 19.0F));
    EXPECT_EQ(s.first_sigma, want_first);

    // One slide on from the first window, the running sums lose further bits.
    sum = sum - c[0] + c[20];
    sq = sq - c[0] * c[0] + c[20] * c[20];
    const float m2 = sum / 20.0F;
    const float want_second = std::sqrt(std::fabs((sq - m2 * m2 * 20.0F) / 19.0F));
    ASSERT_GE(s.points.size(), 2U);
    EXPECT_EQ(s.points[1].sigma, want_second);

    double exact_sum = 0, exact_sq = 0;
    for (int r = 1; r <= 20; ++r) exact_sum += c[static_cast<size_t>(r - 1)];
    for (int r = 1; r <= 20; ++r)
        exact_sq += std::pow(c[static_cast<size_t>(r - 1)] - exact_sum / 20, 2);
    // The exact deviation is about 0.83, and the single-precision one must miss it by more than
    // 0.1.
    EXPECT_GT(std::fabs(s.first_sigma - std::sqrt(exact_sq / 19)), 0.1)
        << "the deviation was taken in double precision";
}

TEST(Bands, AZeroPriceLeavesItsPointOutInsteadOfAnInfiniteBand) {
    // Average of 0 0 5 5 over 2: 0 at record 2 (over a close of 0), 2.5, 5.
    auto t = closes({0, 0, 5, 5});
    const int e = studies::moving_average(*t, 2, kWorkColumn, 2);
    const BandSeries s = compute_bands(*t, {BandType::kBollinger, 0.02F, 2, e, 2});
    ASSERT_EQ(s.points.size(), 3U);
    // The point stays in the series, marked invalid and with finite figures, so the count is still
    // three and later points keep their positions.
    EXPECT_FALSE(s.points[0].valid);
    EXPECT_TRUE(s.points[1].valid);
    EXPECT_TRUE(s.points[2].valid);
    for (const BandPoint& p : s.points) {
        EXPECT_TRUE(std::isfinite(p.upper) && std::isfinite(p.lower)) << p.record;
    }
    EXPECT_FLOAT_EQ(s.points[2].upper, 5);  // no spread in 5 5

    // A close so small that the first point's factor overflows a single.
    auto tiny = closes({10, 1e-37F, 4});
    // The average at record 2 is 5 and sigma about 7.07. Fifty sigma times 5 / 1e-37 is near
    // 1.8e40, beyond the largest single of about 3.4e38. Record 3 does not divide by a close, so
    // it stays valid.
    const int e2 = studies::moving_average(*tiny, 2, kWorkColumn, 2);
    const BandSeries t2 = compute_bands(*tiny, {BandType::kBollinger, 0.5F, 2, e2, 2});
    ASSERT_EQ(t2.points.size(), 2U);
    EXPECT_FALSE(t2.points[0].valid);
    EXPECT_TRUE(std::isfinite(t2.points[0].upper));
    EXPECT_TRUE(t2.points[1].valid);
}

TEST(Bands, RequestsOutsideTheTableAreErrorFiveAndAFirstRecordPastTheDataGivesNothing) {
    auto t = closes({10, 12, 14, 10});
    struct Case {
        BandRequest request;
        const char* what;
    };
    // Each row breaks one rule. In the last, three periods ending at record 2 would need a record
    // 0; that limit concerns the Bollinger window.
    const Case bad[] = {
        {{BandType::kPercent, 0.01F, 2, 2, 1}, "one period"},
        {{BandType::kPercent, 0.01F, 2, 0, 2}, "record 0"},
        {{BandType::kPercent, 0.01F, 10, 2, 2}, "column 10"},
        {{BandType::kBollinger, 0.01F, 2, 2, 3}, "window before record 1"},
    };
    for (const Case& c : bad) {
        try {
            compute_bands(*t, c.request);
            // Reached only when the call did not throw, so a request that is wrongly accepted
            // fails under its own name.
            ADD_FAILURE() << c.what;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 5) << c.what;
        }
    }
    // A first record of 5 in a table of four is not an error: the result is simply empty.
    EXPECT_TRUE(compute_bands(*t, {BandType::kBollinger, 0.01F, 2, 5, 2}).points.empty());
}

TEST(Bands, PointsStayFiveRowsInsideThePlotArea) {
    struct Case {
        int y, top, axis, upper, lower;
    };
    // Each clamp guards one side only. With top 20 and axis 172 the limits are 25 and 167: an
    // upper point at 400 and a lower point at 10 stay where they are, outside the area.
    const Case cases[] = {
        {10, 20, 172, 25, 10},    {25, 20, 172, 25, 25},    {100, 20, 172, 100, 100},
        {170, 20, 172, 170, 167}, {400, 20, 172, 400, 167},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clamp_upper_y(c.y, c.top), c.upper) << c.y;
        EXPECT_EQ(clamp_lower_y(c.y, c.axis), c.lower) << c.y;
    }
}

}  // namespace
}  // namespace zq::chart::listing
