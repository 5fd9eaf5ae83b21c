#include "chart/studies/strategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chart/studies/averages.h"
#include "platform/error.h"
#include "studies_fixture.h"

namespace zq::chart::studies {
namespace {

using testing::set_column;
using testing::table_of;

// The close crosses its 2-period average upwards at 3 and 8 (the last record) and
// downwards at 5; record 2 is a tie.
//   record   1   2   3   4   5     6   7     8
//   close    10  10  12  14  13    11  10    12
//   MA2      0   10  11  13  13.5  12  10.5  11
const std::vector<float> kCloses{10, 10, 12, 14, 13, 11, 10, 12};

struct Expected {
    int buys;
    int sells;
    std::vector<int> records;  // signed trade records of transactions 1..
    std::vector<float> gains;
    float net_gain;
    float buy_drawdown;
    float sell_drawdown;
    std::vector<std::string> labels;
};

struct TrialCase {
    const char* name;
    std::vector<float> closes;
    StrategyKind kind;
    int first_periods;
    int second_periods;
    TradeRules rules;
    Expected expected;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const TrialCase& c, std::ostream* os) {
    *os << c.name;
}

TradeRules rules(bool long_allowed, bool short_allowed, int duration = 1, int offset = 0,
                 bool ignore_first = false) {
    return {long_allowed, short_allowed, duration, 1, kMaxWindow, offset, ignore_first};
}

void expect_trial(const RecordTable& table, const TradeRules& r, const Trial& trial,
                  const Expected& e) {
    EXPECT_EQ(trial.buys, e.buys);
    EXPECT_EQ(trial.sells, e.sells);
    ASSERT_EQ(trial.transactions, static_cast<int>(e.records.size()));
    std::vector<int> records;
    std::vector<float> gains;
    for (int t = 1; t <= trial.transactions; ++t) {
        records.push_back(trial.trades[static_cast<size_t>(t)].record);
        gains.push_back(trial.trades[static_cast<size_t>(t)].gain);
    }
    EXPECT_EQ(records, e.records);
    EXPECT_EQ(gains, e.gains);
    EXPECT_EQ(trial.net_gain, e.net_gain);
    EXPECT_FLOAT_EQ(trial.average_gain(),
                    e.records.empty() ? 0.0F : e.net_gain / static_cast<float>(e.records.size()));
    EXPECT_EQ(trial.buy_drawdown, e.buy_drawdown);
    EXPECT_EQ(trial.sell_drawdown, e.sell_drawdown);
    std::vector<std::string> labels;
    for (const auto& row : listing_rows(table, r, trial)) labels.emplace_back(row.label);
    EXPECT_EQ(labels, e.labels);
}

class OneTrial : public ::testing::TestWithParam<TrialCase> {};

TEST_P(OneTrial, TradesGainsAndDrawdowns) {
    const TrialCase& c = GetParam();
    auto table = table_of(c.closes);
    compute_strategy_averages(*table, c.kind, c.first_periods, c.second_periods);
    Trial trial;
    simulate(*table, c.kind, c.rules, TrialMode::kOptimisation, trial);
    expect_trial(*table, c.rules, trial, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Single, OneTrial,
    ::testing::Values(
        // The close above its average opens a long at that close, below closes it; the
        // buy on the last record stays open and adds nothing.
        TrialCase{"LongOnly",
                  kCloses,
                  StrategyKind::kSingle,
                  2,
                  0,
                  rules(true, false),
                  {2, 1, {3, -5, 8}, {0, 1, 0}, 1, 0, 0, {"Buy", "Sell", "Buy"}}},
        // A crossing while long sells and goes short at the same record and price.
        TrialCase{"LongAndShort",
                  kCloses,
                  StrategyKind::kSingle,
                  2,
                  0,
                  rules(true, true),
                  {3,
                   2,
                   {3, -5, -5, 8, 8},
                   {0, 1, 0, 1, 0},
                   2,
                   0,
                   0,
                   {"Buy", "Sell", "Short", "Cover", "Buy"}}},
        TrialCase{"ShortOnly",
                  kCloses,
                  StrategyKind::kSingle,
                  2,
                  0,
                  rules(false, true),
                  {1, 1, {-5, 8}, {0, 1}, 1, 0, 0, {"Short", "Cover"}}},
        // Trading at the next close: bought at 14 (record 4), sold at 11 (record 6); the
        // last record is not scanned, so its crossing is not taken. The long lost 1 at
        // record 5's close before it was sold.
        TrialCase{"TradeTomorrow",
                  kCloses,
                  StrategyKind::kSingle,
                  2,
                  0,
                  rules(true, false, 1, 1),
                  {1, 1, {4, -6}, {0, -3}, -3, 1, 0, {"Buy", "Sell"}}},
        // The first round trip (+1) is dropped; the scan starts again at record 5, where
        // nothing is open, and the buy at 8 becomes the first transaction.
        TrialCase{"IgnoreFirstTrade",
                  kCloses,
                  StrategyKind::kSingle,
                  2,
                  0,
                  rules(true, false, 1, 0, true),
                  {1, 0, {8}, {0}, 0, 0, 0, {"Buy"}}},
        // Long and short: the rescan at record 5 opens the short that followed the sell.
        TrialCase{"IgnoreFirstTradeKeepsTheReversal",
                  kCloses,
                  StrategyKind::kSingle,
                  2,
                  0,
                  rules(true, true, 1, 0, true),
                  {2, 1, {-5, 8, 8}, {0, 1, 0}, 1, 0, 0, {"Short", "Cover", "Buy"}}},
        // One transaction only: nothing to discard.
        TrialCase{"IgnoreFirstWithOneTransaction",
                  {10, 10, 12, 14, 15, 16},
                  StrategyKind::kSingle,
                  2,
                  0,
                  rules(true, false, 1, 0, true),
                  {1, 0, {3}, {0}, 0, 0, 0, {"Buy"}}},
        TrialCase{"FlatPricesNoTrades",
                  {5, 5, 5, 5, 5},
                  StrategyKind::kSingle,
                  2,
                  0,
                  rules(true, true),
                  {0, 0, {}, {}, 0, 0, 0, {}}},
        // One period: the average is the close itself, a tie on every record.
        TrialCase{"OnePeriodNoTrades",
                  kCloses,
                  StrategyKind::kSingle,
                  1,
                  0,
                  rules(true, true),
                  {0, 0, {}, {}, 0, 0, 0, {}}},
        TrialCase{"PeriodsLongerThanDataNoTrades",
                  kCloses,
                  StrategyKind::kSingle,
                  9,
                  0,
                  rules(true, true),
                  {0, 0, {}, {}, 0, 0, 0, {}}},
        TrialCase{"NeitherSideAllowedNoTrades",
                  kCloses,
                  StrategyKind::kSingle,
                  2,
                  0,
                  rules(false, false),
                  {0, 0, {}, {}, 0, 0, 0, {}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A 2-period average crossing a 3-period one:
//   record  1  2    3    4    5    6    7     8     9     10    11   12
//   close   1  2    3    4    5    6    3.5   2     1     2     3    4
//   MA2     0  1.5  2.5  3.5  4.5  5.5  4.75  2.75  1.5   1.5   2.5  3.5
//   MA3     0  0    2    3    4    5    4.83  3.83  2.17  1.67  2    3
INSTANTIATE_TEST_SUITE_P(Double, OneTrial,
                         ::testing::Values(TrialCase{"LongAndShort",
                                                     {1, 2, 3, 4, 5, 6, 3.5, 2, 1, 2, 3, 4},
                                                     StrategyKind::kDouble,
                                                     2,
                                                     3,
                                                     rules(true, true),
                                                     {3,
                                                      2,
                                                      {3, -7, -7, 11, 11},
                                                      {0, 0.5, 0, 0.5, 0},
                                                      1,
                                                      0,
                                                      0,
                                                      {"Buy", "Sell", "Short", "Cover", "Buy"}}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Closes rise by 1 a record; the hand-written average makes the close's relation to it
//   record   1  2  3  4  5  6  7    8  9  10
//   relation >  >  <  <  <  >  tie  >  >  >
// so with a duration of 3 only records 5 (three below) and 10 (three above) signal.
TEST(CrossoverDuration, NeedsTheRelationOnEveryRecordAndATieBreaksIt) {
    auto table = table_of({10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    set_column(*table, kFirstAverageColumn, {9, 10, 13, 14, 15, 14, 16, 16, 17, 18}, 1);
    const TradeRules r = rules(true, true, 3);
    Trial trial;
    simulate(*table, StrategyKind::kSingle, r, TrialMode::kOptimisation, trial);
    // Short at 14, covered at 19; the short's drawdown grew to 5 by record 10's close.
    expect_trial(*table, r, trial,
                 {2, 1, {-5, 10, 10}, {0, -5, 0}, -5, 0, 5, {"Short", "Cover", "Buy"}});

    // Moving the start record past record 3 makes the first look-back end at record 6.
    TradeRules later = r;
    later.start_record = 4;
    simulate(*table, StrategyKind::kSingle, later, TrialMode::kOptimisation, trial);
    expect_trial(*table, later, trial, {1, 0, {10}, {0}, 0, 0, 0, {"Buy"}});

    // An end record before 10 leaves only the short, still open: no gain.
    TradeRules earlier = r;
    earlier.end_record = 9;
    simulate(*table, StrategyKind::kSingle, earlier, TrialMode::kOptimisation, trial);
    expect_trial(*table, earlier, trial, {0, 1, {-5}, {0}, 0, 0, 4, {"Short"}});
}

TEST(TrialModes, ListingStartsADrawdownAgainAfterEachTrade) {
    auto table = table_of(kCloses);
    compute_strategy_averages(*table, StrategyKind::kSingle, 2, 0);
    const TradeRules r = rules(true, false, 1, 1);
    Trial optimising;
    Trial listing;
    simulate(*table, StrategyKind::kSingle, r, TrialMode::kOptimisation, optimising);
    simulate(*table, StrategyKind::kSingle, r, TrialMode::kListing, listing);

    // The long bought at 14 was 1 down at record 5, where it was sold.
    EXPECT_EQ(optimising.buy_drawdown, 1);
    EXPECT_EQ(listing.buy_drawdown, 0);
    EXPECT_EQ(optimising.trades[1].buy_drawdown, 1);
    EXPECT_EQ(listing.trades[1].buy_drawdown, 1);
    EXPECT_EQ(optimising.trades[2].buy_drawdown, 1);
    EXPECT_EQ(listing.trades[2].buy_drawdown, 0);
    EXPECT_EQ(listing.max_buy_drawdown, 1);
    EXPECT_EQ(listing.net_gain, optimising.net_gain);

    const auto rows = listing_rows(*table, r, listing);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].record, 4);
    EXPECT_EQ(rows[0].date, 900104);
    EXPECT_EQ(rows[0].price, 14);
    EXPECT_EQ(rows[1].record, 6);
    EXPECT_EQ(rows[1].price, 11);
    EXPECT_EQ(rows[1].gain, -3);
    EXPECT_EQ(rows[1].net_gain, -3);
}

TEST(TrialModes, RunningNetGainOfTheListing) {
    auto table = table_of(kCloses);
    const TradeRules r = rules(true, true);
    Trial trial;
    run_trade_listing(*table, StrategyKind::kSingle, r, 2, 0, trial);
    std::vector<float> nets;
    for (const auto& row : listing_rows(*table, r, trial)) nets.push_back(row.net_gain);
    EXPECT_EQ(nets, (std::vector<float>{0, 1, 1, 2, 2}));
}

// Random windows and parameters (fixed seed): whatever the data, a trial's transactions
// stay inside the scanned records in order, open and close in turn, and each gain is the
// difference of the two closes of its round trip.
TEST(TrialInvariants, HoldOnRandomWindows) {
    std::mt19937 random(20261224);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 300; ++round) {
        const int n = pick(1, 140);
        std::vector<float> closes;
        float close = 50;
        for (int r = 0; r < n; ++r) {
            close = std::max(1.0F, close + static_cast<float>(pick(-40, 40)) / 8.0F);
            closes.push_back(close);
        }
        auto table = table_of(closes);
        const auto kind = pick(0, 1) ? StrategyKind::kDouble : StrategyKind::kSingle;
        const int p1 = pick(1, 30);
        const int p2 = pick(p1 + 1, 45);
        TradeRules r = rules(pick(0, 1), pick(0, 1), pick(1, 4), pick(0, 1), pick(0, 1));
        r.start_record = pick(0, 12);
        r.end_record = n - pick(-2, 12);
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " n=" << n << " p1=" << p1 << " p2=" << p2);

        Trial listing;
        run_trade_listing(*table, kind, r, p1, p2, listing);
        Trial optimising;
        simulate(*table, kind, r, TrialMode::kOptimisation, optimising);
        ASSERT_EQ(optimising.transactions, listing.transactions);
        EXPECT_EQ(optimising.net_gain, listing.net_gain);
        EXPECT_GE(optimising.buy_drawdown, listing.buy_drawdown);
        EXPECT_GE(optimising.max_buy_drawdown, optimising.buy_drawdown);
        EXPECT_GE(optimising.max_sell_drawdown, optimising.sell_drawdown);
        EXPECT_EQ(listing.transactions, listing.buys + listing.sells);

        const int slow = kind == StrategyKind::kSingle ? kFirstAverageColumn : kSecondAverageColumn;
        const int first_scanned =
            std::max({1, table->stats[slow].first_valid, r.start_record}) + r.duration - 1;
        const auto rows = listing_rows(*table, r, listing);
        float net = 0;
        int previous_record = 0;
        const ListingRow* open = nullptr;
        for (const ListingRow& row : rows) {
            net += row.gain;
            EXPECT_EQ(row.net_gain, net);
            EXPECT_GE(row.record, first_scanned + r.offset);
            EXPECT_LE(row.record, std::min(n, r.end_record));
            EXPECT_GE(row.record, previous_record);
            previous_record = row.record;
            EXPECT_GE(row.buy_drawdown, 0);
            EXPECT_GE(row.sell_drawdown, 0);
            if (row.label == "Buy" || row.label == "Short") {
                EXPECT_EQ(open, nullptr) << "transaction " << row.number << " opens twice";
                EXPECT_EQ(row.gain, 0);
                open = &row;
                continue;
            }
            ASSERT_NE(open, nullptr) << "transaction " << row.number << " closes nothing";
            EXPECT_EQ(open->label, row.label == "Sell" ? "Buy" : "Short");
            const float expected =
                row.label == "Sell" ? row.price - open->price : open->price - row.price;
            EXPECT_EQ(row.gain, expected) << "transaction " << row.number;
            open = nullptr;
        }
    }
}

TEST(TradeList, HoldsAReversalOnEveryRecordOfAFullWindow) {
    // The relation flips on every record: one transaction at the first, then a reversal
    // (two) at each later one, 1119 in all over 560 records.
    std::vector<float> closes(kMaxWindow, 10.0F);
    std::vector<float> average;
    for (int r = 1; r <= kMaxWindow; ++r) average.push_back(r % 2 ? 9.0F : 11.0F);
    auto table = table_of(closes);
    set_column(*table, kFirstAverageColumn, average, 1);
    const TradeRules r = rules(true, true);
    Trial trial;
    simulate(*table, StrategyKind::kSingle, r, TrialMode::kListing, trial);
    EXPECT_EQ(trial.transactions, 2 * kMaxWindow - 1);
    EXPECT_EQ(trial.buys, kMaxWindow - 1);
    EXPECT_EQ(trial.sells, kMaxWindow);
    EXPECT_EQ(trial.trades[static_cast<size_t>(trial.transactions)].record, -kMaxWindow);
    const auto rows = listing_rows(*table, r, trial);
    EXPECT_EQ(rows.back().label, "Short");
    EXPECT_EQ(rows.back().record, kMaxWindow);
}

TEST(TradeList, ZeroAndNegativeClosesAreStillPrices) {
    // A spread series around 0: the position opened at 0 is a position and closes.
    auto table = table_of({1, 1, 0, -2, -1});
    set_column(*table, kFirstAverageColumn, {1, 1, -1, -1, -0.5F}, 1);
    const TradeRules r = rules(true, true);
    Trial trial;
    simulate(*table, StrategyKind::kSingle, r, TrialMode::kOptimisation, trial);
    // Long at 0 (record 3), 2 down and sold at -2 and short there (record 4), the short
    // 1 down at record 5.
    expect_trial(*table, r, trial,
                 {1, 2, {3, -4, -4}, {0, -2, 0}, -2, 2, 1, {"Buy", "Sell", "Short"}});
}

struct LabelCase {
    bool long_allowed;
    bool short_allowed;
    int t;
    int record;
    int previous;
    std::string_view label;
};

TEST(TransactionLabels, FromTheSignsOfThisAndThePreviousRecord) {
    for (const LabelCase& c : {
             LabelCase{true, false, 1, 3, 0, "Buy"},
             LabelCase{true, false, 2, -5, 3, "Sell"},
             LabelCase{true, true, 1, -5, 0, "Short"},
             LabelCase{true, true, 2, -5, 3, "Sell"},
             LabelCase{true, true, 3, -5, -5, "Short"},
             LabelCase{true, true, 4, 8, -5, "Cover"},
             LabelCase{true, true, 5, 8, 8, "Buy"},
             LabelCase{false, true, 1, -5, 0, "Short"},
             LabelCase{false, true, 2, 8, -5, "Cover"},
             LabelCase{false, true, 3, -9, 8, "Short"},
         }) {
        EXPECT_EQ(transaction_label(c.long_allowed, c.short_allowed, c.t, c.record, c.previous),
                  c.label)
            << c.long_allowed << c.short_allowed << " t=" << c.t << " " << c.record;
    }
}

TEST(TradeMarks, ArrowsUpForBuysAndDownForSellsAtTheirRecords) {
    Trial trial;
    trial.transactions = 2;
    trial.trades[1].record = 3;
    trial.trades[2].record = -5;
    const auto marks = trade_marks(trial, 8, 72, 150);
    ASSERT_EQ(marks.size(), 2U);
    EXPECT_EQ(marks[0].x, 96);
    EXPECT_TRUE(marks[0].buy_side);
    EXPECT_EQ(marks[0].line_from_y, 145);
    EXPECT_EQ(marks[0].line_to_y, 138);
    EXPECT_EQ(marks[0].wing_y, 139);
    EXPECT_EQ(marks[1].x, 112);
    EXPECT_FALSE(marks[1].buy_side);
    EXPECT_EQ(marks[1].line_from_y, 149);
    EXPECT_EQ(marks[1].line_to_y, 142);
    EXPECT_EQ(marks[1].wing_y, 148);
}

TEST(StrategyParameters, AcceptedValuesAndTheWindow) {
    auto table = table_of({1, 2, 3, 4, 5, 6});
    struct Case {
        int which;
        long value;
        bool accepted;
    };
    for (const Case& c :
         {Case{kLongPositions, 0, true}, Case{kLongPositions, 2, false},
          Case{kShortPositions, 1, true}, Case{kShortPositions, -1, false},
          Case{kDuration, 0, false}, Case{kDuration, 1, true}, Case{kStartRecord, 0, false},
          Case{kStartRecord, 1, true}, Case{kEndRecord, 6, true}, Case{kEndRecord, 7, false},
          Case{kTradeOffset, 1, true}, Case{kTradeOffset, 2, false}, Case{kIgnoreFirst, 1, true},
          Case{7, 0, false}}) {
        EXPECT_EQ(parameter_accepted(c.which, c.value, *table), c.accepted)
            << "parameter " << c.which << " = " << c.value;
    }

    StrategyParameters p{1, 0, 1, 0, 560, 0, 0};
    fit_to_window(p, *table);
    EXPECT_EQ(p[kStartRecord], 1);
    EXPECT_EQ(p[kEndRecord], 6);
    table->stats[2].first_valid = 3;
    EXPECT_FALSE(parameter_accepted(kStartRecord, 2, *table));
    fit_to_window(p, *table);
    EXPECT_EQ(p[kStartRecord], 3);
    reset_first_valid(*table);
    EXPECT_EQ(table->stats[2].first_valid, 1);
    EXPECT_EQ(table->stats[9].first_valid, 1);

    const TradeRules r = rules_from({1, 0, 2.7F, 3.9F, 5, 1, 0});
    EXPECT_TRUE(r.long_allowed);
    EXPECT_FALSE(r.short_allowed);
    EXPECT_EQ(r.duration, 2);
    EXPECT_EQ(r.start_record, 3);
    EXPECT_EQ(r.end_record, 5);
    EXPECT_EQ(r.offset, 1);
    EXPECT_EQ(rules_from({1, 0, 0, 1, 5, 0, 0}).duration, 1) << "a duration of 0 from a file";
}

}  // namespace
}  // namespace zq::chart::studies
