// The real zqplot under a pseudo-terminal: from the main menu to the data listing and
// back, then the statistics to the installation's printer file and back; and the band
// keys on the chart (the half-block picture shows the chart's text as characters).
#include <gtest/gtest.h>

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

// IBM: five fields, 100 daily records from 920401; the close of record r is 100 + r.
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
        file.v[1][i] = static_cast<float>(102 + r);
        file.v[2][i] = static_cast<float>(98 + r);
        file.v[3][i] = static_cast<float>(100 + r);
        file.v[4][i] = static_cast<float>(1000 * r);
    }
    file.compute_weekdays();
    return file;
}

class ChartListingE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.add_install_files([](const std::string& name) {
            const bool help = name.starts_with("QUOR2-") && name.ends_with(".DOC");
            const bool own = name.ends_with("2SETS") || name == "a2KOLORS" || name == "a2MENUS" ||
                             name == "a2help";
            return help || own || name == "QUORDATA" || name == "COLORS";
        });
        testing::put_file(dir_ / "QUORDATA", " 2 \r\nSTOCKS/OPTIONS\r\n");
        testing::put_file(dir_ / "PRINTER", "LPT1: printed.txt\n");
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

    Harness& launch(bool pictures = false) {
        RunOptions o;
        o.argv = {kProgram.string()};
        o.cwd = dir_.root();
        o.unset_env = {"ZQ_ADAPTER"};
        if (pictures) o.env["ZQ_GRAPHICS"] = "blocks";
        h_.emplace(o);
        return *h_;
    }

    // Drive C:, the path DB a key at a time, file 1, 70 periods, the default start.
    ::testing::AssertionResult to_main_menu() {
        Harness& h = *h_;
        auto fail = [&](const char* what) {
            return ::testing::AssertionFailure() << what << "\n" << h.output();
        };
        if (!h.wait_for_text("Drive Letter:")) return fail("no drive prompt");
        h.type("C");
        if (!h.wait_for_text("Enter COMPLETE Path Name")) return fail("no path prompt");
        for (const char* typed : {"D", "DB"}) {
            h.type(std::string(1, typed[std::string(typed).size() - 1]));
            const std::string want = std::string(":\\") + typed;
            if (!h.wait_until([&](const VtScreen&) {
                    const std::string row = h.row_text(20);
                    return row.find(want + " ") != std::string::npos || row.ends_with(want);
                }))
                return fail("path not typed");
        }
        h.type("\r");
        if (!h.wait_for_text("Enter Number of File:")) return fail("no file prompt");
        h.type("1\r");
        if (!h.wait_for_text("Select Maximum for Plotting:")) return fail("no window screen");
        h.type("1");
        if (!h.wait_for_text("Start Record:")) return fail("no start prompt");
        h.type("\r");
        if (!h.wait_for_text("Current Ticker: IBM")) return fail("no main menu");
        return ::testing::AssertionSuccess();
    }

    Installation dir_{"zqplot-listing-e2e"};
    std::optional<Harness> h_;
};

TEST_F(ChartListingE2e, FromTheMenuToTheListingAndTheStatisticsAndBack) {
    Harness& h = launch();
    ASSERT_TRUE(to_main_menu());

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

    h.type("\x1b");
    ASSERT_TRUE(h.wait_for_text("Are You Sure (Y/N)?:"));
    h.type("Y");
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(testing::slurp(dir_ / "launched"), "started\n");
}

TEST_F(ChartListingE2e, TradingBandsThenBollingerBandsOverAnAverageOnTheChart) {
    Harness& h = launch(true);
    ASSERT_TRUE(to_main_menu());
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
