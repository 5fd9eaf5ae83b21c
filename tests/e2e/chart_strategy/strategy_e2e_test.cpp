// The real zqplot in a temporary installation under a pseudo-terminal: from the main
// menu to the strategy menu, a short single-average optimisation with the installed
// ranges, the results listed on the screen, and back to the main menu and the launcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "harness.h"
#include "installation.h"
#include "shared/market/database.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(ZQ_BIN_DIR) / "zqplot";

// IBM: five fields, 100 daily records from 1 April 1992, closes going up and down.
market::DataFile ibm() {
    market::DataFile file;
    file.name = "IBM";
    file.f = 5;
    file.n = 100;
    file.set_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
    for (const auto& s : file.set_names) file.set_labels.push_back("IBM - " + s);
    file.items.fill("0");
    for (int r = 1; r <= file.n; ++r) {
        const int month = 4 + (r - 1) / 30, day = 1 + (r - 1) % 30;
        const auto i = static_cast<size_t>(r);
        file.v[0][i] = static_cast<float>(920000 + month * 100 + day);
        file.v[1][i] = static_cast<float>(110 + r % 11);
        file.v[2][i] = static_cast<float>(90 + r % 13);
        file.v[3][i] = static_cast<float>(100 + (r % 17) - (r % 7));
        file.v[4][i] = static_cast<float>(1000 * r);
    }
    file.compute_weekdays();
    return file;
}

class StrategyE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.add_install_files([](const std::string& name) {
            const bool help = name.starts_with("QUOR2-") && name.ends_with(".DOC");
            const bool own = name.ends_with("2SETS") || name == "a2KOLORS" || name == "a2MENUS" ||
                             name == "a2help";
            return help || own || name == "QUORDATA" || name == "COLORS";
        });
        testing::put_file(dir_ / "QUORDATA", " 2 \r\nSTOCKS/OPTIONS\r\n");
        dir_.map_c_drive();
        market::Database db(dir_.dir("DB"));
        market::Catalogue cat;
        cat.names = {"IBM"};
        cat.labels = {"INTL BUSINESS MACHINES"};
        cat.portfolio_labels = market::default_portfolio_labels();
        db.write_catalogue(cat);
        db.write_header(ibm());
        db.write_records(ibm());
        dir_.add_script("zqquor", "echo started > '" + (dir_ / "launched").string() + "'");
    }

    Harness& launch() {
        RunOptions o;
        o.argv = {kProgram.string()};
        o.cwd = dir_.root();
        o.unset_env = {"ZQ_ADAPTER"};
        h_.emplace(o);
        return *h_;
    }

    // Drive C:, the path DB one key at a time (the path editor empties the keyboard
    // buffer before each key), file 1, the 70-period window from its default start.
    ::testing::AssertionResult load_ibm() {
        Harness& h = *h_;
        if (!h.wait_for_text("Drive Letter:")) return ::testing::AssertionFailure() << "no drive";
        h.type("C");
        if (!h.wait_for_text("Enter COMPLETE Path Name"))
            return ::testing::AssertionFailure() << "no path prompt";
        h.type("D");
        if (!h.wait_until([&](const VtScreen&) {
                return h.row_text(20).find(":\\D ") != std::string::npos ||
                       h.row_text(20).ends_with(":\\D");
            }))
            return ::testing::AssertionFailure() << "path " << h.row_text(20);
        h.type("B");
        if (!h.wait_until(
                [&](const VtScreen&) { return h.row_text(20).find(":\\DB") != std::string::npos; }))
            return ::testing::AssertionFailure() << "path " << h.row_text(20);
        h.type("\r");
        if (!h.wait_for_text("Enter Number of File:"))
            return ::testing::AssertionFailure() << "no file prompt";
        h.type("1\r");
        if (!h.wait_for_text("Select Maximum for Plotting:"))
            return ::testing::AssertionFailure() << "no window screen";
        h.type("1");
        if (!h.wait_for_text("Start Record:")) return ::testing::AssertionFailure() << "no start";
        h.type("\r");
        if (!h.wait_for_text("Current Ticker: IBM"))
            return ::testing::AssertionFailure() << "no main menu";
        return ::testing::AssertionSuccess();
    }

    Installation dir_{"zqplot-strategy-e2e"};
    std::optional<Harness> h_;
};

TEST_F(StrategyE2e, AShortOptimisationFromTheMenuAndBack) {
    Harness& h = launch();
    ASSERT_TRUE(load_ibm()) << h.output();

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
    h.type("\x1b");
    ASSERT_TRUE(h.wait_for_text("Are You Sure (Y/N)?:"));
    h.type("Y");
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(testing::slurp(dir_ / "launched"), "started\n");
}

}  // namespace
}  // namespace zq::e2e
