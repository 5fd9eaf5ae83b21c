// The chart at its largest: a 560-record DHLCV window drawn with bars and a volume
// panel in 640 x 350 (mode 6), set-up of the mode included; and one 10-period average
// overlaid and taken off again in exclusive-or.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "chart/engine/chart.h"
#include "chart/record_table.h"

namespace {

using namespace zq::chart;
using namespace zq::chart::engine;

// A random walk around 100 (fixed seed) with daily dates and a varying volume.
std::unique_ptr<RecordTable> walk_table() {
    auto t = std::make_unique<RecordTable>();
    t->nf = 5;
    t->roles = *roles_for(5);
    t->n = kMaxWindow;
    t->periods = kMaxWindow;
    t->ticker = "WALK";
    t->field_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
    uint32_t seed = 12345;
    float close = 100;
    for (int r = 1; r <= kMaxWindow; ++r) {
        // The seed steps by wrapping 32-bit arithmetic, so every run draws the same walk. Its top
        // byte, 0 to 255, less 128 and divided by 64, moves the close by -2 to just under +2: a
        // byte of 192 adds 1.0.
        seed = seed * 1664525U + 1013904223U;
        close += static_cast<float>(static_cast<int>(seed >> 24) - 128) / 64.0F;
        if (close < 10) close = 10;
        const int day = r - 1;
        // Builds YYMMDD from months of 28 days, so every date exists: r = 1 gives 900101, r = 29
        // gives 900201, and r = 337 (day 336) carries into the next year as 910101. These
        // six-digit values are exact in a float.
        t->at(r, kDateColumn) = static_cast<float>(900000 + (1 + day / 28 % 12) * 100 + 1 +
                                                   day % 28 + day / 336 * 10000);
        t->at(r, 2) = close + 1.5F;
        t->at(r, 3) = close - 1.5F;
        t->at(r, 4) = close;
        t->at(r, 5) = static_cast<float>(1000 + (seed >> 16) % 50000);
    }
    t->compute_stats();
    t->periodicity = Periodicity::kDaily;
    return t;
}

Palettes palettes() {
    Palettes p{};
    for (size_t k = 0; k < p.size(); ++k)
        for (auto& v : p[k]) v = static_cast<int>(k % 16);
    return p;
}

ChartRequest bars_with_volume() {
    ChartRequest r;
    r.settings.values = {2, 70, 2, 2, 0, 0, 0, 0, 0, 0};
    r.settings.graphics_mode = 6;
    return r;
}

void BM_Draw560WithVolume(benchmark::State& state) {
    auto table = walk_table();
    const Palettes p = palettes();
    const ChartRequest request = bars_with_volume();
    // The kit and the chart are made once, so the timed loop holds the drawing and not their
    // construction.
    zq::platform::gfx::Kit kit;
    Chart chart(kit);
    for (auto _ : state) {
        chart.draw(*table, request, p);
        benchmark::DoNotOptimize(kit.pixels().data());
    }
}
BENCHMARK(BM_Draw560WithVolume)->Unit(benchmark::kMicrosecond);

void BM_OverlayOnAndOff(benchmark::State& state) {
    auto table = walk_table();
    // The closes are copied into the work column for every row before the loop starts, so this
    // copy is not timed.
    for (int r = 1; r <= kMaxWindow; ++r) table->at(r, kWorkColumn) = table->at(r, 4);
    zq::platform::gfx::Kit kit;
    Chart chart(kit);
    chart.draw(*table, bars_with_volume(), palettes());
    for (auto _ : state) {
        // Drawing the same overlay twice in exclusive-or restores the pixels, so each iteration
        // starts from the same picture. An odd number of calls would leave the overlay showing for
        // the next one.
        chart.xor_overlay(1, 10, 0, kFirstOverlay);
        chart.xor_overlay(1, 10, 0, kFirstOverlay);
        benchmark::DoNotOptimize(kit.pixels().data());
    }
}
BENCHMARK(BM_OverlayOnAndOff)->Unit(benchmark::kMicrosecond);

}  // namespace
