// The performance listing and the printouts: number pictures, the columns of every line
// over a small result table, and the screens that ask for the rows and columns and send
// the lines to the screen or the printer.
#include <string>
#include <vector>

#include "perf/listing.h"
#include "perf/listing_format.h"
#include "perf_fixture.h"

namespace zq::perf::testing {
namespace {

// Rows named R1..Rn, labels "LABEL k"; value now 100 + 10k, value then 100, MA #1 100 + k,
// MA #2 0 (a divisor of 0), rank value 10k, volume items 1000k.
ResultTable small_table(int n) {
    // detail_a and detail_b keep their defaults here, which put VALUE NOW and VAL @-20 in the
    // first two number columns of the listing. A test that wants other columns sets both after the
    // call.
    ResultTable t;
    // Headings share their index with ResultRow::item, so headings[10] stands over item[10]. The
    // indexes skipped here keep whatever ResultTable gives them.
    t.headings[0] = "RANK VALUE";
    t.headings[1] = "VALUE NOW";
    t.headings[2] = "VAL @-20";
    t.headings[3] = "10-DA MA";
    t.headings[5] = "40-DA MA";
    t.headings[8] = "AVG-VOLUME";
    t.headings[10] = "ASSETS";
    t.headings[11] = "LIABILITIES";
    t.second_headings[0] = "20-DAY";
    t.second_headings[1] = "920317";
    t.second_headings[2] = "920226";
    t.date_now = "920317";
    t.date_then = "920226";
    for (int k = 1; k <= n; ++k) {
        ResultRow r;
        r.name = "R" + std::to_string(k);
        r.label = "LABEL " + std::to_string(k);
        r.rank = k;
        // The rank value agrees with the row's own change from then to now: for k = 2, 120 against
        // 100 is 20 %.
        r.item[kRankValue] = 10.0F * static_cast<float>(k);
        r.item[kValueNow] = 100.0F + 10.0F * static_cast<float>(k);
        r.item[kValueThen] = 100;
        r.item[kMa1Now] = 100.0F + static_cast<float>(k);
        r.item[kMa2Now] = 0;
        r.item[kAvgVolume] = 1000.0F * static_cast<float>(k);
        r.item[10] = 5.5F;
        t.rows.push_back(r);
    }
    // Fixed figures that do not depend on n and are not the totals of the rows above. They are
    // picked so that the composite line gives round quotients and one zero divisor.
    t.sums[kValueNow] = 120;
    t.sums[kValueThen] = 100;
    t.sums[kMa1Now] = 0;
    t.sums[kMa2Now] = 96;
    return t;
}

// The text of a line from a 1-based column.
std::string from(const std::string& line, int col, size_t len) {
    // A column past the end gives "", so a line that is too short fails its comparison instead of
    // throwing from substr. Columns must be 1 or more: 0 would turn into a huge offset.
    return col - 1 < static_cast<int>(line.size()) ? line.substr(static_cast<size_t>(col - 1), len)
                                                   : "";
}

TEST(PerfListingLines, HeadingAndRowsWithTwoDetailItems) {
    const ResultTable t = small_table(3);
    const auto h = listing_heading(t, " 3 Issues, Ranked by % CHANGE VALUE, Sorted by RANK");
    ASSERT_EQ(h.size(), 4U);
    // find counts from 0. The title has 51 characters, and centring it in 80 columns leaves 29, of
    // which half, rounded down, is 14.
    EXPECT_EQ(h[0].find(" 3 Issues"), 14U);
    EXPECT_EQ(from(h[2], 1, 3), "NO.");
    EXPECT_EQ(from(h[2], 5, 4), "RANK");
    EXPECT_EQ(from(h[2], 11, 9), "    LABEL");
    EXPECT_EQ(from(h[2], 38, 9), "VALUE NOW");  // 9 characters centred in 14 from 36
    EXPECT_EQ(from(h[2], 53, 8), "VAL @-20");
    // The third number column starts at 64 and its heading starts right there, while the headings
    // of the first two are centred in 14.
    EXPECT_EQ(from(h[2], 64, 10), "RANK VALUE");

    // Rows are counted from 1, so this is the row with k = 2: 120 now, 100 then, rank value 20.
    const std::string row = listing_row(t, 2);
    EXPECT_EQ(from(row, 1, 2), "2 ");
    EXPECT_EQ(from(row, 5, 2), " 2");
    EXPECT_EQ(from(row, 11, 7), "LABEL 2");
    EXPECT_EQ(from(row, 36, 10), "   120.000");
    EXPECT_EQ(from(row, 50, 10), "   100.000");
    EXPECT_EQ(from(row, 64, 10), "    20.000");
    EXPECT_EQ(from(listing_averages(t), 11, 15), "Average Values:");
    // The rank values 10, 20 and 30 have the mean 20, which is also the change from 100 to 120 in
    // the sums.
    EXPECT_EQ(from(listing_averages(t), 64, 10), "    20.000");
}

TEST(PerfListingLines, RankValueMovesIntoColumnBWithoutASecondItem) {
    ResultTable t = small_table(2);
    t.detail_a = 8;  // a volume: printed whole, and the rank value with it
    // A 0 here means no second item. The rank value then takes the columns from 50, and its
    // heading is centred there like an item's, (14 - 10) / 2 = 2 after the start.
    t.detail_b = 0;
    const auto h = listing_heading(t, "x");
    EXPECT_EQ(from(h[2], 38, 10), "AVG-VOLUME");
    EXPECT_EQ(from(h[2], 52, 10), "RANK VALUE");
    const std::string row = listing_row(t, 1);
    EXPECT_EQ(from(row, 36, 10), "      1000");
    EXPECT_EQ(from(row, 50, 10), "        10");
    // The line ends with its last digit: 10 characters from column 50 end in 59, with no blanks
    // after them.
    EXPECT_EQ(row.size(), 59U);
}

TEST(PerfListingLines, TechnicalData) {
    ResultTable t = small_table(2);
    // A rank that differs from the row's position shows which of the two the NO. column of the
    // technical data prints: the rank.
    t.rows[0].rank = 12;
    const auto h = technical_heading(t);
    EXPECT_EQ(from(h[0], 1, 9), "NO.  NAME");
    EXPECT_EQ(from(h[0], 16, 9), "VALUE NOW");
    EXPECT_EQ(from(h[0], 27, 8), "VAL @-20");
    EXPECT_EQ(from(h[1], 18, 6), "920317");
    EXPECT_EQ(from(h[1], 29, 6), "920226");
    const std::string row = technical_row(t, 1);
    EXPECT_EQ(from(row, 1, 3), "12 ");
    EXPECT_EQ(from(row, 5, 2), "R1");
    EXPECT_EQ(from(row, 15, 10), "   110.000");
    EXPECT_EQ(from(row, 26, 10), "   100.000");
    // The number columns step by 11 from 15, so 70 is the sixth. It has four decimals where the
    // first two have three.
    EXPECT_EQ(from(row, 70, 10), "    0.0000");
}

TEST(PerfPrintoutLines, StandardColumnsAndAZeroDivisor) {
    ResultTable t = small_table(12);
    // A three-digit rank on row 12 keeps the two leading numbers apart: in the standard printout
    // NO. is the position, 12, and the rank stands after it.
    t.rows[11].rank = 123;
    // The margin moves each column by the same amount, so both passes share one set of
    // expectations.
    for (int margin : {0, 10}) {
        const auto h = standard_heading(t, margin);
        EXPECT_EQ(from(h[0], margin + 46, 8), "% CHANGE");
        EXPECT_EQ(from(h[0], margin + 68, 7), "VALUE %");
        EXPECT_EQ(from(h[1], margin + 37, 6), "920317");
        EXPECT_EQ(from(h[1], margin + 47, 6), "20-DAY");
        EXPECT_EQ(from(h[1], margin + 57, 8), "10-DA MA");
        const std::string row = standard_row(t, 12, margin);
        EXPECT_EQ(from(row, margin + 1, 3), "12 ");
        EXPECT_EQ(from(row, margin + 5, 3), "123");  // ends in column 7
        EXPECT_EQ(from(standard_row(t, 3, margin), margin + 7, 1), "3");
        EXPECT_EQ(from(row, margin + 10, 8), "LABEL 12");
        EXPECT_EQ(from(row, margin + 34, 10), "   220.000");
        EXPECT_EQ(from(row, margin + 45, 10), "   120.000");  // 220 / 100 x 100 - 100
        EXPECT_EQ(from(row, margin + 56, 10), "    96.429");  // 220 / 112
        EXPECT_EQ(from(row, margin + 67, 10), "       ---");  // MA #2 is 0
    }
    // The composite works on the sums with the formula of a row and does not average the rows'
    // percentages: 120 / 100 gives 20.000 and 120 / 96 gives 25.000. The MA #1 sum of 0 prints
    // dashes, as a zero divisor does in a row.
    const std::string composite = standard_composite(t, 0);
    EXPECT_EQ(from(composite, 10, 20), "Composite of 12 File");
    EXPECT_EQ(from(composite, 34, 10), "   120.000");
    EXPECT_EQ(from(composite, 45, 10), "    20.000");
    EXPECT_EQ(from(composite, 56, 10), "       ---");
    EXPECT_EQ(from(composite, 67, 10), "    25.000");
}

TEST(PerfPrintoutLines, CustomColumnsFollowTheirWidths) {
    const ResultTable t = small_table(2);
    // Entries pair up with choices below by position. Choices 6 and 14 share the width 11, and 15
    // and 57 share 13.
    const std::vector<int> widths = {5, 5, 9, 22, 14, 11, 11, 13, 13};
    const std::vector<int> choices = {1, 2, 3, 4, 5, 6, 14, 15, 57};
    for (size_t k = 0; k < choices.size(); ++k) EXPECT_EQ(custom_width(choices[k]), widths[k]);
    // From 5 on a choice is its item index plus 5: choice 6 takes headings[1] and choice 15
    // headings[10].
    EXPECT_EQ(custom_title(t, 6), "VALUE NOW");
    EXPECT_EQ(custom_title(t, 15), "ASSETS");
    EXPECT_EQ(custom_second_title(t, 7, "12-31-91"), "920226");
    // Portfolio items such as 16 take the date passed in as their second title, while choice 7
    // takes it from the table. A label, choice 4, has none.
    EXPECT_EQ(custom_second_title(t, 16, "12-31-91"), "12-31-91");
    EXPECT_EQ(custom_second_title(t, 4, "12-31-91"), "");

    // With a margin of 10 the columns start at 11, 16, 25 and 47, each start being the one before
    // plus that column's width of 5, 9 or 22.
    const std::vector<int> cols = {1, 3, 4, 15};
    const auto h = custom_heading(t, cols, 10, "12-31-91");
    EXPECT_EQ(from(h[0], 11, 5), " NO. ");  // x = margin + 1, centred in 5
    EXPECT_EQ(from(h[0], 19, 4), "NAME");   // from 16, (9 - 4) / 2 rounded up
    // The odd blank goes to the left here: (22 - 5) / 2 is 8.5, taken as 9. The listing's heading
    // rounds the same half down.
    EXPECT_EQ(from(h[0], 25 + 9, 5), "LABEL");
    EXPECT_EQ(from(h[1], 50, 8), "12-31-91");
    // The margin comes before the row number, the reverse of standard_row. Both are ints, so
    // swapped arguments would still compile.
    const std::string row = custom_row(t, cols, 10, 2);
    EXPECT_EQ(from(row, 11, 2), " 2");
    EXPECT_EQ(from(row, 16, 2), "R2");
    EXPECT_EQ(from(row, 25, 7), "LABEL 2");
    EXPECT_EQ(from(row, 47, 10), "     5.500");
}

TEST(PerfPrintoutLines, TitleAndFootnotes) {
    ResultTable t = small_table(1);
    const std::string title = period_title(t, 80);
    EXPECT_EQ(title, std::string(19, ' ') + "PERFORMANCE FOR THE PERIOD 920226 - 920317");
    // The title has 42 characters, so 132 columns leave (132 - 42) / 2 = 45 blanks before it, as
    // 80 leave 19.
    EXPECT_EQ(period_title(t, 132).find("PERF"), 45U);

    Notes notes;
    notes.lines = {"one", "two", "three", "", "five", "", "", "", "", "ten"};
    notes.printed = printed_note_count(notes.lines);
    t.exceptions = {"XX INSUFFICIENT PERIODS"};
    const auto with = footnotes(t, notes, true, 5);
    const std::vector<std::string> expected = {"",
                                               "",
                                               "     *Ranked by % CHANGE VALUE",
                                               "",
                                               "     NOTES-",
                                               "     one",
                                               "     two",
                                               "     three",
                                               "",
                                               "     five",
                                               "",
                                               "",
                                               "",  // at column 6, after the margin of 5
                                               "               EXCEPTIONS:",
                                               "",
                                               "               XX INSUFFICIENT PERIODS"};
    // Must be an ASSERT: the loop below indexes both vectors by the size of expected.
    ASSERT_EQ(with.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        std::string got = with[k];
        // On a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased. Trailing blanks thus do not count in the comparison.
        got.erase(got.find_last_not_of(' ') + 1);
        std::string want = expected[k];
        want.erase(want.find_last_not_of(' ') + 1);
        EXPECT_EQ(got, want) << k;
    }
    // Without notes the heading NOTES- and its 8 lines drop out, 16 - 9 = 7. The ranking line and
    // the exceptions stay.
    EXPECT_EQ(footnotes(t, notes, false, 0).size(), 7U);
}

class PrintoutScreenTest : public PerfShellTest {
  protected:
    Analyzer& with_table(int n) {
        Analyzer& a = start();
        // Has to follow start(), which builds a new Analyzer and drops the old one with its
        // results. References from an earlier call are dead after the next one.
        a.results() = small_table(n);
        return a;
    }
    // The rows a printout holds, by the numbers of their labels.
    std::vector<int> printed_labels() const {
        std::vector<int> rows;
        // Stops at 9 because a search for "LABEL 1" would also match "LABEL 10". The numbers come
        // back in ascending order, whatever the order on paper.
        for (int k = 1; k <= 9; ++k) {
            if (printer_.bytes().find("LABEL " + std::to_string(k)) != std::string::npos)
                rows.push_back(k);
        }
        return rows;
    }
};

TEST_F(PrintoutScreenTest, StandardPrintoutOfFiveFilesFromTheThird) {
    Analyzer& a = with_table(8);
    // 5 files from file 3, to the printer, printer on, no form feed at the end.
    ASSERT_TRUE(run_screen("H5\r3\rY N", [&] { a.main_menu(); })) << screen();
    EXPECT_EQ(printed_labels(), (std::vector<int>{3, 4, 5, 6, 7}));
    const std::string& out = printer_.bytes();
    EXPECT_NE(out.find("PERFORMANCE FOR THE PERIOD 920226 - 920317"), std::string::npos);
    // The composite counts the 8 files of the table, not the 5 that were printed.
    EXPECT_NE(out.find("Composite of 8 Files"), std::string::npos);
    EXPECT_NE(out.find("*Ranked by % CHANGE VALUE"), std::string::npos);
    EXPECT_NE(out.find("NOTES-"), std::string::npos);   // the installed settings print notes
    EXPECT_EQ(out.substr(0, 3), std::string(3, '\0'));  // prefix codes 0, 0, 0
}

TEST_F(PrintoutScreenTest, RefusedRangesGoBackToTheMenu) {
    // With 8 files, the counts 9, 0 and empty are refused at once. Five files from file 5 would
    // end at 5 + 5 - 1 = 9, and a start of 0 is no file.
    for (const std::string keys : {"H9\r", "H0\r", "H\r", "H5\r5\r", "H5\r0\r"}) {
        Analyzer& a = with_table(8);
        // Set to a value other than the expected one, so that kMenu can only have come from
        // main_menu.
        Next next = Next::kLauncher;
        ASSERT_TRUE(run_screen(keys, [&] { next = a.main_menu(); })) << keys;
        EXPECT_EQ(next, Next::kMenu) << keys;
        EXPECT_EQ(printer_.bytes(), "") << keys;
    }
}

TEST_F(PrintoutScreenTest, CustomColumnsStopAtThePrinterWidth) {
    Analyzer& a = with_table(3);
    // The margin counts towards the width: 10 + 5 + 9 + 22 + 13 + 13 = 72. One more item of 13
    // would make 85, over the 80 columns set, so the screen goes on waiting and run_screen returns
    // false.
    ASSERT_TRUE(a.state().settings.enter(kLeftMargin, "10"));
    // Numbers, names, labels and two portfolio items: 72 columns; a third one beeps.
    EXPECT_FALSE(run_screen("I1\r3\r4\r15\r16\r17\r", [&] { a.main_menu(); }));
    EXPECT_NE(row(21).find("COLUMNS USED: 72"), std::string::npos) << screen();
    // Five items were taken, and the refused one leaves the number at 6.
    EXPECT_EQ(text(23, 25, 16), "Enter Item No. 6");
    EXPECT_NE(row(25).find("Select Items up to a Total of 80 Columns,  <"), std::string::npos);
    EXPECT_EQ(text(5, 1, 2), "1>");
    EXPECT_EQ(text(5, 5, 5), "NO.}5");
    EXPECT_EQ(text(5, 21, 3), "16>");
    EXPECT_EQ(text(5, 25, 14), "LIABILITIES}13");
}

TEST_F(PrintoutScreenTest, WideCustomPrintoutGoesToThePrinterWithoutAsking) {
    Analyzer& a = with_table(3);
    ASSERT_TRUE(a.state().settings.enter(kColumns, "132"));
    // 5 + 9 + 22 + 14 + 13 + 13 + 13 = 89 columns; then all files, printer on, no form feed.
    ASSERT_TRUE(run_screen("I1\r3\r4\r5\r15\r16\r17\r\r3\r N", [&] { a.main_menu(); })) << screen();
    const std::string& out = printer_.bytes();
    EXPECT_NE(out.find("R3"), std::string::npos) << screen();
    EXPECT_NE(out.find("*Ranked by"), std::string::npos);
}

TEST_F(PrintoutScreenTest, APrinterNarrowerThan80ColumnsRefusesTheCustomPrintout) {
    Analyzer& a = with_table(2);
    ASSERT_TRUE(a.state().settings.enter(kColumns, "60"));
    // Under 80 columns the printout still needs 80: refused.
    ASSERT_TRUE(run_screen("I1\r\r2\r ", [&] { a.main_menu(); })) << screen();
    EXPECT_TRUE(screen_has("CHECK PRINTER SETTINGS - REQUIRES 80 COLUMNS")) << screen();
    // Nothing at all was sent, not even the prefix codes that open a printout.
    EXPECT_EQ(printer_.bytes(), "");
}

TEST_F(PrintoutScreenTest, ListingOnTheScreenStoppedByEscStillOffersTheDetails) {
    // Far more rows than the ten files of the database: the screens work from the result table
    // alone.
    Analyzer& a = with_table(30);
    keys.text("GN");
    keys.ahead(platform::PcKey::ch(' '));  // a key during the listing: the pause
    keys.text("\x1b");
    // The script is already queued, so none is passed. It runs out at the question for the
    // details, which is why the screen does not return.
    EXPECT_FALSE(run_screen("", [&] { a.main_menu(); }));
    EXPECT_FALSE(screen_has("Average Values:")) << screen();
    EXPECT_NE(row(25).find("Display Detailed Technical Data (Y/N)?"), std::string::npos)
        << screen();
}

TEST_F(PrintoutScreenTest, ListingToThePrinterThenTheDetails) {
    Analyzer& a = with_table(3);
    ASSERT_TRUE(run_screen("GYNYYN", [&] { a.main_menu(); })) << screen();
    const std::string& out = printer_.bytes();
    EXPECT_NE(out.find("Average Values:"), std::string::npos);
    EXPECT_NE(out.find("NO.  NAME"), std::string::npos);
    // A missing technical heading would give npos and pass this comparison, so the two checks
    // above are needed with it.
    EXPECT_LT(out.find("Average Values:"), out.find("NO.  NAME"));
}

}  // namespace
}  // namespace zq::perf::testing

namespace zq::perf::testing {
namespace {

class PrintoutStopTest : public PerfShellTest {};

TEST_F(PrintoutStopTest, EscEndsTheStandardPrintoutWithoutFootnotesButTheCustomKeepsThem) {
    struct Case {
        std::string keys;  // before the rows
        bool footnotes;
    };
    // Standard: all 30 files to the printer. Custom: numbers and labels, all 30 files.
    for (const Case& c : {Case{"H30\rY ", false}, Case{"I1\r4\r\r30\rY ", true}}) {
        Analyzer& a = start();
        ResultTable t;
        for (int k = 1; k <= 30; ++k) {
            ResultRow r;
            r.name = "N" + std::to_string(k);
            r.label = "LABEL " + std::to_string(k);
            r.rank = k;
            t.rows.push_back(r);
        }
        a.results() = t;
        // The printer belongs to the test and outlives start(), so the bytes of the first case
        // would otherwise be searched in the second.
        printer_.clear_bytes();
        keys.text(c.keys);
        keys.ahead(platform::PcKey::ch('x'));  // typed during the rows: the pause
        keys.text("\x1bN");                    // Esc ends the rows; no form feed
        ASSERT_TRUE(run_screen("", [&] { a.main_menu(); })) << c.keys << "\n" << screen();
        const std::string& out = printer_.bytes();
        // The last row is missing, which shows that Esc cut the rows short and the printout did
        // not simply run to its end.
        EXPECT_EQ(out.find("LABEL 30") == std::string::npos, true) << c.keys;
        EXPECT_EQ(out.find("*Ranked by") != std::string::npos, c.footnotes) << c.keys;
        EXPECT_EQ(out.find("Composite of") != std::string::npos, false) << c.keys;
    }
}

}  // namespace
}  // namespace zq::perf::testing
