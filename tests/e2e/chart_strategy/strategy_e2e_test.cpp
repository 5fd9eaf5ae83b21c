// The real zqplot in a temporary installation under a pseudo-terminal: from the main
// menu to the strategy menu, a short single-average optimisation with the installed
// ranges, the results listed on the screen, and back to the main menu and the launcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "chart_fixture.h"
#include "shared/market/database.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

// IBM: 100 daily records from 1 April 1992 (closes going up and down).
market::DataFile ibm() {
    return hlcv_ticker("IBM", 100, [](int r) {
        return Hlc{static_cast<float>(110 + r % 11), static_cast<float>(90 + r % 13),
                   static_cast<float>(100 + (r % 17) - (r % 7))};
    });
}

class StrategyE2e : public ChartE2eTest {
  protected:
    StrategyE2e() : ChartE2eTest("zqplot-strategy-e2e") {}
    void SetUp() override { install(ibm()); }
};

TEST_F(StrategyE2e, AShortOptimisationFromTheMenuAndBack) {
    Harness& h = launch();
    ASSERT_TRUE(load_ticker("IBM")) << h.output();

    h.type("2");
    ASSERT_TRUE(h.wait_for_text("<6> Display Optimization Results")) << h.output();
    EXPECT_EQ(h.row_text(5).find("Ticker: IBM"), 34U) << h.row_text(5);
    // No results yet.
    h.type("6");
    ASSERT_TRUE(h.wait_for_text("No Current Results - Press <SPACEBAR> to Continue"));
    h.type(" ");
    ASSERT_TRUE(h.wait_until(
        [&](const VtScreen&) { return h.row_text(25).find("for Help") != std::string::npos; }));

    // The installed single-strategy ranges: lengths 5 to 50, 46 trials.
    h.type("4");
    ASSERT_TRUE(h.wait_for_text("Single Moving Average Trials: 46")) << [&] {
        std::string screen;
        for (int r = 1; r <= 25; ++r) screen += h.row_text(r) + "\n";
        return screen;
    }();
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text("Ready to Run Optimization Trials? (Y/N):"));
    EXPECT_TRUE(h.row_text(5).find("CURRENT STRATEGY") != std::string::npos);
    h.type("Y");
    ASSERT_TRUE(h.wait_for_text("Output to Printer? (Y/N):"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("Display Optimization Results (46 Trials)")) << h.output();

    // The results, sorted by gain from high to low, listed on the screen.
    h.type("6");
    ASSERT_TRUE(h.wait_for_text("Sort Results? (Y/N):"));
    h.type("Y");
    ASSERT_TRUE(h.wait_for_text("<8> Avg#1"));
    EXPECT_EQ(h.row_text(19).find("Avg#2"), std::string::npos);
    h.type("4");
    ASSERT_TRUE(h.wait_for_text("Output to Printer? (Y/N):"));
    EXPECT_TRUE(h.wait_for_text("Sorting on Gain Completed"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("Maximum Sell Drawdown:")) << h.output();
    ASSERT_TRUE(h.wait_for_text("Press <SPACEBAR> to Continue"));
    // The gains in the list's column run from high to low.
    float previous = 1e9F;
    int rows = 0;
    for (int r = 1; r <= 24; ++r) {
        const std::string line = h.row_text(r);
        if (line.size() < 36 || line.find("Ticker") != std::string::npos) continue;
        const std::string head = line.substr(0, 5);
        char* end = nullptr;
        const float trial = std::strtof(head.c_str(), &end);
        if (end == head.c_str() || trial < 1) continue;
        const float gain = std::strtof(line.substr(29, 7).c_str(), nullptr);
        EXPECT_LE(gain, previous) << line;
        previous = gain;
        ++rows;
    }
    EXPECT_GT(rows, 5);
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("<1> Select Trading Strategy Parameters"));

    // Esc: the main menu, then the launcher.
    h.type("\x1b");
    ASSERT_TRUE(h.wait_for_text("Current Ticker: IBM"));
    ASSERT_TRUE(quit_to_launcher());
}

}  // namespace
}  // namespace zq::e2e
