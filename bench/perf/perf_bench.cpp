// A performance run at its largest: 255 data files of 1600 DOHLCVO/I records, read,
// windowed and computed, the ratios, limits and the rank-value sort included; and the
// arithmetic of one 1600-record window alone, so the share of the file reads shows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "perf/engine/run.h"
#include "platform/console/console.h"
#include "platform/dos/clock.h"
#include "shared/market/database.h"

namespace {

namespace fs = std::filesystem;
using namespace zq;

constexpr int kFiles = 255;
constexpr int kRecords = 1600;

// Every wait gets "Y" (the OK? question); nothing is ever typed ahead.
class YesKeys : public platform::KeySource {
  public:
    std::optional<platform::PcKey> read(int timeout_ms) override {
        if (timeout_ms == 0) return std::nullopt;
        return platform::PcKey::ch('Y');
    }
};

struct Scratch {
    fs::path dir;
    market::Catalogue catalogue;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "zqperfbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        market::Database db(dir);
        auto file = std::make_unique<market::DataFile>();
        file->f = 7;
        file->n = kRecords;
        for (int s = 1; s <= 7; ++s) {
            // Set 1 is the date column and the others are numbered to match their position, SET2
            // to SET7.
            file->set_names.push_back(s == 1 ? "YYMMDD" : "SET" + std::to_string(s));
            file->set_labels.push_back("LABEL" + std::to_string(s));
        }
        file->items.fill("12.5");
        // One DataFile is refilled and written for each name, so memory holds a single file's
        // records at a time. Everything that differs between files comes from i.
        for (int i = 0; i < kFiles; ++i) {
            file->name = "F" + std::to_string(i) + "2";
            for (int j = 1; j <= kRecords; ++j) {
                const auto r = static_cast<size_t>(j);
                file->v[0][r] =
                    static_cast<float>(800000 + j);  // plain numbers: "Unknown Periodicity"
                // The remainder is 0 to 100, so closes lie between 50 and 75 in quarter steps: i =
                // 0, j = 1 gives 50 + 37 / 4 = 59.25. The i * 11 term shifts the pattern from file
                // to file, so they don't all yield the same prices.
                const float close = 50.0F + static_cast<float>((j * 37 + i * 11) % 101) / 4;
                // Sets 1 to 4 all take the close, so every record has a high equal to its low.
                for (size_t s = 1; s < 5; ++s) file->v[s][r] = close;
                // Volume stays between 1000 and 1976, so it is never zero.
                file->v[5][r] = static_cast<float>(1000 + (j * 13 + i) % 977);
                file->v[6][r] = 0;
            }
            db.write_header(*file);
            db.write_records(*file);
            // Names and labels are appended together, so the same index in both lists means the
            // same file.
            catalogue.names.push_back(file->name);
            catalogue.labels.push_back("File " + std::to_string(i));
        }
        catalogue.portfolio_labels = market::default_portfolio_labels();
        db.write_catalogue(catalogue);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void BM_RunOverDatabase(benchmark::State& state) {
    Scratch& s = scratch();
    YesKeys keys;
    // A fixed clock gives each run the same date and time.
    platform::FixedClock clock({1992, 3, 14, 9, 30, 0});
    platform::Console console(keys, nullptr);
    ui::Ui ui(console, clock);
    market::Database db(s.dir);
    // P = 800 + 800: every file supplies its whole 1600 records.
    const perf::RunParams params{static_cast<int>(state.range(0)), 800, 800,
                                 perf::AverageType::kArithmetic};
    std::vector<int> all;
    // Selection numbers start at 1, while the file names count from 0.
    for (int i = 1; i <= kFiles; ++i) all.push_back(i);
    for (auto _ : state) {
        perf::ResultTable table;
        // Each iteration gets a fresh copy, so whatever the run does to its list cannot reach the
        // next one. The copy is part of the timed work, though tiny beside 255 file reads.
        std::vector<int> selection = all;
        perf::PerformanceRun run(ui, db, s.catalogue, [](int) {});
        // A run that ends early, or completes with fewer than 255 rows, is reported as an error,
        // so a shortened run is not mistaken for a fast one.
        if (run.run(selection, params, table) != perf::RunEnd::kComplete || table.count() != kFiles)
            state.SkipWithError("run did not complete");
        benchmark::DoNotOptimize(table.rows.data());
    }
    // Counting files as items makes the reported rate files per second.
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_RunOverDatabase)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_PriceItemsOfOneWindow(benchmark::State& state) {
    perf::PriceWindow window;
    // The window length must agree with the parameters below: 800 + 800 = 1600.
    window.p = kRecords;
    for (int j = 1; j <= kRecords; ++j) {
        // Closes cycle through 50 to 66 and volumes through 1000 to 1976, both above zero. Slot 0
        // is not filled, as records count from 1.
        window.close[static_cast<size_t>(j)] = 50.0F + static_cast<float>(j % 17);
        window.volume[static_cast<size_t>(j)] = static_cast<float>(1000 + j % 977);
    }
    const perf::RunParams params{50, 800, 800, static_cast<perf::AverageType>(state.range(0))};
    perf::ResultRow row;
    // The row and the working series live outside the loop and are reused, which keeps their
    // construction out of the timing.
    perf::Series scratch_series;
    for (auto _ : state) {
        perf::price_items(window, params, row, scratch_series);
        benchmark::DoNotOptimize(row.item.data());
    }
}
BENCHMARK(BM_PriceItemsOfOneWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
