// The launcher as the user meets it: from exec to the whole first menu on the terminal,
// and what one tick of the menu's clock costs on the wire.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"

namespace {

namespace fs = std::filesystem;

// A fresh installation in a temporary directory, removed at the end.
class Installation {
  public:
    Installation() {
        std::string tmpl = (fs::temp_directory_path() / "zqquor-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary directory");
        dir_ = tmpl;
        const fs::path install = fs::path(ZQ_SOURCE_DIR) / "install";
        for (const char* f : {"QUORDATA", "COLORS", "QUOR2-1.DOC"}) {
            fs::copy_file(install / f, dir_ / f);
        }
        std::ofstream(dir_ / "zqplot2") << "";
    }
    ~Installation() { fs::remove_all(dir_); }

    zq::e2e::RunOptions options() const {
        zq::e2e::RunOptions o;
        o.argv = {(fs::path(ZQ_BIN_DIR) / "zqquor").string()};
        o.cwd = dir_;
        return o;
    }

  private:
    fs::path dir_;
};

constexpr const char* kLastMenuText = "Press Indicated Key";

void BM_ExecToFirstMenu(benchmark::State& state) {
    Installation inst;
    for (auto _ : state) {
        zq::e2e::Harness h(inst.options());
        if (!h.wait_for_text(kLastMenuText)) state.SkipWithError("no menu");
    }
}
BENCHMARK(BM_ExecToFirstMenu)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ClockUpdateBytes(benchmark::State& state) {
    Installation inst;
    zq::e2e::Harness h(inst.options());
    if (!h.wait_for_text(kLastMenuText)) {
        state.SkipWithError("no menu");
        return;
    }
    h.pump(100);
    size_t bytes = 0;
    int updates = 0;
    for (auto _ : state) {
        const std::string shown = h.row_text(4);
        const size_t before = h.output().size();
        if (!h.wait_until([&](const zq::e2e::VtScreen& s) { return s.row_text(4) != shown; },
                          3000)) {
            state.SkipWithError("the clock stood still");
            return;
        }
        h.pump(50);  // the rest of the update, if it came in pieces
        bytes += h.output().size() - before;
        ++updates;
    }
    state.counters["bytes_per_update"] = static_cast<double>(bytes) / updates;
}
BENCHMARK(BM_ClockUpdateBytes)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
