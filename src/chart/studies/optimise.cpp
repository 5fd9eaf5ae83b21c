/*
 * Runs a crossover strategy over ranges of average lengths and keeps each trial as a sortable row.
 * run_optimisation turns the range groups into whole lengths, computes the averages into the
 * table, simulates on one reused Trial, and has ResultsTable append the outcome before the
 * caller's sink may stop the run. Row count and largest drawdowns are separate state: clearing the
 * rows leaves the maxima, which carry over to the next run until reset_maxima.
 */
#include "chart/studies/optimise.h"

#include <cmath>
#include <utility>

#include "chart/studies/averages.h"
#include "platform/error.h"

namespace zq::chart::studies {

const std::array<std::string_view, 6> kRangeLabels{
    "Short Term Average Low Value:",      "Short Term Average High Value:",
    "Short Term Average Increment (>0):", "Long Term Average Low Value:",
    "Long Term Average High Value:",      "Long Term Average Increment (>0):",
};

const std::array<std::string_view, kResultColumns> kResultTitles{
    "Trial", "Buys", "Sells", "Trades", "Gain", "AvgGain", "B-Draw", "S-Draw", "Avg#1", "Avg#2",
};

std::string_view sort_order_text(SortOrder order) {
    return order == SortOrder::kHighToLow ? "High to Low" : "Low to High";
}

namespace {

// Average lengths beyond this are all longer than any window; kept finite so the
// arithmetic below stays in range whatever a file holds.
constexpr float kLengthLimit = 1e6F;

float truncated(float v) {
    if (!(v > -kLengthLimit)) return -kLengthLimit;
    if (v > kLengthLimit) return kLengthLimit;
    return std::floor(v);
}

struct Lengths {
    int low = 0;
    int increment = 0;
    int count = 0;
    int at(int k) const { return low + k * increment; }
};

Lengths lengths_of(const RangeGroup& group) {
    return {static_cast<int>(truncated(group.low)), static_cast<int>(truncated(group.increment)),
            value_count(group)};
}

}  // namespace

// Low 5, high 20 and increment 4 give floor(15 / 4) + 1 = 4 lengths: 5, 9, 13 and 17. The high
// itself is used only when a step lands on it.
int value_count(const RangeGroup& group) {
    const float low = truncated(group.low);
    const float high = truncated(group.high);
    const float increment = truncated(group.increment);
    if (low < 1 || increment < 1 || low > high) return 0;
    return static_cast<int>(std::floor((high - low) / increment)) + 1;
}

long trial_count(StrategyKind kind, const RangeGroup& short_group, const RangeGroup& long_group) {
    const long short_count = value_count(short_group);
    if (kind == StrategyKind::kSingle) return short_count;
    // An upper bound on the rows recorded: short 5..10 and long 8..10, both by 1, count 6 * 3 =
    // 18, though only 12 pairs have the long length above the short.
    return short_count * value_count(long_group);
}

// Entries are checked one at a time against the working values, so moving a group from 5..10 up to
// 20..30 needs the high first: a low of 20 is refused while the high is 10.
bool range_value_accepted(int which, long value, const std::array<float, 6>& working) {
    if (which < 0 || which > 5 || value < 1) return false;
    const auto v = static_cast<float>(value);
    switch (which % 3) {
        case 0:  // a low value: not above its high
            return v <= working[static_cast<size_t>(which + 1)];
        case 1:  // a high value: not below its low
            return v >= working[static_cast<size_t>(which - 1)];
        default:
            return true;
    }
}

const ResultRow& ResultsTable::record(const Trial& trial, int first_periods, int second_periods) {
    if (count_ >= kMaxTrials) raise(err::kSubscriptOutOfRange, "more than 1600 trials");
    // Raised first, so the trial number written into the row equals its 1-based place until a sort
    // moves it.
    ++count_;
    ResultRow& row = (*rows_)[static_cast<size_t>(count_ - 1)];
    row = {static_cast<float>(count_),
           static_cast<float>(trial.buys),
           static_cast<float>(trial.sells),
           static_cast<float>(trial.transactions),
           trial.net_gain,
           trial.average_gain(),
           trial.buy_drawdown,
           trial.sell_drawdown,
           static_cast<float>(first_periods),
           static_cast<float>(second_periods)};
    if (trial.max_buy_drawdown > max_buy_drawdown_) max_buy_drawdown_ = trial.max_buy_drawdown;
    if (trial.max_sell_drawdown > max_sell_drawdown_) {
        max_sell_drawdown_ = trial.max_sell_drawdown;
    }
    return row;
}

void ResultsTable::sort(int key, SortOrder order) {
    if (key < 0 || key >= kResultColumns) raise(err::kIllegalFunctionCall, "sort key");
    auto& rows = *rows_;
    const int m = count_;
    const auto k = static_cast<size_t>(key);
    // Rows 1-based as the results screen numbers them.
    auto at = [&](int i) -> ResultRow& { return rows[static_cast<size_t>(i - 1)]; };
    auto out_of_order = [&](int i, int j) {
        return order == SortOrder::kHighToLow ? at(i)[k] < at(j)[k] : at(i)[k] > at(j)[k];
    };
    // For 10 rows gap rises to 16 and the passes then use 7, 3 and 1; the last pass, with gap 1,
    // completes the order. With 0 or 1 rows no pass runs.
    int gap = 1;
    while (gap <= m) gap *= 2;
    for (gap = (gap - 1) / 2; gap > 0; gap = (gap - 1) / 2) {
        for (int j = 1; j <= m - gap; ++j) {
            for (int i = j; i > 0 && out_of_order(i, i + gap); i -= gap) {
                std::swap(at(i), at(i + gap));
            }
        }
    }
}

int run_optimisation(RecordTable& table, const OptimisationRun& run, ResultsTable& results,
                     const TrialSink& after_trial) {
    results.clear();
    auto trial = std::make_unique<Trial>();
    const Lengths shorts = lengths_of(run.short_group);
    const Lengths longs = lengths_of(run.long_group);
    auto one_trial = [&](int first_periods, int second_periods) {
        simulate(table, run.kind, run.rules, TrialMode::kOptimisation, *trial);
        const ResultRow& row = results.record(*trial, first_periods, second_periods);
        return !after_trial || after_trial(row);
    };
    for (int a = 0; a < shorts.count; ++a) {
        const int p1 = shorts.at(a);
        // kSingle makes this fill only the first average column; the second depends on p2 and is
        // computed in the inner loop, so the first is not recomputed for each pair.
        compute_strategy_averages(table, StrategyKind::kSingle, p1, 0);
        if (run.kind == StrategyKind::kSingle) {
            if (!one_trial(p1, 0)) return results.count();
            continue;
        }
        for (int b = 0; b < longs.count; ++b) {
            const int p2 = longs.at(b);
            // Keeps the long average the later one to become valid: simulate starts at that
            // column's first valid record, where the short average then already holds a mean.
            if (p2 <= p1) continue;
            moving_average(table, table.roles.close, kSecondAverageColumn, p2);
            if (!one_trial(p1, p2)) return results.count();
        }
    }
    return results.count();
}

}  // namespace zq::chart::studies
