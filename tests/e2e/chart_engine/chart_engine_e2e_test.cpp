// The real zqplot under a pseudo-terminal with the half-block picture: the chart reached
// from main-menu item [1] through the settings screen, its command line on the picture,
// and M back to the text menu as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "chart_fixture.h"
#include "shared/market/database.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

// TEST: 100 daily records from 1 April 1992.
market::DataFile test_file() {
    return hlcv_ticker("TEST", 100, [](int r) {
        return Hlc{static_cast<float>(100 + r % 7), static_cast<float>(95 + r % 5),
                   static_cast<float>(98 + r % 6)};
    });
}

class ChartEngineE2e : public ChartE2eTest {
  protected:
    ChartEngineE2e() : ChartE2eTest("zqplot-engine-e2e") {}
    void SetUp() override { install(test_file(), "TEST FILE"); }

    Harness& launch() { return ChartE2eTest::launch(true); }
    ::testing::AssertionResult to_main_menu() { return load_ticker("TEST"); }

    std::string screen() const {
        std::string s;
        for (int r = 1; r <= 25; ++r) s += h_->row_text(r) + "\n";
        return s;
    }
    // The screen without row 4, whose clock runs: each cell's character and colours.
    std::string without_clock() const {
        std::string s;
        for (int r = 1; r <= 25; ++r) {
            if (r == 4) continue;
            for (int c = 1; c <= 80; ++c) {
                // A blank shows only its background: the terminal may keep any
                // foreground or blink on it.
                const CellView cell = h_->cell(r, c);
                const bool blank = cell.utf8 == " ";
                s += cell.utf8 + "/" + (blank ? "" : std::to_string(cell.fg)) + "/" +
                     std::to_string(cell.bg) + (cell.blink && !blank ? "b" : "") +
                     (cell.reverse ? "r" : "") + " ";
            }
            s += "\n";
        }
        return s;
    }
};

TEST_F(ChartEngineE2e, ChartFromTheMenuAndBackToTheTextMenu) {
    Harness& h = launch();
    ASSERT_TRUE(to_main_menu()) << h.output();
    const std::string menu = without_clock();

    h.type("1");
    ASSERT_TRUE(h.wait_for_text("Change Settings")) << screen();
    ASSERT_TRUE(h.wait_for_text("Type Letter for Change")) << screen();
    h.type("\r");
    // The picture's text comes as characters: the title and the command line.
    ASSERT_TRUE(h.wait_for_text("M>enu A>verage")) << screen();
    EXPECT_TRUE(h.wait_for_text("QUOR Plot Program")) << screen();
    EXPECT_EQ(screen().find("Current Ticker"), std::string::npos) << screen();

    // An average, its legend in the status row.
    h.type("A");
    ASSERT_TRUE(h.wait_for_text("Plot (1 or 2)?")) << screen();
    h.type("1");
    ASSERT_TRUE(h.wait_for_text("Enter Number of Periods (2-70)")) << screen();
    h.type("10\r");
    ASSERT_TRUE(h.wait_for_text("Shift Average Left (0-9)")) << screen();
    h.type("0\r");
    ASSERT_TRUE(h.wait_for_text("(1A10)")) << screen();

    h.type("M");
    ASSERT_TRUE(h.wait_for_text("Current Ticker: TEST")) << screen();
    const bool same = h.wait_until([&](const VtScreen&) { return without_clock() == menu; });
    ASSERT_TRUE(same) << screen();
}

}  // namespace
}  // namespace zq::e2e
