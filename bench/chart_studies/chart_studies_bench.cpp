// The strategy optimisation at its largest: 1600 trials over a full 560-record window,
// each trial one moving average and one scan, for both strategies; and one average and
// one smoothing of a 560-record column, the cost of a chart overlay.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "chart/record_table.h"
#include "chart/studies/averages.h"
#include "chart/studies/optimise.h"

namespace {

using namespace zq::chart;
using namespace zq::chart::studies;

// A random walk of closes around 100 (fixed seed), so the averages cross often.
std::unique_ptr<RecordTable> walk_table() {
    auto table = std::make_unique<RecordTable>();
    table->nf = 5;
    table->roles = *roles_for(5);
    table->n = kMaxWindow;
    uint32_t seed = 12345;
    float close = 100;
    for (int r = 1; r <= kMaxWindow; ++r) {
        seed = seed * 1664525U + 1013904223U;
        close += static_cast<float>(static_cast<int>(seed >> 24) - 128) / 64.0F;
        if (close < 10) close = 10;
        table->at(r, kDateColumn) = static_cast<float>(900000 + r);
        table->at(r, 2) = close + 1;
        table->at(r, 3) = close - 1;
        table->at(r, 4) = close;
        table->at(r, 5) = 1000;
    }
    table->compute_stats();
    return table;
}

void run(benchmark::State& state, const OptimisationRun& optimisation) {
    auto table = walk_table();
    auto results = std::make_unique<ResultsTable>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(run_optimisation(*table, optimisation, *results));
    }
    state.counters["trials"] = results->count();
}

// 40 short lengths x 40 long ones, every long one above every short one: 1600 trials.
void BM_DoubleOptimisation1600(benchmark::State& state) {
    OptimisationRun o;
    o.kind = StrategyKind::kDouble;
    o.rules = {
        .long_allowed = true, .short_allowed = true, .duration = static_cast<int>(state.range(0))};
    o.short_group = {2, 41, 1};
    o.long_group = {50, 245, 5};
    run(state, o);
}
BENCHMARK(BM_DoubleOptimisation1600)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// Every single-average length 2..560.
void BM_SingleOptimisation559(benchmark::State& state) {
    OptimisationRun o;
    o.kind = StrategyKind::kSingle;
    o.rules = {.long_allowed = true, .short_allowed = true};
    o.short_group = {2, 560, 1};
    run(state, o);
}
BENCHMARK(BM_SingleOptimisation559)->Unit(benchmark::kMillisecond);

void BM_Overlay560(benchmark::State& state) {
    auto table = walk_table();
    for (auto _ : state) {
        benchmark::DoNotOptimize(moving_average(*table, 4, kWorkColumn, 20));
        benchmark::DoNotOptimize(smooth(*table, 4, kWorkColumn, 20));
    }
}
BENCHMARK(BM_Overlay560);

}  // namespace
