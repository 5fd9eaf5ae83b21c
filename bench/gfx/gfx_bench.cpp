// What showing a chart costs: time to encode one full 640 x 350 chart-like frame with each
// presenter's encoder, and the bytes each sends (the "bytes" counter). The terminal is an
// 80 x 25 one with 8 x 16-pixel cells; sixel gets the pixel size that placement gives.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/gfx/presenter.h"

namespace zq::platform::gfx {
namespace {

// A price chart as the chart analyzer draws one in mode 6 (video mode 16): frame, axes
// with ticks and labels, a dotted grid, 140 bars, a volume panel, an overlay in
// exclusive-or points and the text rows.
Kit chart_frame() {
    Kit kit;
    kit.set_mode(16);
    Palette p{};
    const int values[] = {1, 15, 14, 10, 12, 11, 13, 9, 7, 6, 5, 4, 3, 2, 8, 0, 1};
    for (int i = 0; i < kPaletteSize; ++i) p[i] = static_cast<uint8_t>(values[i]);
    kit.set_palette(p);
    const int left = 72, right = 632, top = 20, bottom = 320, axis = bottom + 2;
    kit.text("QUOR Plot Program", 8 * 31 + 1, 0, 0, 1);
    kit.text("IBM", 8 * 38 + 1, 8, 0, 1);
    kit.text("900102", 8 * 9 + 1, 8, 0, 1);
    kit.text("910630", 8 * 73 + 1, 8, 0, 1);
    kit.line(left, axis, right, axis, 1);
    kit.line(left - 1, 21, left - 1, bottom, 1);
    kit.line(636, 21, 636, bottom, 1);
    for (int x = left; x <= right; x += 4) kit.point(x, axis + 1, 1);
    for (int k = 0; k < 7; ++k) {
        const int x = left + k * 80;
        kit.point(x, axis + 2, 1);
        kit.text(std::to_string(k * 20), x - 8, 325, 0, 1);
        if (k > 0) kit.line(x, axis - 3, x, top, 1, 0x8080);
    }
    for (int k = 0; k <= 10; ++k) {
        const int y = 250 - k * 24;
        kit.line(left - 4, y, left - 1, y, 1);
        kit.text(std::to_string(80 + k * 4), left - 32, y - 4, 0, 1);
    }
    for (int r = 1; r <= 140; ++r) {
        const int x = left + r * 4;
        const int mid = 150 + static_cast<int>(60 * std::sin(r / 9.0));
        kit.line(x, mid - 8, x, mid + 8, 2);
        kit.point(x + 1, mid + 2, 2);
        kit.point(x - 1, mid - 3, 2);
        kit.line(x, bottom, x, bottom - 10 - (r * 37) % 40, 3);
    }
    kit.set_drawing(2);
    for (int r = 10; r <= 140; ++r) {
        kit.point(left + r * 4, 150 + static_cast<int>(55 * std::sin((r - 5) / 9.0)), 4);
    }
    kit.set_drawing(0);
    for (int i = 0; i < 5; ++i) kit.text(std::string(1, "PRICE"[i]), 1, (7 + i - 1) * 14, 0, 1);
    kit.text("LAST: 118.25", 1, 349 - 2 * 8, 0, 2);
    kit.text("M>enu A>verage S>mooth C>ursor N>ext ", 8 * 21 + 1, 349 - 8, 0, 1);
    return kit;
}

const TermSize kTerm{80, 25, 640, 400};

void BM_Png(benchmark::State& state) {
    const Kit kit = chart_frame();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = encode_png(kit);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Png)->Unit(benchmark::kMillisecond);

void BM_PngSquarePixels(benchmark::State& state) {
    const Kit kit = chart_frame();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = encode_png(kit, 640, square_height(kit.mode()));
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngSquarePixels)->Unit(benchmark::kMillisecond);

void BM_Kitty(benchmark::State& state) {
    const Kit kit = chart_frame();
    const Placement at = place_picture(kit.mode(), kTerm);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = encode_kitty(encode_png(kit), at.cols, at.rows, 1);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Kitty)->Unit(benchmark::kMillisecond);

void BM_Iterm(benchmark::State& state) {
    const Kit kit = chart_frame();
    const Placement at = place_picture(kit.mode(), kTerm);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = encode_iterm(encode_png(kit), at.cols, at.rows);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Iterm)->Unit(benchmark::kMillisecond);

void BM_Sixel(benchmark::State& state) {
    if (!sixel_available()) {
        state.SkipWithError("built without libsixel");
        return;
    }
    const Kit kit = chart_frame();
    const Placement at = place_picture(kit.mode(), kTerm);
    size_t bytes = 0;
    for (auto _ : state) {
        const auto out = encode_sixel(kit, at.width_px, at.height_px);
        bytes = out ? out->size() : 0;
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Sixel)->Unit(benchmark::kMillisecond);

void BM_Blocks(benchmark::State& state) {
    const Kit kit = chart_frame();
    const Placement at = place_picture(kit.mode(), kTerm);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = encode_blocks(kit, at.cols, at.rows);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Blocks)->Unit(benchmark::kMillisecond);

// One step of the chart's cursor on the half-block presenter: the old cursor line drawn
// away and the new one drawn in exclusive-or, then shown (only changed cells are sent).
void BM_BlocksCursorStep(benchmark::State& state) {
    Kit kit = chart_frame();
    size_t bytes = 0;
    PresenterSetup setup;
    setup.write = [&bytes](std::string_view b) { bytes = b.size(); };
    setup.size = [] { return kTerm; };
    auto presenter = make_presenter(PresenterKind::blocks, setup);
    presenter->show(kit);
    kit.set_drawing(2);
    int x = 300;
    kit.line(x, 25, x, 322, 1);
    for (auto _ : state) {
        kit.line(x, 25, x, 322, 1);
        x = x >= 600 ? 100 : x + 4;
        kit.line(x, 25, x, 322, 1);
        presenter->show(kit);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BlocksCursorStep)->Unit(benchmark::kMillisecond);

// Drawing the frame itself, for comparison with showing it.
void BM_DrawChartFrame(benchmark::State& state) {
    for (auto _ : state) {
        Kit kit = chart_frame();
        benchmark::DoNotOptimize(kit.pixels().data());
    }
}
BENCHMARK(BM_DrawChartFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zq::platform::gfx
