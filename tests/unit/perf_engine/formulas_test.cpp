// Ratio items and ranking formulas over hand-made rows.
#include "perf/engine/formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zq::perf {
namespace {

// Checks the arithmetic behind the ratio items and the rankings against rows small enough to work
// out by hand. The ratio tests fill the value now and the portfolio items of a row, let
// compute_ratios write the derived items into the same row and read them back by item number. The
// ranking tests share a table of three rows, in which a ranking writes the rank value, label,
// limits, row order and rank numbers. kBig, the largest finite float, is what a result beyond the
// float range is expected to become.
constexpr float kBig = std::numeric_limits<float>::max();

TEST(FormulaValue, OperationsAndTheZeroDivisor) {
    using enum Operation;
    // The factor k counts for products and ratios: -2 x 3 x 100 = -600, while 2 - -3 with k = 100
    // stays 5. A zero divisor gives 0, even for 0 / 0, and 1e30 / 1e-30 ends at kBig.
    struct Case {
        Operation op;
        float a, b, k, expected;
    } cases[] = {
        {kSum, 2, 3, 1, 5},
        {kSum, -2, 3, 100, 1},  // no factor for a sum
        {kDifference, 2, 3, 1, -1},
        {kDifference, 2, -3, 100, 5},
        {kProduct, 2, 3, 1, 6},
        {kProduct, -2, 3, 100, -600},
        {kRatio, 6, 3, 1, 2},
        {kRatio, -6, 3, 100, -200},
        {kRatio, 1, 0, 100, 0},
        {kRatio, 0, 0, 1, 0},
        {kRatio, 1e30F, 1e-30F, 1, kBig},
        {kProduct, -3e38F, 3e38F, 1, -kBig},
        {kSum, kBig, kBig, 1, kBig},
        {kRatio, kBig, 0.5F, 100, kBig},
    };
    for (const Case& c : cases) {
        const float v = formula_value(c.a, c.b, c.op, c.k);
        // Needed beside the next check, because EXPECT_FLOAT_EQ allows a few units in the last
        // place and infinity lies one step above kBig.
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_FLOAT_EQ(v, c.expected) << static_cast<int>(c.op) << " " << c.a << " " << c.b;
    }
}

// The place in the list decides the item: the first value goes to kFirstPortfolioItem, the
// seventh, the earnings, six items later. Items past the end of the list keep their initial value.
ResultRow row_with(float value_now, std::initializer_list<float> portfolio) {
    ResultRow row;
    row.item[kValueNow] = value_now;
    int x = kFirstPortfolioItem;
    for (float v : portfolio) row.item[static_cast<size_t>(x++)] = v;
    return row;
}

TEST(Ratios, WorkedExample) {
    ResultTable table;
    // assets, liabilities, cash, debt, sales, dividend, earnings, total common, book value
    table.rows.push_back(row_with(40, {500, 200, 50, 100, 1000, 2, 5, 10, 25}));
    compute_ratios(table);
    // One value for each ratio item, in item order, since the loop below indexes this array up to
    // the last item. The first is 40 / 5 = 8, value now over earnings.
    const float expected[] = {
        8,    250, 400, 300, 350, 2.5F,  5,    200,
        20,   30,  5,   10,  25,  12.5F, 40,   100.0F * 100 / 350,
        50,   40,  160, 20,  75,  0.4F,  0.4F, 100.0F / 350,
        0.5F,
    };
    for (int x = kFirstRatioItem; x < kItemCount; ++x)
        EXPECT_FLOAT_EQ(table.at(1, x), expected[x - kFirstRatioItem])
            << x << " " << ratio_items()[static_cast<size_t>(x - kFirstRatioItem)].heading;
}

TEST(Ratios, EmptyPortfolioGivesZerosNotNaN) {
    ResultTable table;
    table.rows.push_back(row_with(0, {}));
    table.rows.push_back(row_with(25, {0, 0, 0, 0, 0, 1, 0}));  // no earnings
    compute_ratios(table);
    // An exact comparison with 0 also catches NaN, which equals nothing.
    for (int x = kFirstRatioItem; x < kItemCount; ++x) EXPECT_EQ(table.at(1, x), 0) << x;
    EXPECT_EQ(table.at(2, 28), 0);        // PE-RATIO
    EXPECT_FLOAT_EQ(table.at(2, 38), 4);  // DIV YIELD%
}

class RankingTest : public ::testing::Test {
  protected:
    // UP and DOWN differ in direction; DOWN has no earnings and ZERO no earlier value, so both
    // serve as zero divisors.
    void SetUp() override {
        table.headings[1] = "VALUE NOW";
        table.headings[2] = "VAL @-10";
        table.headings[16] = "EARNINGS";
        add("UP", 12, 10, 3);
        add("DOWN", 9, 10, 0);
        add("ZERO", 20, 0, 2);
    }
    void add(const char* name, float now, float then, float earnings) {
        ResultRow row;
        row.name = name;
        row.item[1] = now;
        row.item[2] = then;
        row.item[16] = earnings;
        row.rank = table.count() + 1;
        table.rows.push_back(row);
    }
    std::string order() const {
        std::string s;
        for (const ResultRow& r : table.rows) s += r.name + " ";
        return s;
    }
    float value_of(const std::string& name) const {
        for (const ResultRow& r : table.rows)
            if (r.name == name) return r.item[kRankValue];
        // NAN fails a comparison, so a misspelt row name cannot pass unnoticed.
        return NAN;
    }
    ResultTable table;
};

TEST_F(RankingTest, FormulasSetValuesLabelAndOrder) {
    // Choice 5 is the ratio times 100 less 100: UP gives 12 / 10 x 100 - 100 = 20. For ZERO the
    // ratio is 0, hence -100 and not 0.
    struct Case {
        int choice;
        float up, down, zero;
        const char* label;
        const char* order;
    } cases[] = {
        {1, 22, 19, 20, "THE SUM OF: VALUE NOW AND VAL @-10", "UP ZERO DOWN "},
        {2, 120, 90, 0, "PRODUCT OF: VALUE NOW AND VAL @-10", "UP DOWN ZERO "},
        {3, 2, -1, 20, "DIFFERENCE: VALUE NOW AND VAL @-10", "ZERO UP DOWN "},
        {4, 1.2F, 0.9F, 0, "RATIO OF: VALUE NOW AND VAL @-10", "UP DOWN ZERO "},
        {5, 20, -10, -100, "% CHANGE: VALUE NOW AND VAL @-10", "UP DOWN ZERO "},
        {6, 120, 90, 0, "% RELATIVE: VALUE NOW AND VAL @-10", "UP DOWN ZERO "},
    };
    for (const Case& c : cases) {
        rank_by_formula(table, 1, 2, c.choice);
        EXPECT_FLOAT_EQ(value_of("UP"), c.up) << c.choice;
        EXPECT_FLOAT_EQ(value_of("DOWN"), c.down) << c.choice;
        EXPECT_FLOAT_EQ(value_of("ZERO"), c.zero) << c.choice;
        EXPECT_EQ(table.ranking_label, c.label);
        EXPECT_EQ(order(), c.order) << c.choice;
        EXPECT_EQ(table.detail_a, 1);
        EXPECT_EQ(table.detail_b, 2);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(table.rows[static_cast<size_t>(i - 1)].rank, i);
    }
}

TEST_F(RankingTest, LimitsOfTheRankValueFollowTheRanking) {
    table.screen_limits.min[1] = 11;   // limits of other items stay
    rank_by_formula(table, 1, 16, 5);  // no earnings on DOWN: 0 - 100
    EXPECT_FLOAT_EQ(value_of("DOWN"), -100);
    EXPECT_FLOAT_EQ(table.global_limits.min[0], -100);
    // The largest value comes from ZERO: 20 / 2 x 100 - 100 = 900.
    EXPECT_FLOAT_EQ(table.global_limits.max[0], 900);
    EXPECT_FLOAT_EQ(table.screen_limits.min[0], -100);
    EXPECT_FLOAT_EQ(table.screen_limits.max[0], 900);
    EXPECT_FLOAT_EQ(table.screen_limits.min[1], 11);
}

TEST_F(RankingTest, SingleItemAndCancel) {
    table.high_to_low = false;
    rank_by_item(table, 16);
    EXPECT_EQ(table.ranking_label, "EARNINGS");
    EXPECT_EQ(table.detail_a, 16);
    EXPECT_EQ(table.detail_b, 0);
    EXPECT_EQ(order(), "DOWN ZERO UP ");  // in the rank order as it was set
    EXPECT_FALSE(table.high_to_low);

    // Choice 7 is the cancel entry, so the label and order of the ranking before it must survive.
    rank_by_formula(table, 1, 2, 7);
    EXPECT_EQ(table.ranking_label, "EARNINGS");
    EXPECT_EQ(order(), "DOWN ZERO UP ");
}

TEST(RankingFormulas, ShownTexts) {
    const auto& f = ranking_formulas();
    // The array counts from 0 and the choices from 1: f[4] holds choice 5.
    EXPECT_EQ(f[4].formula, "<5> (A-B)/B*100");
    EXPECT_EQ(f[5].description, "% Relative Strength");
    EXPECT_EQ(f[6].formula, "<7> Cancel");
    EXPECT_EQ(f[6].description, "Return to Program Menu");
}

}  // namespace
}  // namespace zq::perf
