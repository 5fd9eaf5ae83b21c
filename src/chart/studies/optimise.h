// The optimisation of a crossover strategy: trials over ranges of average lengths, each
// simulated on the data window and kept as one row of the results table, which the
// results screen sorts on any of its columns.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "chart/record_table.h"
#include "chart/studies/strategy.h"

namespace zq::chart::studies {

constexpr int kMaxTrials = 1600;

// One group of average lengths: low, low + increment, ... up to high.
struct RangeGroup {
    float low = 0;
    float high = 0;
    float increment = 0;
};
// The labels of range letters A..F (the single strategy uses A..C).
extern const std::array<std::string_view, 6> kRangeLabels;

// How many values the group gives: INT((high - low) / increment) + 1 over the truncated
// values; 0 for a group no run could use (a low below 1, an increment below 1, or a low
// above the high), which a file may hold though the range screen never accepts it.
int value_count(const RangeGroup& group);
// Single strategy: the short group's count; double: short count x long count, the pairs
// the run will skip (long not above short) included.
long trial_count(StrategyKind kind, const RangeGroup& short_group, const RangeGroup& long_group);
inline bool trial_count_accepted(long count) {
    return count <= kMaxTrials;
}
// A range entry (truncated) for letter `which` (0..5 = A..F) of the working values:
// at least 1, and no group's low above its high.
bool range_value_accepted(int which, long value, const std::array<float, 6>& working);

// Columns of the results table, also the sort keys.
enum ResultColumn {
    kTrialNumber = 0,
    kBuys,
    kSells,
    kTrades,
    kGain,
    kAverageGain,
    kBuyDrawdown,
    kSellDrawdown,
    kFirstPeriods,
    kSecondPeriods,
};
constexpr int kResultColumns = 10;
extern const std::array<std::string_view, kResultColumns> kResultTitles;
// Columns the strategy shows and sorts on: 0..8 single, 0..9 double.
inline int result_columns_shown(StrategyKind kind) {
    return kind == StrategyKind::kSingle ? 9 : 10;
}

using ResultRow = std::array<float, kResultColumns>;

enum class SortOrder { kHighToLow, kLowToHigh };
std::string_view sort_order_text(SortOrder order);  // "High to Low" / "Low to High"
inline SortOrder toggled(SortOrder order) {
    return order == SortOrder::kHighToLow ? SortOrder::kLowToHigh : SortOrder::kHighToLow;
}

// Room for 1600 trials, allocated once for the program run.
class ResultsTable {
  public:
    ResultsTable() : rows_(std::make_unique<std::array<ResultRow, kMaxTrials>>()) {}

    int count() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Row i, 1-based as the trial numbers are.
    const ResultRow& row(int i) const { return (*rows_)[static_cast<size_t>(i - 1)]; }
    float max_buy_drawdown() const { return max_buy_drawdown_; }
    float max_sell_drawdown() const { return max_sell_drawdown_; }

    void clear() { count_ = 0; }
    // The range screen starts the run's largest drawdowns again.
    void reset_maxima() { max_buy_drawdown_ = max_sell_drawdown_ = 0; }
    // Appends a trial; a 1601st is error 9.
    const ResultRow& record(const Trial& trial, int first_periods, int second_periods);

    // The shell sort of the results screen on column `key`. Rows with equal keys are
    // never swapped with each other directly, so their order is the one the sort leaves.
    void sort(int key, SortOrder order);

  private:
    std::unique_ptr<std::array<ResultRow, kMaxTrials>> rows_;
    int count_ = 0;
    float max_buy_drawdown_ = 0;
    float max_sell_drawdown_ = 0;
};

// What an optimisation run is told to do.
struct OptimisationRun {
    StrategyKind kind = StrategyKind::kSingle;
    TradeRules rules;
    RangeGroup short_group;
    RangeGroup long_group;  // double strategy only
};

// Called after each recorded trial with its row; returning false ends the run there
// (the key that stops it is read by the screen).
using TrialSink = std::function<bool(const ResultRow&)>;

// Empties `results` and runs the trials in order (the short lengths outside, the long
// ones inside; pairs whose long length is not above the short one get no trial),
// writing the averages into columns 8 and 9 of the table as it goes. The trial count is
// the caller's to check first. Returns the number of trials recorded.
int run_optimisation(RecordTable& table, const OptimisationRun& run, ResultsTable& results,
                     const TrialSink& after_trial = {});

}  // namespace zq::chart::studies
