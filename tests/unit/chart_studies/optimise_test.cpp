/*
 * Checks the optimisation of average lengths from counting the trials and vetting range entries to
 * running the trials and sorting their rows. run_optimisation works on one RecordTable,
 * recalculating its averages as it goes, records rows in a ResultsTable and passes them to a sink
 * that may end the run. A run replaces the rows of the one before it, while the drawdown maxima
 * carry over until reset_maxima is called.
 */
#include "chart/studies/optimise.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/error.h"
#include "studies_fixture.h"

namespace zq::chart::studies {
namespace {

using testing::column_of;
using testing::table_of;

// A group counts low, low + increment and so on up to its high: 2 to 13.9 by 4 gives 2, 6 and 10,
// and a high of 14 adds a fourth value. A low above the high, a low of 0 or an increment of 0 or
// 0.5 gives no values.
TEST(TrialCount, ValuesOfAGroupAndTheirProduct) {
    struct Case {
        RangeGroup group;
        int values;
    };
    for (const Case& c :
         {Case{{2, 10, 4}, 3}, Case{{2, 12, 4}, 3}, Case{{2, 13.9F, 4}, 3}, Case{{2, 14, 4}, 4},
          Case{{5, 5, 1}, 1}, Case{{1, 560, 1}, 560}, Case{{6, 5, 1}, 0}, Case{{0, 5, 1}, 0},
          Case{{2, 10, 0}, 0}, Case{{2, 10, 0.5F}, 0}}) {
        EXPECT_EQ(value_count(c.group), c.values)
            << c.group.low << ".." << c.group.high << " by " << c.group.increment;
    }
    const RangeGroup forty{1, 40, 1};
    // A single strategy leaves the second group out: {6, 5, 1} counts 0 values and would otherwise
    // make the product 0.
    EXPECT_EQ(trial_count(StrategyKind::kSingle, forty, {6, 5, 1}), 40);
    EXPECT_EQ(trial_count(StrategyKind::kDouble, forty, forty), 1600);
    EXPECT_TRUE(trial_count_accepted(trial_count(StrategyKind::kDouble, forty, forty)));
    EXPECT_FALSE(trial_count_accepted(trial_count(StrategyKind::kDouble, {1, 41, 1}, forty)));
    // Skipped pairs count too: every long length here is below every short one.
    EXPECT_EQ(trial_count(StrategyKind::kDouble, {10, 12, 1}, {2, 5, 1}), 12);
}

// The six entries are low, high and increment of one group, then of the other. A new low is
// compared with the high held in working, and a new high with the low, equality allowed: against a
// high of 10, a low of 10 passes and 11 fails. Index 6 is past the last entry.
TEST(RangeEntries, AtLeastOneAndNoLowAboveItsHigh) {
    const std::array<float, 6> working{2, 10, 1, 5, 20, 1};
    struct Case {
        int which;
        long value;
        bool accepted;
    };
    for (const Case& c : {Case{0, 10, true}, Case{0, 11, false}, Case{0, 0, false},
                          Case{1, 2, true}, Case{1, 1, false}, Case{2, 0, false}, Case{2, 7, true},
                          Case{3, 20, true}, Case{3, 21, false}, Case{4, 5, true},
                          Case{4, 4, false}, Case{5, 1, true}, Case{6, 1, false}}) {
        EXPECT_EQ(range_value_accepted(c.which, c.value, working), c.accepted)
            << "letter " << static_cast<char>('A' + c.which) << " = " << c.value;
    }
}

// The close crosses its average upwards at 3 and 8 and downwards at 5 or 6:
//   record  1   2   3   4   5   6   7   8
//   close   10  10  12  14  13  11  10  12
const std::vector<float> kCloses{10, 10, 12, 14, 13, 11, 10, 12};

TEST(Optimisation, SingleStrategyRecordsOneRowPerLength) {
    auto table = table_of(kCloses);
    ResultsTable results;
    OptimisationRun run;
    run.kind = StrategyKind::kSingle;
    run.rules = {.long_allowed = true, .short_allowed = false};
    run.short_group = {1, 3, 1};
    std::vector<float> seen;
    EXPECT_EQ(run_optimisation(*table, run, results,
                               [&](const ResultRow& row) {
                                   seen.push_back(row[kTrialNumber]);
                                   return true;
                               }),
              3);
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3}));
    ASSERT_EQ(results.count(), 3);
    // 1 period: the average is the close, no crossing. 2 periods: +1 over three
    // transactions. 3 periods: bought at 12, 1 down and sold at 11, bought again at 12.
    EXPECT_EQ(results.row(1), (ResultRow{1, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    // After the trial number come buys, sells, transactions, net gain, average gain, buy and sell
    // drawdown, and the two lengths. Bought at 12 and sold at 13 makes +1, and 1 / 3 transactions
    // is the average; the buy at record 8 is still open and adds nothing.
    EXPECT_EQ(results.row(2), (ResultRow{2, 2, 1, 3, 1, 1.0F / 3.0F, 0, 0, 2, 0}));
    EXPECT_EQ(results.row(3), (ResultRow{3, 2, 1, 3, -1, -1.0F / 3.0F, 1, 0, 3, 0}));
    EXPECT_EQ(results.max_buy_drawdown(), 1);
    EXPECT_EQ(results.max_sell_drawdown(), 0);
    // Column 8 keeps the last trial's average.
    EXPECT_FLOAT_EQ(table->at(8, kFirstAverageColumn), 11);
    EXPECT_EQ(table->stats[kFirstAverageColumn].first_valid, 3);
}

// Of the six pairs, (2, 2), (3, 2) and (3, 3) are skipped. Trial numbers count only the pairs that
// run, so they stay consecutive from 1.
TEST(Optimisation, DoubleStrategySkipsPairsWithoutALongerSecondAverage) {
    auto table = table_of(kCloses);
    ResultsTable results;
    OptimisationRun run;
    run.kind = StrategyKind::kDouble;
    run.rules = {.long_allowed = true, .short_allowed = true};
    run.short_group = {2, 3, 1};
    run.long_group = {2, 4, 1};
    EXPECT_EQ(run_optimisation(*table, run, results), 3);
    std::vector<std::pair<float, float>> lengths;
    for (int i = 1; i <= results.count(); ++i) {
        EXPECT_EQ(results.row(i)[kTrialNumber], static_cast<float>(i));
        lengths.emplace_back(results.row(i)[kFirstPeriods], results.row(i)[kSecondPeriods]);
    }
    EXPECT_EQ(lengths, (std::vector<std::pair<float, float>>{{2, 3}, {2, 4}, {3, 4}}));

    // Both first lengths exceed the longest second length, 4, so nothing runs; the three earlier
    // rows must still go, or they would pass for results of these ranges.
    run.short_group = {5, 6, 1};
    EXPECT_EQ(run_optimisation(*table, run, results), 0);
    EXPECT_TRUE(results.empty()) << "no current results";
}

TEST(Optimisation, StopsAfterTheTrialTheSinkRefuses) {
    auto table = table_of(kCloses);
    ResultsTable results;
    OptimisationRun run;
    run.short_group = {1, 5, 1};
    // Refusing trial 2 ends the run but does not discard that trial: it stays in the table and in
    // the returned count.
    EXPECT_EQ(run_optimisation(*table, run, results,
                               [](const ResultRow& row) { return row[kTrialNumber] < 2; }),
              2);
    EXPECT_EQ(results.count(), 2);
}

TEST(Optimisation, MaximaOfTheRunStayUntilReset) {
    auto table = table_of(kCloses);
    ResultsTable results;
    OptimisationRun run;
    run.short_group = {3, 3, 1};
    run_optimisation(*table, run, results);
    EXPECT_EQ(results.max_buy_drawdown(), 1);
    // On these closes a 2-period trial has a buy drawdown of 0, so a maximum of 1 can only be left
    // from the 3-period run.
    run.short_group = {2, 2, 1};
    run_optimisation(*table, run, results);
    EXPECT_EQ(results.max_buy_drawdown(), 1) << "only the range screen starts them again";
    results.reset_maxima();
    run_optimisation(*table, run, results);
    EXPECT_EQ(results.max_buy_drawdown(), 0);
}

// A results table whose Gain column (and trial numbers) are given.
void fill(ResultsTable& results, const std::vector<float>& gains) {
    // Clearing restarts the trial numbers at 1, so the sort test can look up a trial's gain at
    // gains[trial - 1].
    results.clear();
    Trial trial;
    for (float gain : gains) {
        trial.net_gain = gain;
        results.record(trial, 2, 0);
    }
}

std::vector<float> column(const ResultsTable& results, int c) {
    std::vector<float> values;
    for (int i = 1; i <= results.count(); ++i) values.push_back(results.row(i)[c]);
    return values;
}

TEST(ResultsSort, ShellSortOrdersAndLeavesTiesWhereItsGapsPutThem) {
    struct Case {
        const char* name;
        std::vector<float> gains;  // of trials 1, 2, ...
        SortOrder order;
        std::vector<float> trials;  // trial numbers after the sort
    };
    // The sort is not stable, and these orders pin how it breaks ties. In LowToHigh the gap-3 pass
    // finds trials 1 and 4, and 2 and 5, already in order, so equal gains keep their trial order
    // there.
    for (const Case& c : {
             // Gap 3 moves trial 1 behind trial 3, so the equal gains of 1 end as 3, 1.
             Case{"HighToLow", {1, 3, 1, 2, 3}, SortOrder::kHighToLow, {2, 5, 4, 3, 1}},
             Case{"LowToHigh", {1, 3, 1, 2, 3}, SortOrder::kLowToHigh, {1, 3, 4, 2, 5}},
             Case{"AllEqualStay", {4, 4, 4, 4}, SortOrder::kHighToLow, {1, 2, 3, 4}},
             Case{"OneRow", {4}, SortOrder::kLowToHigh, {1}},
             Case{"Reversed", {1, 2, 3, 4, 5, 6, 7}, SortOrder::kHighToLow, {7, 6, 5, 4, 3, 2, 1}},
         }) {
        ResultsTable results;
        fill(results, c.gains);
        results.sort(kGain, c.order);
        EXPECT_EQ(column(results, kTrialNumber), c.trials) << c.name;
        // Whole rows move: each gain stays with its trial.
        for (int i = 1; i <= results.count(); ++i) {
            const auto trial = static_cast<size_t>(results.row(i)[kTrialNumber]);
            EXPECT_EQ(results.row(i)[kGain], c.gains[trial - 1]) << c.name;
        }
    }
    ResultsTable empty;
    empty.sort(kGain, SortOrder::kHighToLow);
    EXPECT_EQ(empty.count(), 0);
}

TEST(ResultsTable, Holds1600TrialsAndRefusesMore) {
    ResultsTable results;
    fill(results, std::vector<float>(kMaxTrials, 1.0F));
    EXPECT_EQ(results.count(), kMaxTrials);
    EXPECT_EQ(results.row(kMaxTrials)[kTrialNumber], 1600);
    // A full table must throw rather than drop or overwrite a row; if record returns, ADD_FAILURE
    // fails the test.
    try {
        results.record(Trial{}, 2, 0);
        ADD_FAILURE() << "a 1601st trial was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), err::kSubscriptOutOfRange);
    }
    results.clear();
    EXPECT_TRUE(results.empty());
}

TEST(ResultsTable, TitlesOrdersAndShownColumns) {
    EXPECT_EQ(kResultTitles[kAverageGain], "AvgGain");
    EXPECT_EQ(kResultTitles[kSecondPeriods], "Avg#2");
    // The second length is the last column and stays 0 for a single strategy, so one column fewer
    // is shown.
    EXPECT_EQ(result_columns_shown(StrategyKind::kSingle), 9);
    EXPECT_EQ(result_columns_shown(StrategyKind::kDouble), 10);
    EXPECT_EQ(sort_order_text(SortOrder::kHighToLow), "High to Low");
    EXPECT_EQ(sort_order_text(toggled(SortOrder::kHighToLow)), "Low to High");
}

}  // namespace
}  // namespace zq::chart::studies
