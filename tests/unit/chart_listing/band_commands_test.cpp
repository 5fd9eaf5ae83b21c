// The band keys on a real chart: which overlays take them, the entry limits, the points
// drawn in the overlay's colour by exclusive-or and taken off again, and the Bollinger
// drawing stopped by a key at a record.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "../chart_engine/engine_fixture.h"
#include "chart/listing/band_commands.h"
#include "chart/studies/averages.h"

namespace zq::chart::listing {
namespace {

using engine::testing::fill_table;
using engine::testing::identity_palettes;

class BandCommands : public ::testing::Test, public zq::testing::UiRig {
  protected:
    BandCommands() {
        state.files.palettes = identity_palettes();
        state.files.names.lines.assign(kMenuLines, "");
        state.files.chart.values = {1, 100, 1, 2, 0, 0, 0, 0, 0, 0};  // one panel, a line
        state.files.chart.graphics_mode = 6;
        fill_table(*state.table, 70, 70, 5);
        add_band_commands(engine.commands());
    }
    // The chart drawn and `script` run on it; the script ends on the chart.
    void chart(const std::string& script) {
        keys.text(script);
        PlotContext c{ui, state, output, [] {}, [] {}, [] {}};
        ASSERT_FALSE(run([&] { engine.show_chart(c); })) << "the chart was left";
    }
    std::string status_row() {
        return engine::testing::row_text(engine.kit(), engine.chart().geometry(), 25);
    }
    // The pixels of the plot area, from its top to the x axis (the status row's texts
    // differ from command to command).
    std::vector<uint8_t> plot_area() {
        const engine::Layout& l = engine.chart().layout();
        const std::vector<uint8_t>& all = engine.kit().pixels();
        return {all.begin() + l.top * 640, all.begin() + (l.axis + 1) * 640};
    }
    // Where the bands of the last overlay fall (x, y), with how often each is hit.
    std::map<std::pair<int, int>, int> band_pixels(float factor_of_sigma, bool bollinger) {
        const engine::Chart& c = engine.chart();
        const RecordTable& t = *state.table;
        std::map<std::pair<int, int>, int> at;
        const int e = t.stats[kWorkColumn].first_valid;
        const int n_periods = c.overlay.periods;
        for (int r = e; r <= t.n; ++r) {
            const float avg = t.at(r, kWorkColumn);
            float distance = avg * factor_of_sigma;  // percentage: factor = v
            if (bollinger) {
                double sum = 0, sq = 0;
                for (int k = r - n_periods + 1; k <= r; ++k) sum += t.at(k, t.roles.close);
                const double mean = sum / n_periods;
                for (int k = r - n_periods + 1; k <= r; ++k)
                    sq += std::pow(t.at(k, t.roles.close) - mean, 2);
                const double sigma = std::sqrt(sq / (n_periods - 1));
                distance = static_cast<float>(r == e ? avg * factor_of_sigma * sigma /
                                                           t.at(e, t.roles.close)
                                                     : factor_of_sigma * sigma);
            }
            const int x = engine::record_x(c.geometry(), c.ppp(), r);
            ++at[{x, std::max(c.scale(1).y(avg + distance), c.layout().top + 5)}];
            ++at[{x, std::min(c.scale(1).y(avg - distance), c.layout().axis - 5)}];
        }
        return at;
    }
    // How many of `pixels` (hit once) differ from `before` by exactly `colour`.
    int xored(const std::map<std::pair<int, int>, int>& pixels, const std::vector<uint8_t>& before,
              int colour) {
        int changed = 0;
        for (const auto& [xy, hits] : pixels) {
            if (hits != 1) continue;
            const auto [x, y] = xy;
            changed +=
                (engine.kit().pixel(x, y) ^ before[static_cast<size_t>(y * 640 + x)]) == colour;
        }
        return changed;
    }

    PlotState state;
    platform::MemoryPrinter printer;
    errtrap::OutputChannel output{ui, printer, {}, chart_output_style()};
    engine::ChartEngine engine;
};

TEST_F(BandCommands, OnlyAnOverlayTakesBandsAndOnlyAnAverageBollingerBands) {
    struct Case {
        const char* keys;
        bool prompt;
        const char* what;
    };
    const Case cases[] = {
        {"%", false, "% without an overlay"},
        {"\x02", false, "Ctrl-B without an overlay"},
        {"S5\r\x02", false, "Ctrl-B after a smoothing"},
        {"S5\r%", true, "% after a smoothing"},
        {"A5\r0\r\x02", true, "Ctrl-B after an average"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chart(c.keys);
        EXPECT_EQ(status_row().starts_with("Enter "), c.prompt) << status_row();
    }
    EXPECT_EQ(status_row(), "Enter Bollinger Bands Value (0-50 Sigma):");
}

TEST_F(BandCommands, EntriesOutsideZeroToFiftyChangeNothing) {
    for (const char* entry : {"0\r", "50.01\r", "-3\r", "\r", "\x1b"}) {
        SCOPED_TRACE(entry);
        chart("A10\r0\r");
        const std::vector<uint8_t> before = plot_area();
        chart(std::string("A10\r0\r%") + entry);
        EXPECT_TRUE(plot_area() == before);
        EXPECT_EQ(engine.chart().band_value, 0);
        EXPECT_EQ(status_row(), "M>enu A>verage S>mooth C>ursor N>ext");
    }
}

TEST_F(BandCommands, PercentBandsAreDrawnInTheOverlaysColourAndTakenOffAgain) {
    chart("A10\r0\r");
    const std::vector<uint8_t> with_average = engine.kit().pixels();
    const std::vector<uint8_t> plot_with_average = plot_area();
    chart("A10\r0\r%3\r");
    const engine::Chart& c = engine.chart();
    EXPECT_FLOAT_EQ(c.band_value, 0.03F);
    EXPECT_TRUE(c.bands_shown);
    EXPECT_EQ(c.band_words, "Trading Bands");
    EXPECT_EQ(c.overlay.colour, 2);  // stepped back and forward again
    const auto pixels = band_pixels(0.03F, false);
    int once = 0;
    for (const auto& [xy, hits] : pixels) once += hits == 1;
    EXPECT_GT(once, 100);
    EXPECT_EQ(xored(pixels, with_average, engine::kFirstOverlay), once);

    // % again, Y to the erase question, then Esc at the entry: the chart as it was.
    chart("A10\r0\r%3\r%Y\x1b");
    EXPECT_TRUE(plot_area() == plot_with_average);
    EXPECT_FALSE(c.bands_shown);
}

TEST_F(BandCommands, AnAverageOverTheBandsTakesThemOffWhenAsked) {
    // The bands erased (Y) and the first average erased (Y) before the new one: the
    // same picture as the new average over an erased first one without bands.
    chart("A10\r0\rA5\r0\rY");
    const std::vector<uint8_t> without_bands = plot_area();
    chart("A10\r0\r%3\rA5\r0\rYY");
    EXPECT_TRUE(plot_area() == without_bands);
    EXPECT_EQ(engine.chart().band_value, 0);
    EXPECT_FALSE(engine.chart().bands_shown);
    // Kept (N): the bands stay on the chart for good.
    chart("A10\r0\r%3\rA5\r0\rNY");
    EXPECT_FALSE(plot_area() == without_bands);
}

TEST_F(BandCommands, BollingerBandsLieTwoSigmaFromTheAverage) {
    chart("A20\r0\r");
    const std::vector<uint8_t> with_average = engine.kit().pixels();
    chart(
        "A20\r0\r\x02"
        "2\r");
    const engine::Chart& c = engine.chart();
    EXPECT_EQ(c.band_words, "Bollinger Bands");
    EXPECT_EQ(c.band_unit, " Sigma");
    const auto pixels = band_pixels(2, true);
    int once = 0;
    for (const auto& [xy, hits] : pixels) once += hits == 1;
    EXPECT_GT(once, 80);
    // Rounding of the single-precision deviation may move the odd point by a row.
    EXPECT_GE(xored(pixels, with_average, engine::kFirstOverlay), once - 4);
}

TEST_F(BandCommands, AKeyStopsTheBollingerDrawingAtARecordWithItsFigures) {
    keys.text(
        "A20\r0\r\x02"
        "2\r");
    keys.ahead(platform::PcKey::ch('x'));
    chart("");
    EXPECT_NE(status_row().find("21    Mean:"), std::string::npos) << status_row();
    EXPECT_NE(status_row().find("Sigma:"), std::string::npos) << status_row();
}

}  // namespace
}  // namespace zq::chart::listing
