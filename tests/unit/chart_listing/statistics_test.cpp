// The statistics of the window: values worked out by hand (a zero in a column, a dummy
// column of zeros, a single record, a closes-only file), the page on the screen, the
// printout, and the ways out before anything is listed.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "chart/listing/statistics.h"
#include "listing_fixture.h"

namespace zq::chart::listing {
namespace {

using testing::table_of;

// Checks column_statistics on small tables whose answers can be found by hand, then drives
// data_statistics with scripted keys and reads back what it drew or printed. The feature tests
// share the four_records table, so the 6.218253 they look for is the same sigma that the first
// test derives. Printed bytes go through a splitter that cuts at CR LF and keeps whatever follows
// the last one, even an empty piece; 15 line ends therefore give 16 entries, and a closing form
// feed stands alone in the final one.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2) {
        out.push_back(bytes.substr(start, at - start));
    }
    out.push_back(bytes.substr(start));
    return out;
}

// High 10 12 0 14 (a zero), low 8..11, close 9..12, volume 100..400.
std::unique_ptr<RecordTable> four_records() {
    // The inner lists are columns, not records, and field 1 is left out, so a 5-field table takes
    // four lists, for fields 2 to 5.
    return table_of(5, {{10, 12, 0, 14}, {8, 9, 10, 11}, {9, 10, 11, 12}, {100, 200, 300, 400}});
}

TEST(Statistics, ValuesWorkedOutByHand) {
    const auto stats = column_statistics(*four_records());
    ASSERT_EQ(stats.size(), 4U);
    struct Want {
        int column;
        const char* name;
        float max, min, mean, sigma;
    };
    // Four values one step apart lie -1.5, -0.5, 0.5 and 1.5 from their mean; the squares sum to
    // 5, and the divisor is n - 1 = 3. Volume steps by 100, so its sigma is 100 times this.
    const float third = std::sqrt(5.0F / 3);
    const Want want[] = {
        {2, "F2", 14, 0, 9, std::sqrt(116.0F / 3)},  // (440 - 81 x 4) / 3
        {3, "F3", 11, 8, 9.5F, third},               // (366 - 361) / 3
        {4, "F4", 12, 9, 10.5F, third},
        {5, "F5", 400, 100, 250, 100 * third},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(stats[i].column, want[i].column);
        EXPECT_EQ(stats[i].name, want[i].name);
        EXPECT_FLOAT_EQ(stats[i].max, want[i].max);
        EXPECT_FLOAT_EQ(stats[i].min, want[i].min);
        EXPECT_FLOAT_EQ(stats[i].mean, want[i].mean);
        // The tolerance scales with the expected sigma, about 0.0006 for F2 and 0.013 for F5, so
        // small and large columns are held to the same relative precision.
        EXPECT_NEAR(stats[i].sigma, want[i].sigma, 1e-4 * want[i].sigma);
    }
}

TEST(Statistics, DummyColumnsSingleRecordsAndClosesOnlyFiles) {
    // A 7-field file whose open interest is a dummy 0 throughout.
    const auto seven =
        column_statistics(*table_of(7, {{1, 2}, {3, 4}, {1, 2}, {2, 3}, {50, 60}, {0, 0}}));
    // ASSERT stops the test here, since the checks below index element 5 and would read past the
    // end of a shorter vector.
    ASSERT_EQ(seven.size(), 6U);
    EXPECT_EQ(seven[5].column, 7);
    EXPECT_EQ(seven[5].max, 0);
    EXPECT_EQ(seven[5].min, 0);
    EXPECT_EQ(seven[5].mean, 0);
    EXPECT_EQ(seven[5].sigma, 0);

    // Negative values keep their minimum and maximum apart from the first record's.
    const auto negative = column_statistics(*table_of(2, {{-3, -1, -7}}));
    ASSERT_EQ(negative.size(), 1U);
    EXPECT_EQ(negative[0].max, -1);
    EXPECT_EQ(negative[0].min, -7);

    // One record: no spread, and no division by n - 1 = 0.
    const auto one = column_statistics(*table_of(3, {{5}, {7}}));
    ASSERT_EQ(one.size(), 2U);
    EXPECT_EQ(one[0].sigma, 0);
    EXPECT_EQ(one[1].mean, 7);

    // Without column data the result has no rows at all, rather than rows of zeros.
    EXPECT_TRUE(column_statistics(*table_of(5, {})).empty());
}

// GoogleTest does not allow TEST and TEST_F under one suite name, so the tests that need the
// fixture get a suite of their own.
class StatisticsScreen : public testing::ListingTest {};

TEST_F(StatisticsScreen, ThePageOnTheScreenWithBrightHeadings) {
    use(four_records());
    // N turns down the printer, and the space answers the continue prompt on row 25.
    ASSERT_TRUE(run_feature(data_statistics, "N "));
    EXPECT_EQ(text(2, 29, 23), "List / Print Statistics");
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(6), std::string(29, ' ') + "Ticker: TEST");
    EXPECT_EQ(row(8), std::string(29, ' ') + "Records: 4");
    struct At {
        int row, col;
        const char* text;
        bool bright;
    };
    const At cells[] = {
        {11, 10, "Data", true},   {11, 20, "Maximum", true},     {11, 35, "Minimum", true},
        {11, 52, "Mean", true},   {11, 67, "Sigma", true},       {6, 30, "Ticker: ", true},
        {13, 10, "F2", false},    {13, 20, " 14 ", false},       {13, 35, " 0 ", false},
        {13, 50, " 9 ", false},   {13, 65, " 6.218253 ", false}, {16, 10, "F5", false},
        {16, 20, " 400 ", false}, {16, 50, " 250 ", false},
    };
    for (const At& c : cells) {
        SCOPED_TRACE(c.text);
        // Columns count from 1, so a heading after 29 blanks starts at column 30. The numbers
        // carry a blank on either side, which puts the first digit of 14 at column 21.
        EXPECT_EQ(text(c.row, c.col, static_cast<int>(std::string(c.text).size())), c.text);
        EXPECT_EQ(attr(c.row, c.col), c.bright ? ui::Ui::attr_of(15, 0) : ui::Ui::attr_of(7, 0));
    }
    // The four fields fill rows 13 to 16, so a blank row 17 shows that nothing was listed after
    // F5.
    EXPECT_EQ(row(17), "");
    EXPECT_EQ(row(25).find("Press <SPACEBAR> to Continue") != std::string::npos, true) << row(25);
    EXPECT_EQ(printer_.opens(), 0);
}

TEST_F(StatisticsScreen, ThePrintoutHasItsOwnTitleAndEndsWithTheFormFeedQuestion) {
    use(four_records());
    // Y picks the printer, the space answers the Turn Printer ON step, and the last Y asks for the
    // form feed.
    ASSERT_TRUE(run_feature(data_statistics, "Y Y"));
    const auto lines = lines_of(printed());
    ASSERT_EQ(lines.size(), 16U) << printed();
    EXPECT_EQ(lines[0], std::string(29, ' ') + "[ Data Statistics ]");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[4], std::string(29, ' ') + "Ticker: TEST");
    EXPECT_EQ(lines[6], std::string(29, ' ') + "Records: 4 ");
    EXPECT_EQ(lines[9], std::string(9, ' ') +
                            "Data      Maximum        Minimum          Mean"
                            "           Sigma");
    EXPECT_EQ(lines[11], std::string(9, ' ') +
                             "F2         14             0              9"
                             "              6.218253 ");
    EXPECT_EQ(lines[14].substr(9, 2), "F5");
    EXPECT_EQ(lines[15], "\f");  // Y at "Form Feed Printer?(Y/N)"
    EXPECT_FALSE(printer_.is_open());
    EXPECT_FALSE(output_.printing());
}

TEST_F(StatisticsScreen, NothingIsListedWhenTheQuestionOrThePrinterSaysNo) {
    use(four_records());
    struct Case {
        const char* keys;
        platform::PrinterState state;
        const char* what;
        const char* row15;
    };
    const Case cases[] = {
        {"\x1b", platform::PrinterState::kReady, "Esc at the question", ""},
        {"\r", platform::PrinterState::kReady, "Enter at the question", ""},
        {"Y\x1b", platform::PrinterState::kReady, "Esc at Turn Printer ON", ""},
        {"YX  ", platform::PrinterState::kNotReady, "a printer not ready", "Printer NOT Ready"},
        {"Y  ", platform::PrinterState::kNoCard, "no printer card", "No Printer Card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printer_.set_state(c.state);
        // The cases share one console, so text drawn by an earlier case would otherwise still be
        // there when rows 2 and 15 are read.
        console.mem().clear(ui.normal_attr());
        ASSERT_TRUE(run_feature(data_statistics, c.keys));
        // An empty queue proves that the script was used to its last key and the feature did not
        // leave with answers still waiting.
        EXPECT_TRUE(keys.empty());
        EXPECT_EQ(printer_.opens(), 0);
        EXPECT_EQ(printed(), "");
        EXPECT_FALSE(output_.printing());
        EXPECT_EQ(row(2).find("List / Print Statistics"), std::string::npos);
        if (*c.row15) {
            EXPECT_NE(row(15).find(c.row15), std::string::npos) << screen();
        }
    }
}

}  // namespace
}  // namespace zq::chart::listing
