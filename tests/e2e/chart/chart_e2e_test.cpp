// The real zqplot in a temporary installation, at 80 x 25 under a pseudo-terminal: a
// ticker of a small database loaded into the main menu, the menu's texts at their
// places, the monitor type, the hand-over to the launcher and a missing start-up file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "chart_fixture.h"
#include "shared/market/database.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

// IBM: 100 daily records from 1 April 1992 (prices around 100).
market::DataFile ibm() {
    // The three prices cycle with different periods, 7, 5 and 6. Record 1 has high 101, low 96 and
    // close 99.
    return hlcv_ticker("IBM", 100, [](int r) {
        return Hlc{static_cast<float>(100 + r % 7), static_cast<float>(95 + r % 5),
                   static_cast<float>(98 + r % 6)};
    });
}

// Every test gets its own installation and database from SetUp. Starting the program is left to
// the test, so that one can change the files first.
class ChartE2e : public ChartE2eTest {
  protected:
    ChartE2e() : ChartE2eTest("zqplot-e2e") {}
    void SetUp() override { install(ibm()); }
};

// Checks text, column and colour of the main menu cell by cell, then the way through the monitor
// type and out to the launcher. The ticker has to be loaded first, since the menu names it.
TEST_F(ChartE2e, LoadsATickerIntoTheMainMenuAndHandsBackToTheLauncher) {
    Harness& h = launch();
    ASSERT_TRUE(h.wait_for_text("QUOR Plot Program")) << h.output();
    ASSERT_TRUE(load_ticker("IBM", '1')) << h.output();
    struct CellCase {
        int row;
        int col;
        const char* cp437;
        int fg;  // COLORS: background 1, foreground 7; highlighted 15
    };
    // Rows and columns count from 1. The texts are CP437 bytes, and the space after \xF9 also ends
    // the hex escape, which would otherwise take in following hex digits.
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
        // One byte stands for one column here, so column 8 is offset 7.
        EXPECT_EQ(h.row_cp437(c.row).substr(static_cast<size_t>(c.col - 1), len), c.cp437);
        for (int col = c.col; col < c.col + static_cast<int>(len); ++col) {
            const CellView cell = h.cell(c.row, col);
            // A blank shows no foreground, so only its background is compared.
            if (cell.utf8 != " ") {
                EXPECT_EQ(cell.fg, c.fg) << "column " << col;
            }
            EXPECT_EQ(cell.bg, 1) << "column " << col;
        }
    }
    // The time ends at column 78.
    EXPECT_EQ(h.row_cp437(4).substr(64, 6), "Time: ");
    // Offset 77 is column 78. The label fills columns 65 to 70, which leaves 71 to 78 for the
    // time.
    EXPECT_NE(h.row_cp437(4)[77], ' ');
    EXPECT_EQ(h.row_cp437(4)[78], ' ');

    // The monitor type of the default adapter, then a key back to the menu.
    h.type("\t");
    EXPECT_TRUE(h.wait_for_text("Monitor Type = 8")) << h.output();
    // Any later step needs the menu back, so the test waits for one of its items before it types
    // Esc.
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Select New Tickers"));

    ASSERT_TRUE(quit_to_launcher());
}

// Loads with window key 2, changes the graphics mode, and reads the settings file once the main
// menu has returned.
TEST_F(ChartE2e, AnotherWindowAndTheModeScreenSaveTheSettings) {
    Harness& h = launch();
    ASSERT_TRUE(load_ticker("IBM", '2')) << h.output();
    h.type("5");
    ASSERT_TRUE(h.wait_for_text("Change Graphic Mode"));
    ASSERT_TRUE(h.wait_for_text("<E> EGA 640x200 16-Color"));
    h.type("E");
    // Waits until the chosen mode turns bright at row 12, column 18, so that S is typed only after
    // E has taken effect.
    ASSERT_TRUE(h.wait_until([&](const VtScreen&) { return h.cell(12, 18).fg == 15; }));
    h.type("S");
    ASSERT_TRUE(h.wait_for_text("Current Ticker: IBM"));
    const std::string sets = testing::slurp(dir_ / "a2SETS");
    // Only the end of the file is compared; the values before it may vary.
    EXPECT_TRUE(sets.ends_with(" 5 \r\n")) << sets;
    h.type("\x1b");
    ASSERT_TRUE(h.wait_for_text("Are You Sure (Y/N)?:"));
    h.type("Y");
    EXPECT_TRUE(h.wait_exit().has_value());
}

TEST_F(ChartE2e, AMissingStartUpFileIsOneLineAndAFailure) {
    // SetUp has already installed the file, so it is removed between installation and launch.
    fs::remove(dir_ / "a2MENUS");
    Harness& h = launch();
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    // The program has to end by itself with a failure code, not by a signal.
    EXPECT_TRUE(status->exited);
    EXPECT_NE(status->code, 0);
    EXPECT_NE(h.output().find("zqplot: File not found - a2MENUS"), std::string::npos) << h.output();
    // Exactly one line feed in the whole output: the message stands alone.
    EXPECT_EQ(std::count(h.output().begin(), h.output().end(), '\n'), 1) << h.output();
    EXPECT_TRUE(h.restored());
}

}  // namespace
}  // namespace zq::e2e
