// The reports after an update: the pages of remarks, quote errors and dividends, the
// printouts' layout on the printer, a printer that is not ready, and the quotes file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "downloader/update/reports.h"
#include "downloader/update/tables.h"
#include "platform/printer/printer.h"
#include "ui_fixture.h"
#include "update_fixture.h"

namespace zq::downloader::update::testing {
namespace {

using platform::MemoryPrinter;
using platform::PrinterState;

class UpdateReports : public ::testing::Test, public zq::testing::UiRig {
  protected:
    // The positions 3 and 1 are out of order on purpose of the quotes file check: they must come
    // out as chosen, not sorted.
    UpdateReports() {
        outcome_.quotes = {quote_line("IBM", "870109", {"012000"}),
                           quote_line("XYZ", "870109", {"000125"})};
        outcome_.errors = {" QQQ  "};
        ChosenFile a;
        a.position = 3;
        a.key = "IBM    ";
        ChosenFile b;
        b.position = 1;
        b.key = "XYZ    ";
        files_ = {a, b};
    }

    // Put together at each call, so remarks or dividends a test adds to lists_ beforehand are part
    // of the report.
    ReportInput input() const {
        return {.outcome = outcome_,
                .lists = lists_,
                .files = files_,
                .funds = true,
                .end_date = "870109",
                .cost_cents = 125,
                .quotes_path = tmp_ / "HDQUOTES"};
    }

    // True when the reports ran to their end, false when the script ran out while a page or
    // question still waited for a key. The screen then shows what was waiting.
    bool report(const std::string& script) {
        keys.text(script);
        return run([&] { reports(ui, printer_, input()); });
    }

    SessionOutcome outcome_;
    UpdateLists lists_;
    std::vector<ChosenFile> files_;
    MemoryPrinter printer_;
    zq::testing::TempDir tmp_{"zq-reports"};
};

// With no remarks or dividends listed, the first key already answers the printout question, and
// the space bar then starts the printer. The 125 cents of input() appear as "$ 1.25".
TEST_F(UpdateReports, QuotesPrintoutLayout) {
    ASSERT_TRUE(report("Y "));
    const std::string expected =
        std::string(29, ' ') + "DIAL/DATA QUOTES: 870109\r\n\r\n" + std::string(5, ' ') +
        outcome_.quotes[0] + "\r\n" + std::string(5, ' ') + outcome_.quotes[1] + "\r\n\r\n" +
        "Updating Completed - Quotes Retrieved: 2   Cost: $ 1.25\r\n\r\n\r\n";
    EXPECT_EQ(printer_.bytes(), expected);
    EXPECT_FALSE(printer_.is_open());
    EXPECT_EQ(text(25, 1, 80).find("Printout Complete") != std::string::npos, true);
}

TEST_F(UpdateReports, PrinterNotReadyIsNeverSentAnything) {
    printer_.set_state(PrinterState::kNotReady);
    // Y, the space bar, the state shown, a key, then Esc at "TURN ON PRINTER".
    ASSERT_TRUE(report("Y  \x1b"));
    EXPECT_EQ(printer_.bytes(), "");
    // Zero opens matters as much as the empty output: the state has to be asked before the printer
    // is opened.
    EXPECT_EQ(printer_.opens(), 0);
}

TEST_F(UpdateReports, PagesOfRemarksThenQuoteErrors) {
    for (int i = 1; i <= 25; ++i) lists_.remark("F" + std::to_string(i) + ": QUOTE ERROR");
    // First page of remarks, its key, the second page waits.
    EXPECT_FALSE(report(" "));
    EXPECT_EQ(text(1, 1, 80).find("REMARKS") != std::string::npos, true);
    // A page holds 20 remarks, so the second begins with F21 on row 3 and ends with F25 on row 7.
    EXPECT_EQ(text(3, 21, 15), "F21: QUOTE ERRO");
    EXPECT_EQ(row(7), std::string(20, ' ') + "F25: QUOTE ERROR");
    EXPECT_EQ(row(8), "");

    // Drops what is left of the old script. Each call of report() starts again at the first page,
    // so the scripts grow by one key per page passed.
    keys = {};
    EXPECT_FALSE(report("  "));
    EXPECT_EQ(text(1, 1, 80).find("QUOTE ERRORS") != std::string::npos, true);
    EXPECT_EQ(row(3), std::string(20, ' ') + " QQQ");

    keys = {};
    ASSERT_TRUE(report("   N"));
    EXPECT_EQ(text(23, 17, 41), "Do you want a Printout of Quotes (Y/N)?: ");
    EXPECT_EQ(printer_.bytes(), "");
}

// The last key, N, declines the printout of the quotes, so the printer holds the dividends alone.
TEST_F(UpdateReports, DividendPagesAndTheirPrintout) {
    lists_.dividend("File: F2 - Fund: AB - Div/Dist: .25 - Date: 870109");
    ASSERT_TRUE(report(" Y  N"));
    EXPECT_EQ(printer_.bytes(), std::string(29, ' ') + "DIVIDENDS & DISTRIBUTIONS\r\n\r\n" +
                                    std::string(9, ' ') + lists_.dividends[0] + "\r\n");
}

// S at the printout question writes the file instead. Its order is the number of files, their
// positions, their keys at the full seven characters, the number of quotes and the quote lines.
TEST_F(UpdateReports, QuotesFileOneItemALine) {
    ASSERT_TRUE(report("S"));
    EXPECT_EQ(zq::testing::slurp(tmp_ / "HDQUOTES"),
              " 2 \r\n 3 \r\n 1 \r\nIBM    \r\nXYZ    \r\n 2 \r\n" + outcome_.quotes[0] + "\r\n" +
                  outcome_.quotes[1] + "\r\n");
    EXPECT_EQ(quotes_file_name(kWeekly), "HWQUOTES");
}

}  // namespace
}  // namespace zq::downloader::update::testing
