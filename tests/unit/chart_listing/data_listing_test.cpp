// The data listing: the first record from a number or a date, the layout of its lines
// for every margin, the averages' picture, the strategy averages it shows, and the list
// on the screen and the printer with its pause and stop; then the real program from the
// main menu to both items and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../chart_frame/chart_fixture.h"
#include "chart/listing/data_listing.h"
#include "chart/listing/listing.h"
#include "chart/studies/strategy.h"
#include "listing_fixture.h"

namespace zq::chart::listing {
namespace {

using testing::table_of;

// Splits at each CR LF and always adds what follows the last one. Text that ends in CR LF
// therefore gives an empty last element, and empty text gives one empty element; the line counts
// in the printer tests include that element.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2) {
        out.push_back(bytes.substr(start, at - start));
    }
    out.push_back(bytes.substr(start));
    return out;
}

// `n` records of 7 fields; field f of record r is 10 f + r (volume 1000 r).
std::unique_ptr<RecordTable> seven_fields(int n) {
    // Six columns for fields 2 to 7, each stored at index f - 2 as table_of expects; table_of
    // fills in the date field itself. Record 2 becomes 22, 32, 42, 52, 2000, 72.
    std::vector<std::vector<float>> cols(6);
    for (int r = 1; r <= n; ++r) {
        for (int f = 2; f <= 7; ++f) {
            cols[static_cast<size_t>(f - 2)].push_back(
                static_cast<float>(f == 6 ? 1000 * r : 10 * f + r));
        }
    }
    return table_of(7, cols);
}

std::unique_ptr<RecordTable> five_fields(int n) {
    std::vector<std::vector<float>> cols(4);
    for (int r = 1; r <= n; ++r) {
        // Field f of record r is 10.5 f + r, so whole and half values alternate along a line:
        // record 1 holds 22, 32.5, 43 and 53.5.
        for (int f = 2; f <= 5; ++f) cols[static_cast<size_t>(f - 2)].push_back(10.5F * f + r);
    }
    return table_of(5, cols);
}

TEST(DataListing, TheFirstRecordFromANumberOrADate) {
    const auto t = five_fields(5);  // dates 920301 .. 920305
    struct Case {
        double entry;
        int record;
    };
    // An entry from 1 to the record count is a record number with its fraction dropped, so 2.9
    // gives 2. Other entries are tried as dates, where 920302.5 still finds record 2. Whatever
    // finds no record falls back to 1, and the huge entries of either sign must end there too.
    const Case cases[] = {
        {3, 3},      {5, 5},        {2.9, 2},
        {0, 1},      {-2, 1},       {6, 1},  // above n: a date, and every record is dated after "6"
        {920303, 3}, {920302.5, 2}, {920306, 1},  // after the last record: from record 1
        {900101, 1}, {1e20, 1},     {-1e20, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(first_listed_record(*t, c.entry), c.record) << c.entry;
}

TEST(DataListing, MarginsHeadingsAndRowsForEveryShapeOfLine) {
    struct Margin {
        int nf, averages, m;
    };
    // Each further column, be it a field or an average, moves the margin five to the left. Two
    // fields give 36, seven give 36 - 5 * 5 = 11, and two averages on top of those give 1, which
    // leaves no room for another column.
    for (const Margin& c : {Margin{7, 0, 11}, Margin{7, 1, 6}, Margin{7, 2, 1}, Margin{5, 0, 21},
                            Margin{5, 2, 11}, Margin{2, 0, 36}}) {
        EXPECT_EQ(listing_margin(c.nf, c.averages), c.m) << c.nf << " " << c.averages;
    }

    const auto seven = seven_fields(3);
    // Cells pair a screen column, counted from 1, with a text. From margin 11 the date heading is
    // 5 further on and the first field 12, then one field every 9. In the rows the date and the
    // values start one column before their headings.
    EXPECT_EQ(listing_heading(*seven, {}), (Row{{11, "No."},
                                                {16, "Date"},
                                                {23, " Open"},
                                                {32, " High"},
                                                {41, " Low"},
                                                {50, "Close"},
                                                {59, "Volume"},
                                                {68, "Open/Int"}}));
    EXPECT_EQ(listing_row(*seven, 2, {}), (Row{{11, "2"},
                                               {15, "920302"},
                                               {22, "22"},
                                               {31, "32"},
                                               {40, "42"},
                                               {49, "52"},
                                               {58, "2000"},
                                               {67, "72"}}));

    // Without an open column the headings start at " High", whatever the file calls them.
    const auto five = five_fields(3);
    const ListingAverages both{2, {3, 10}};
    EXPECT_EQ(listing_heading(*five, both), (Row{{11, "No."},
                                                 {16, "Date"},
                                                 {23, " High"},
                                                 {32, " Low"},
                                                 {41, "Close"},
                                                 {50, "Volume"},
                                                 {59, "MA-3"},
                                                 {68, "MA-10"}}));
    // Four fields and two averages fill as many columns as the six fields above, so the margin is
    // 11 again and the same positions apply. The eight cells are number, date, four fields and two
    // averages.
    const Row row = listing_row(*five, 1, both);
    ASSERT_EQ(row.size(), 8U);
    EXPECT_EQ(row[2], (Cell{22, "22"}));
    EXPECT_EQ(row[3], (Cell{31, "32.5"}));
    EXPECT_EQ(row[6], (Cell{58, "  0.00"}));  // before the averages' first valid records

    const auto closes = table_of(2, {{-1.5F}});
    EXPECT_EQ(listing_heading(*closes, {}), (Row{{36, "No."}, {41, "Date"}, {48, " High"}}));
    // Filling up with blanks puts the number in column 36, the date in 40 and the value in 47. The
    // minus sign takes the value's first column.
    EXPECT_EQ(row_text(listing_row(*closes, 1, {})), std::string(35, ' ') + "1   920301 -1.5");
    // A value wider than its nine columns pushes the next one onto a new line.
    EXPECT_EQ(row_text({{1, "1234567890"}, {5, "x"}}), "1234567890\n    x");
}

TEST(DataListing, TheAveragesPicture) {
    struct Case {
        float v;
        const char* text;
    };
    // The picture has six places, two of them decimals, and the minus sign uses one. A value that
    // does not fit gets a leading percent sign and runs wider: 999.995 rounds up to 1000.00 and so
    // overflows. The singles nearest 1.005 and 0.005 lie just below those figures, yet they must
    // round up, so rounding the stored binary value directly would give 1.00 and 0.00.
    const Case cases[] = {
        {0, "  0.00"},          {12.345F, " 12.35"},    {1.005F, "  1.01"}, {0.005F, "  0.01"},
        {0.004F, "  0.00"},     {999.99F, "999.99"},    {-12.5F, "-12.50"}, {-0.5F, " -0.50"},
        {999.995F, "%1000.00"}, {-123.45F, "%-123.45"}, {12345, "%12345"},  {1.5e7F, "%1.5E+07"},
    };
    for (const Case& c : cases) EXPECT_EQ(average_picture(c.v), c.text) << c.v;
}

TEST(DataListing, TheLastStrategyRunsAveragesAndTheirPeriods) {
    PlotState state;
    state.table = five_fields(12);
    EXPECT_EQ(listing_averages(state).count, 0);
    // The calculation receives only the table, so the strategy type has to be set separately. That
    // type decides how many averages are listed, whatever the table still holds.
    studies::compute_strategy_averages(*state.table, studies::StrategyKind::kDouble, 3, 5);
    state.strategy_type = 2;
    ListingAverages a = listing_averages(state);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.periods[0], 3);
    EXPECT_EQ(a.periods[1], 5);
    // The strategy menu, shown again, starts every first valid record at 1.
    studies::reset_first_valid(*state.table);
    // The periods must survive the reset. If they were worked out from the first valid records,
    // both would now be 1.
    a = listing_averages(state);
    EXPECT_EQ(a.periods[0], 3);
    EXPECT_EQ(a.periods[1], 5);
    // The second average is still in the table, but type 1 lists only the first.
    state.strategy_type = 1;
    a = listing_averages(state);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(a.periods[0], 3);
    state.strategy_type = 0;  // a new ticker
    EXPECT_EQ(listing_averages(state).count, 0);
}

class DataListingScreen : public testing::ListingTest {};

TEST_F(DataListingScreen, TheWindowSummaryAndTheFirstRecordPrompt) {
    use(five_fields(30));
    // With no keys scripted the feature stops at its first question, and run_feature returns
    // false. The screen is left as it was while waiting, so the window can be examined.
    EXPECT_FALSE(run_feature(data_listing, ""));  // waits at the entry
    EXPECT_EQ(text(2, 32, 17), "List / Print Data");
    EXPECT_EQ(row(7), std::string(30, ' ') + "Current Ticker: TEST");
    EXPECT_EQ(row(12), std::string(34, ' ') + " 30 Records");
    EXPECT_EQ(row(14), std::string(23, ' ') + "Start: 920301          End: 920330");
    EXPECT_EQ(text(21, 10, 38), "Enter Number or Date of First Record: ");
    EXPECT_EQ(attr(21, 10), ui::Ui::attr_of(15, 0));
    EXPECT_NE(row(25).find("Then Press <\x11\xC4\xD9>"), std::string::npos) << row(25);

    // The output question follows in bright white on the status row.
    EXPECT_FALSE(run_feature(data_listing, "\r"));
    // The second run starts the feature afresh, and a bare Enter is enough to reach this question.
    // Its text begins with a blank, so the colour is checked one column further on.
    EXPECT_EQ(text(25, 27, 27), " Output to Printer? (Y/N): ");
    EXPECT_EQ(attr(25, 28), ui::Ui::attr_of(15, 0));
}

TEST_F(DataListingScreen, ListsFromADateOnTheScreenWithBrightHeadings) {
    use(five_fields(30));
    // The date selects record 20, N chooses the screen, and the blank answers the continue step.
    // Finding no keys left shows that nothing else was asked.
    ASSERT_TRUE(run_feature(data_listing, "920320\rN "));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(text(4, 21, 3), "No.");
    EXPECT_EQ(attr(4, 21), ui::Ui::attr_of(15, 0));
    // The heading is on row 4 and record r on row r - 15, which puts record 30 on row 15. Five
    // fields without averages give margin 21.
    EXPECT_EQ(row(5), std::string(20, ' ') + "20  920320 41       51.5     62       72.5");
    EXPECT_EQ(attr(5, 21), ui::Ui::attr_of(7, 0));
    EXPECT_EQ(text(15, 21, 2), "30");
    EXPECT_EQ(row(16), "");
    EXPECT_EQ(row(17), "");
    EXPECT_NE(row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);
    EXPECT_EQ(printer_.opens(), 0);
}

TEST_F(DataListingScreen, ALongListScrollsUnderTheStatusLine) {
    use(five_fields(30));
    // A heading and thirty records from row 4 on would reach row 34. The list has to scroll,
    // leaving the last record on row 22 and the status row untouched.
    ASSERT_TRUE(run_feature(data_listing, "\rN "));
    EXPECT_EQ(text(22, 21, 2), "30");
    EXPECT_EQ(text(21, 21, 2), "29");
    EXPECT_EQ(row(23), "");
    EXPECT_NE(row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);
}

TEST_F(DataListingScreen, AKeyPausesTheListAndEscEndsItWithoutTheContinueStep) {
    use(five_fields(30));
    // The order of the keys matters. The first x pauses after record 3 and the blank resumes; the
    // second x pauses after record 4 and Esc ends the list there. No key is scripted for a
    // continue step, so the feature could not return if it asked for one.
    keys.text("3\rN");
    keys.ahead(platform::PcKey::ch('x'));
    keys.text(" ");  // resumes
    keys.ahead(platform::PcKey::ch('x'));
    keys.text("\x1b");
    ASSERT_TRUE(run([&] { data_listing(context_); }));
    EXPECT_EQ(text(5, 21, 1), "3");
    EXPECT_EQ(text(6, 21, 1), "4");
    EXPECT_EQ(row(7), "");  // stopped after record 4
    EXPECT_EQ(row(25).find("Press <SPACEBAR> to Continue"), std::string::npos) << row(25);
}

TEST_F(DataListingScreen, PrintsAFullWidthLineWithBothAveragesAndAFormFeed) {
    // Seven fields and two averages give margin 1, the widest line there is. The last average
    // starts in column 75 and its six places end exactly in column 80.
    use(seven_fields(3));
    studies::compute_strategy_averages(*state_.table, studies::StrategyKind::kDouble, 2, 3);
    state_.strategy_type = 2;
    // Enter starts at record 1, Y chooses the printer, the blank goes on from there, and the last
    // Y asks for the form feed.
    ASSERT_TRUE(run_feature(data_listing, "\rY Y"));
    const auto lines = lines_of(printed());
    // The heading, three records, a blank line, and the form feed, which follows the last line end
    // as an element of its own.
    ASSERT_EQ(lines.size(), 6U) << printed();
    EXPECT_EQ(lines[0],
              "No.  Date    Open     High     Low     Close    Volume   Open/Int "
              "MA-2     MA-3");
    EXPECT_EQ(lines[1],
              "1   920301 21       31       41       51       1000     71         "
              "0.00     0.00");
    EXPECT_EQ(lines[1].size(), 80U);
    // At record 3 the two-period average is (52 + 53) / 2 = 52.5 and the three-period one is 52.
    // Index 65 is column 66, where the first average begins.
    EXPECT_EQ(lines[3].substr(65), " 52.50    52.00");  // closes 51 52 53
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "\f");
    EXPECT_FALSE(printer_.is_open());
}

TEST_F(DataListingScreen, EscWhilePrintingClosesThePrinterWithoutTheFormFeedQuestion) {
    use(seven_fields(10));
    keys.text("\rY ");
    // This key is found after the first record is printed, and Esc then answers the pause. The
    // feature must close the printer and switch the output back to the screen itself, since the
    // continue step is skipped.
    keys.ahead(platform::PcKey::ch('x'));
    keys.text("\x1b");
    ASSERT_TRUE(run([&] { data_listing(context_); }));
    const auto lines = lines_of(printed());
    // The third element is only the empty rest after record 1's line end; the blank line of a
    // finished listing is not printed.
    ASSERT_EQ(lines.size(), 3U) << printed();  // the heading, record 1, nothing after
    EXPECT_EQ(lines[1].substr(10, 10), "1   920301");
    EXPECT_EQ(lines[2], "");
    EXPECT_FALSE(printer_.is_open());
    EXPECT_FALSE(output_.printing());
    EXPECT_EQ(row(25).find("Form Feed"), std::string::npos);
}

// The real program, with the listing items plugged in as the program does.
class ListingInTheProgram : public zq::chart::testing::ChartFrameTest {};

TEST_F(ListingInTheProgram, BothItemsRunFromTheMenuAndTheMenuComesBack) {
    using zq::chart::testing::kShort;
    // In the script, 3 picks the listing from the menu and 49 is the record. Y and the blank start
    // the printer and N declines the form feed. Then 4 picks the statistics, N keeps them on the
    // screen and the last blank continues. The run returns false because the program is still
    // waiting for a key when the script ends.
    start(Adapter::kVgaColour, with_listing({}));
    // SHORT: 5 fields, 50 records; list from record 49 to the printer, then the
    // statistics on the screen, each ending in the menu.
    EXPECT_FALSE(run(load_keys(kShort) + "349\rY N" + "4N "));
    EXPECT_TRUE(screen_has("Current Ticker: SHORT")) << screen();
    const auto lines = lines_of(printer_.bytes());
    // Heading, records 49 and 50, a blank line, and the empty rest after it, as no form feed was
    // sent. Margin 21 puts the first character at index 20.
    ASSERT_EQ(lines.size(), 5U) << printer_.bytes();
    EXPECT_EQ(lines[0].substr(20, 8), "No.  Dat");
    EXPECT_EQ(lines[1].substr(20, 2), "49");
    EXPECT_EQ(lines[2].substr(20, 2), "50");
    EXPECT_EQ(lines[3], "");
    EXPECT_FALSE(printer_.is_open());
}

}  // namespace
}  // namespace zq::chart::listing
