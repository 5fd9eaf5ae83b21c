// The real zqplot under a pseudo-terminal: from the main menu to the data listing and
// back, then the statistics to the installation's printer file and back; and the band
// keys on the chart (the half-block picture shows the chart's text as characters).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "chart_fixture.h"
#include "shared/market/database.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

// IBM: 100 daily records from 1 April 1992 (the close of record r is 100 + r).
market::DataFile ibm() {
    return hlcv_ticker("IBM", 100, [](int r) {
        return Hlc{static_cast<float>(102 + r), static_cast<float>(98 + r),
                   static_cast<float>(100 + r)};
    });
}

class ChartListingE2e : public ChartE2eTest {
  protected:
    ChartListingE2e() : ChartE2eTest("zqplot-listing-e2e") {}
    void SetUp() override {
        install(ibm());
        testing::put_file(dir_ / "PRINTER", "LPT1: printed.txt\n");
    }
};

TEST_F(ChartListingE2e, FromTheMenuToTheListingAndTheStatisticsAndBack) {
    Harness& h = launch();
    ASSERT_TRUE(load_ticker("IBM"));

    // The window is the last 70 records, 31 .. 100 of the file; list from its 68th.
    h.type("3");
    ASSERT_TRUE(h.wait_for_text("Enter Number or Date of First Record:")) << h.output();
    EXPECT_NE(h.row_text(12).find("70 Records"), std::string::npos) << h.row_text(12);
    h.type("68\r");
    ASSERT_TRUE(h.wait_for_text("Output to Printer? (Y/N):"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("Press <SPACEBAR> to Continue")) << h.output();
    EXPECT_EQ(h.row_text(4).substr(20, 21), "No.  Date    High    ");
    EXPECT_EQ(h.row_text(5).substr(20, 27), "68  920708 200      196    ");
    EXPECT_EQ(h.row_text(7).substr(20, 2), "70");
    EXPECT_EQ(h.cell(4, 21).fg, 15);  // headings bright on the user's colours
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Current Ticker: IBM")) << h.output();

    // The statistics to the printer file.
    h.type("4");
    ASSERT_TRUE(h.wait_for_text("Output to Printer? (Y/N):"));
    h.type("Y");
    ASSERT_TRUE(h.wait_for_text("Turn Printer ON"));
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Form Feed Printer?(Y/N)")) << h.output();
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("Current Ticker: IBM")) << h.output();
    const std::string printed = testing::slurp(dir_ / "printed.txt");
    EXPECT_NE(printed.find(std::string(29, ' ') + "[ Data Statistics ]\r\n"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Records: 70 "), std::string::npos) << printed;
    // CLOSE over records 31 .. 100 of the file: 131 .. 200, mean 165.5.
    EXPECT_NE(printed.find("CLOSE      200            131            165.5 "), std::string::npos)
        << printed;

    ASSERT_TRUE(quit_to_launcher());
}

TEST_F(ChartListingE2e, TradingBandsThenBollingerBandsOverAnAverageOnTheChart) {
    Harness& h = launch(true);
    ASSERT_TRUE(load_ticker("IBM"));
    h.type("1");
    ASSERT_TRUE(h.wait_for_text("Type Letter for Change")) << h.output();
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text("M>enu A>verage")) << h.output();
    h.type("A");
    ASSERT_TRUE(h.wait_for_text("Plot (1 or 2)?"));
    h.type("1");
    ASSERT_TRUE(h.wait_for_text("Enter Number of Periods (2-70)"));
    h.type("10\r");
    ASSERT_TRUE(h.wait_for_text("Shift Average Left (0-9)"));
    h.type("0\r");
    ASSERT_TRUE(h.wait_for_text("(1A10)"));

    h.type("%");
    ASSERT_TRUE(h.wait_for_text("Enter Trading Bands Value (0-50%):")) << h.output();
    h.type("3\r");
    ASSERT_TRUE(h.wait_for_text("M>enu A>verage")) << h.output();
    h.type("\x02");  // Ctrl-B: the bands on the chart are offered for erasing first
    ASSERT_TRUE(h.wait_for_text("Erase Current Bands (Y/N)?:")) << h.output();
    h.type("Y");
    ASSERT_TRUE(h.wait_for_text("Enter Bollinger Bands Value (0-50 Sigma):")) << h.output();
    h.type("2\r");
    ASSERT_TRUE(h.wait_for_text("M>enu A>verage")) << h.output();

    h.type("M");
    ASSERT_TRUE(h.wait_for_text("Current Ticker: IBM")) << h.output();
    h.type("\x1b");
    ASSERT_TRUE(h.wait_for_text("Are You Sure (Y/N)?:"));
    h.type("Y");
    ASSERT_TRUE(h.wait_exit().has_value());
}

}  // namespace
}  // namespace zq::e2e
