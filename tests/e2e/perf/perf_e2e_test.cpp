// The real zqeval in a temporary installation, at 80 x 25 under a pseudo-terminal: the
// settings screen it opens on, the database and files of a run, the main menu's texts at
// their places, a listing of the run, and the hand-back to the launcher.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "perf_fixture.h"
#include "shared/market/database.h"
#include "shared/market/dates.h"
#include "test_support.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(ZQ_BIN_DIR) / "zqeval";

// SetUp builds a new installation for each test, so a test may add or delete files without
// touching the next one.
class PerfE2e : public PerfE2eTest {
  protected:
    PerfE2e() : PerfE2eTest("zqeval-e2e") {}
    void SetUp() override { install(); }
    // The column counts from 1, so column 16 reads from index 15. The match is byte for byte in
    // code page 437; a text that runs past the end of the row compares shorter and gives false. It
    // reads h_, so launch() must come first.
    bool text_at(int row, int col, const std::string& cp437) const {
        return h_->row_cp437(row).substr(static_cast<size_t>(col - 1), cp437.size()) == cp437;
    }
};

TEST_F(PerfE2e, OpensOnTheSettingsScreen) {
    Harness& h = launch();
    EXPECT_TRUE(text_at(5, 16, "<A> Moving Average #1 (1-800):")) << h.row_text(5);
    EXPECT_TRUE(text_at(5, 60, "10"));
    EXPECT_TRUE(text_at(19, 16, "<O> Print Footnotes (Y/N):"));
    EXPECT_TRUE(text_at(2, 1, "") && h.row_text(2).find("Program Settings") != std::string::npos)
        << h.row_text(2);
    EXPECT_TRUE(h.screen().contains("Press <SPACEBAR> to Continue  or  S>ave to Disk"));
}

TEST_F(PerfE2e, MenuAfterARunAndBackToTheLauncher) {
    Harness& h = launch();
    ASSERT_TRUE(to_menu());
    struct CellCase {
        int row;
        int col;
        const char* cp437;
    };
    // The bullet before a heading is the single code page 437 byte F9, so with the bullet in
    // column 6 the R of RANKING stands in column 8. The blank after it also ends the hex escape,
    // which would otherwise take in following hex digits.
    const CellCase cases[] = {
        {2, 19, "The QUOR+ Performance Analysis Program Menu"},
        {4, 3, "Date: "},
        {7, 6, "\xF9 RANKING AND SORTING"},
        {8, 8, "[A] Sort by Rank Value"},
        {7, 42, "\xF9 LISTINGS AND PRINTOUTS"},
        {8, 44, "[G] Performance Listing"},
        {15, 6, "\xF9 PROGRAM CONTROL"},
        {18, 8, "[O] Program Settings"},
        {15, 42, "\xF9 SCREENING"},
        {19, 44, "[V] Run the Screening Filter"},
        {21, 49, "[Screen Values CLEARED]"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(text_at(c.row, c.col, c.cp437)) << c.cp437 << "\n" << h.row_text(c.row);
    }
    EXPECT_TRUE(h.row_cp437(4).find("Rank Order: High to Low") != std::string::npos);
    // find counts from 0, so index 64 means that the label starts in column 65.
    EXPECT_EQ(h.row_cp437(4).find("Time: "), 64U) << h.row_cp437(4);

    EXPECT_NE(h.row_cp437(5).find(" 3 Issues, Ranked by % CHANGE VALUE, Sorted by RANK"),
              std::string::npos)
        << h.row_cp437(5);

    // The listing on the screen: the steepest climb first, the averages, no details.
    h.type("G");
    ASSERT_TRUE(h.wait_for_text("Output to Printer (Y/N)?:"));
    h.type("N");
    // The rows below are read only once this question shows; before that they could still hold an
    // earlier screen.
    ASSERT_TRUE(h.wait_for_text("Display Detailed Technical Data (Y/N)?")) << h.output();
    // KO is last in the catalogue but gains 0.50 a record from 50, against 0.25 for GM and nothing
    // for IBM, so the ranking reverses the catalogue's order.
    EXPECT_TRUE(h.row_cp437(5).starts_with("1    1    COCA-COLA")) << h.row_cp437(5);
    EXPECT_TRUE(h.row_cp437(7).starts_with("3    3    INTL BUSINESS MACHINE "));  // cut to 21
    EXPECT_TRUE(h.row_cp437(8).substr(10).starts_with("Average Values:")) << h.row_cp437(8);
    h.type("N");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));

    h.send_key(platform::PcKey::ch(27));
    ASSERT_TRUE(h.wait_for_text("Are You Sure (Y/N)?:"));
    h.type("Y");
    // The database was on the program's drive: the program disk may be asked for first.
    ASSERT_TRUE(h.wait_until([](const VtScreen& s) { return s.contains("Drive Letter:"); }, 3000) ||
                !h.running());
    // A program that has already ended shows no drive screen. Otherwise the empty path makes
    // choose_dir() send C and then Enter, with nothing typed between.
    if (h.running()) {
        ASSERT_TRUE(choose_dir(""));
    }
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value()) << h.output();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(testing::slurp(dir_ / "launched"), "started\n");
}

TEST_F(PerfE2e, StandardPrintoutToThePrinterFile) {
    // Maps LPT1 to a file in the installation, written before launch() so that it is in place when
    // the program starts.
    testing::put_file(dir_ / "PRINTER", "LPT1: " + (dir_ / "LPT1.PRN").string() + "\n");
    Harness& h = launch();
    ASSERT_TRUE(to_menu());
    h.type("H");
    ASSERT_TRUE(h.wait_for_text("Enter Number of Files to Print (1 TO 3):")) << h.output();
    EXPECT_TRUE(h.row_cp437(8).find("[ 3 FILES ]") != std::string::npos) << h.row_cp437(8);
    h.type("3\r");
    ASSERT_TRUE(h.wait_for_text("Output to Printer (Y/N)?:"));
    h.type("Y");
    ASSERT_TRUE(h.wait_for_text("Turn Printer ON and Press <SPACEBAR> to Print"));
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Form Feed Printer? (Y/N):")) << h.output();
    h.type("N");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));
    const std::string printed = testing::slurp(dir_ / "LPT1.PRN");
    EXPECT_NE(printed.find("PERFORMANCE FOR THE PERIOD"), std::string::npos) << printed;
    EXPECT_NE(printed.find("COCA-COLA"), std::string::npos);
    EXPECT_NE(printed.find("Composite of 3 Files"), std::string::npos);
    // The line end is part of the search, so nothing may follow the ranking name on its line.
    EXPECT_NE(printed.find("*Ranked by % CHANGE VALUE\r\n"), std::string::npos);
    EXPECT_NE(printed.find("\r\nNOTES-\r\nValues are closing values"), std::string::npos);
}

TEST_F(PerfE2e, MissingMenuFileStopsWithOneLine) {
    fs::remove(dir_ / "STKMENUS");
    // Starts its own harness, because launch() expects the settings screen, which must not come up
    // here.
    RunOptions o;
    o.argv = {kProgram.string()};
    o.cwd = dir_.root();
    Harness h(o);
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 1);
    EXPECT_NE(h.output().find("STKMENUS"), std::string::npos) << h.output();
}

}  // namespace
}  // namespace zq::e2e
