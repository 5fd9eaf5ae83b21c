// What the presenter costs: bytes sent and time taken for one clock update on a full
// menu screen, for a blink phase of program blinking, and for a full redraw.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/console/presenter.h"

namespace zq::platform {
namespace {

TextMemory menu_screen() {
    TextMemory mem;
    const uint8_t normal = make_attr(7, 1);
    mem.clear(normal);
    mem.put(1, 1, "\xDA" + std::string(78, '\xC4') + "\xBF", normal);
    for (int r = 2; r < 25; ++r) {
        mem.put(r, 1, "\xB3", normal);
        mem.put(r, 80, "\xB3", normal);
    }
    mem.put(3, 1, "\xC6" + std::string(78, '\xCD') + "\xB5", normal);
    mem.put(2, 30, " QUOR+ Access Program ", make_attr(1, 7));
    mem.put(4, 4, "Date: 01-02-91", normal);
    mem.put(4, 62, "Time: 12:00:00", normal);
    for (int i = 0; i < 16; ++i) {
        mem.put(6 + i, 10,
                "[" + std::string(1, static_cast<char>('A' + i)) + "] " +
                    std::string(40, static_cast<char>('a' + i)),
                make_attr(15, 1));
    }
    mem.put(25, 2, "working", make_attr(7, 1, true));
    return mem;
}

std::string clock_text(int second) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", (second / 3600) % 24, (second / 60) % 60,
                  second % 60);
    return buf;
}

void set_counters(benchmark::State& state, size_t bytes) {
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// One second of the menu clock: the time (and now and then the date) changes.
void BM_ClockUpdate(benchmark::State& state) {
    const PresenterStyle style{static_cast<ColorMode>(state.range(0)), BlinkMode::terminal};
    Presenter p(style);
    TextMemory mem = menu_screen();
    std::string out;
    p.frame(mem, true, out);
    int second = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        ++second;
        mem.put(4, 68, clock_text(second), make_attr(7, 1));
        out.clear();
        p.frame(mem, true, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, bytes);
}
BENCHMARK(BM_ClockUpdate)
    ->Arg(static_cast<int>(ColorMode::ansi16))
    ->Arg(static_cast<int>(ColorMode::mono));

// Both 8-character texts change at once (a new minute, hour and day).
void BM_ClockTwoTexts(benchmark::State& state) {
    Presenter p({ColorMode::ansi16, BlinkMode::terminal});
    TextMemory mem = menu_screen();
    std::string out;
    p.frame(mem, true, out);
    int n = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        ++n;
        mem.put(4, 10, n % 2 ? "02-03-92" : "01-02-91", make_attr(7, 1));
        mem.put(4, 68, n % 2 ? "13:59:59" : "12:00:00", make_attr(7, 1));
        out.clear();
        p.frame(mem, true, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, bytes);
}
BENCHMARK(BM_ClockTwoTexts);

// A phase change of program blinking with "working" blinking on the status line.
void BM_BlinkPhase(benchmark::State& state) {
    Presenter p({ColorMode::ansi16, BlinkMode::program});
    TextMemory mem = menu_screen();
    std::string out;
    bool phase = true;
    p.frame(mem, phase, out);
    size_t bytes = 0;
    for (auto _ : state) {
        phase = !phase;
        out.clear();
        p.frame(mem, phase, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, bytes);
}
BENCHMARK(BM_BlinkPhase);

void BM_FullRedraw(benchmark::State& state) {
    Presenter p({static_cast<ColorMode>(state.range(0)), BlinkMode::terminal});
    const TextMemory mem = menu_screen();
    std::string out;
    size_t bytes = 0;
    for (auto _ : state) {
        p.invalidate();
        out.clear();
        p.frame(mem, true, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, bytes);
}
BENCHMARK(BM_FullRedraw)
    ->Arg(static_cast<int>(ColorMode::ansi16))
    ->Arg(static_cast<int>(ColorMode::mono));

}  // namespace
}  // namespace zq::platform
