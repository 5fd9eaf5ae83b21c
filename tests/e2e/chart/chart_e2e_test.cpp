// The real zqplot in a temporary installation, at 80 x 25 under a pseudo-terminal: a
// ticker of a small database loaded into the main menu, the menu's texts at their
// places, the monitor type, the hand-over to the launcher and a missing start-up file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// IBM: five fields, 100 daily records from 1 April 1992 (prices around 100).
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
        file.v[1][i] = static_cast<float>(100 + r % 7);
        file.v[2][i] = static_cast<float>(95 + r % 5);
        file.v[3][i] = static_cast<float>(98 + r % 6);
        file.v[4][i] = static_cast<float>(1000 * r);
    }
    file.compute_weekdays();
    return file;
}

class ChartE2e : public ::testing::Test {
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
    // buffer before each key), file 1, the window key and the default start record.
    ::testing::AssertionResult load_ibm(char window) {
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
        h.type(std::string(1, window));
        if (!h.wait_for_text("Start Record:")) return ::testing::AssertionFailure() << "no start";
        h.type("\r");
        if (!h.wait_for_text("Current Ticker: IBM"))
            return ::testing::AssertionFailure() << "no main menu";
        return ::testing::AssertionSuccess();
    }

    Installation dir_{"zqplot-e2e"};
    std::optional<Harness> h_;
};

TEST_F(ChartE2e, LoadsATickerIntoTheMainMenuAndHandsBackToTheLauncher) {
    Harness& h = launch();
    ASSERT_TRUE(h.wait_for_text("QUOR Plot Program")) << h.output();
    ASSERT_TRUE(load_ibm('1')) << h.output();
    struct CellCase {
        int row;
        int col;
        const char* cp437;
        int fg;  // COLORS: background 1, foreground 7; highlighted 15
    };
    const CellCase cases[] = {
        {2, 32, "QUOR Plot Program", 15},
        {4, 34, "STOCKS/OPTIONS", 7},
        {7, 31, "Current Ticker: IBM", 15},
        {10, 6, "\xF9 PLOT/ANALYZE DATA", 15},
        {11, 8, "[1] On-Screen Graphic Analysis", 7},
        {12, 8, "[2] Analyze Trading Strategies", 7},
        {10, 42, "\xF9 LIST/PRINT DATA", 15},
        {11, 44, "[3] List / Print Data", 7},
        {12, 44, "[4] List / Print Statistics", 7},
        {16, 6, "\xF9 CHANGE GRAPHICS", 15},
        {17, 8, "[5] Change Graphics Mode", 7},
        {18, 8, "[6] Change Graphics Colors", 7},
        {16, 42, "\xF9 SELECT NEW DATA", 15},
        {17, 44, "[7] Select New Tickers", 7},
        {25, 8, " Press Key [1-7] or <Esc> for QUOR Program Menu or <?> for Help ", 15},
        {4, 3, "Date: ", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp437);
        const size_t len = std::strlen(c.cp437);
        EXPECT_EQ(h.row_cp437(c.row).substr(static_cast<size_t>(c.col - 1), len), c.cp437);
        for (int col = c.col; col < c.col + static_cast<int>(len); ++col) {
            const CellView cell = h.cell(c.row, col);
            if (cell.utf8 != " ") {
                EXPECT_EQ(cell.fg, c.fg) << "column " << col;
            }
            EXPECT_EQ(cell.bg, 1) << "column " << col;
        }
    }
    // The time ends at column 78.
    EXPECT_EQ(h.row_cp437(4).substr(64, 6), "Time: ");
    EXPECT_NE(h.row_cp437(4)[77], ' ');
    EXPECT_EQ(h.row_cp437(4)[78], ' ');

    // The monitor type of the default adapter, then a key back to the menu.
    h.type("\t");
    EXPECT_TRUE(h.wait_for_text("Monitor Type = 8")) << h.output();
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Select New Tickers"));

    h.type("\x1b");
    ASSERT_TRUE(h.wait_for_text("Are You Sure (Y/N)?:"));
    h.type("Y");
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(testing::slurp(dir_ / "launched"), "started\n");
}

TEST_F(ChartE2e, AnotherWindowAndTheModeScreenSaveTheSettings) {
    Harness& h = launch();
    ASSERT_TRUE(load_ibm('2')) << h.output();
    h.type("5");
    ASSERT_TRUE(h.wait_for_text("Change Graphic Mode"));
    ASSERT_TRUE(h.wait_for_text("<E> EGA 640x200 16-Color"));
    h.type("E");
    ASSERT_TRUE(h.wait_until([&](const VtScreen&) { return h.cell(12, 18).fg == 15; }));
    h.type("S");
    ASSERT_TRUE(h.wait_for_text("Current Ticker: IBM"));
    const std::string sets = testing::slurp(dir_ / "a2SETS");
    EXPECT_TRUE(sets.ends_with(" 5 \r\n")) << sets;
    h.type("\x1b");
    ASSERT_TRUE(h.wait_for_text("Are You Sure (Y/N)?:"));
    h.type("Y");
    EXPECT_TRUE(h.wait_exit().has_value());
}

TEST_F(ChartE2e, AMissingStartUpFileIsOneLineAndAFailure) {
    fs::remove(dir_ / "a2MENUS");
    Harness& h = launch();
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_NE(status->code, 0);
    EXPECT_NE(h.output().find("zqplot: File not found - a2MENUS"), std::string::npos) << h.output();
    EXPECT_EQ(std::count(h.output().begin(), h.output().end(), '\n'), 1) << h.output();
    EXPECT_TRUE(h.restored());
}

}  // namespace
}  // namespace zq::e2e
