// The real zqeval in a temporary installation, at 80 x 25 under a pseudo-terminal: from
// the main menu through the screening keys and the portfolio statement and back.
#include <gtest/gtest.h>

#include <chrono>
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

class PerfMoreE2e : public PerfE2eTest {
  protected:
    PerfMoreE2e() : PerfE2eTest("zqeval-more-e2e") {}
    void SetUp() override {
        install([](market::DataFile& file) {
            if (file.name == "GM") {
                // 100 shares bought on 2 January 1992 at 70, still held: worth 79.75 now.
                file.items[10] = "100";
                file.items[11] = "920102";
                file.items[12] = "70";
            }
        });
    }
    bool row_has(int row, const std::string& text) const {
        return h_->row_cp437(row).find(text) != std::string::npos;
    }
};

TEST_F(PerfMoreE2e, ScreeningAndStatementFromTheMenu) {
    launch();
    ASSERT_TRUE(to_menu());
    Harness& h = *h_;
    EXPECT_TRUE(row_has(20, "0 Items Selected]")) << h.row_text(20);
    EXPECT_TRUE(row_has(21, "[Screen Values CLEARED]")) << h.row_text(21);

    // Screening on the value now, at least 60: two of the three files pass.
    h.type("S");
    ASSERT_TRUE(h.wait_for_text("Enter Item No. 1")) << h.output();
    EXPECT_TRUE(row_has(1, "[ SCREEN FILTER SELECTIONS ]"));
    h.type("2\r");
    ASSERT_TRUE(h.wait_for_text("Enter Item No. 2"));
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text("Enter Item Number (1-1)")) << h.output();
    h.type("1\r");
    ASSERT_TRUE(h.wait_for_text("Enter MINIMUM Value for VALUE NOW:"));
    h.type("60\r");
    ASSERT_TRUE(h.wait_for_text("Enter MAXIMUM Value for VALUE NOW:"));
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text("Enter Item Number (1-1)"));
    EXPECT_TRUE(row_has(5, " 60 ")) << h.row_text(5);
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));
    EXPECT_TRUE(row_has(20, "1 Items Selected]")) << h.row_text(20);
    EXPECT_TRUE(row_has(21, "[Screen Values SET]")) << h.row_text(21);

    h.type("V");
    ASSERT_TRUE(h.wait_for_text(" 2 QUALIFYING FILES")) << h.output();
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Output to Printer (Y/N)?:"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("GENERAL MOTORS")) << h.output();
    EXPECT_TRUE(h.screen().contains("COCA-COLA"));
    EXPECT_FALSE(h.screen().contains("INTL BUSINESS MACHINE"));
    ASSERT_TRUE(h.wait_for_text("Press <SPACEBAR> to Continue"));
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));

    // The statement of the one position held.
    h.type("J");
    ASSERT_TRUE(h.wait_for_text("Change Qualifying Date (Y/N) or <Esc>:")) << h.output();
    EXPECT_TRUE(row_has(10, "920102")) << h.row_text(10);
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("Output to Printer (Y/N)?:"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("Net GAIN:")) << h.output();
    EXPECT_TRUE(h.screen().contains("  975.00")) << h.output();
    EXPECT_TRUE(h.screen().contains("OL"));
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));

    // A new run resets the limits to the range it found and keeps the item chosen.
    h.type("M");
    ASSERT_TRUE(h.wait_for_text("OK? (Y/N):")) << h.output();
    h.type("Y");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));
    EXPECT_TRUE(row_has(20, "1 Items Selected]")) << h.row_text(20);
    h.type("V");
    ASSERT_TRUE(h.wait_for_text(" 3 QUALIFYING FILES")) << h.output();
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Output to Printer (Y/N)?:"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("INTL BUSINESS MACHINE")) << h.output();  // cut to 21
    ASSERT_TRUE(h.wait_for_text("Press <SPACEBAR> to Continue"));
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));

    h.type("U");
    ASSERT_TRUE(h.wait_for_text("[Screen Values CLEARED]")) << h.output();
    EXPECT_TRUE(row_has(20, "1 Items Selected]"));

    h.type("\x1b");
    ASSERT_TRUE(h.wait_for_text("Are You Sure (Y/N)?:"));
    h.type("Y");
    // The database was on the program's drive: the program disk may be asked for first.
    if (h.wait_until([](const VtScreen& s) { return s.contains("Drive Letter:"); }, 3000)) {
        h.type("C");
        ASSERT_TRUE(h.wait_for_text("Enter COMPLETE Path Name"));
        h.type("\r");
    }
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value()) << h.output();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(testing::slurp(dir_ / "launched"), "started\n");
}

}  // namespace
}  // namespace zq::e2e
