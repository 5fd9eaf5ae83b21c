/*
 * Feeds typed entries to datamgr::ask_start_record and ask_end_record and checks the record number
 * they give, then the lines drawn by show_record and show_file_info. Up to five digits are taken
 * as a record number, six as a date looked up in the file. A bad number beeps and is asked for
 * again, while a date that is not found beeps, shows a message and ends the prompt without a
 * record.
 */
#include <optional>
#include <string>

#include "menus_fixture.h"

namespace zq::testing {
namespace {

struct RangeCase {
    const char* what;
    bool end_prompt;  // else the start prompt
    int start;        // the start record the end prompt is given
    std::string keys;
    // Stays nullopt when the prompt is left without a record.
    std::optional<int> record;
    int beeps;
};

class RangePromptTest : public MenusTest, public ::testing::WithParamInterface<RangeCase> {};

// A file of 3 records dated 920102, 920103, 920106 (a weekend left out).
TEST_P(RangePromptTest, ReadsARecordNumberOrDate) {
    const RangeCase& c = GetParam();
    market::DataFile f = dhlcv_file("IBM2", 3);
    // Set 0 holds the dates and records count from 1, so this moves record 3 from 920104 to
    // 920106.
    f.v[0][3] = 920106;
    load_file(f);
    keys.text(c.keys);
    std::optional<int> got;
    // The prompt has to return by itself: if the keys ran out, got would still be nullopt and look
    // like a prompt that was left.
    ASSERT_TRUE(run([&] {
        got = c.end_prompt ? datamgr::ask_end_record(dm, 14, c.start)
                           : datamgr::ask_start_record(dm, 12);
    })) << screen();
    EXPECT_EQ(got, c.record);
    EXPECT_EQ(beeps(), c.beeps);
}

// In "1\r3\r" with start 2, record 1 beeps and 3 is taken. For 920104 the first date not below it
// is 920106, record 3. After a refusal a second Enter leaves the prompt, and after a date that is
// not found the space answers the message.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangePromptTest,
    ::testing::Values(
        RangeCase{"record number", false, 0, "2\r", 2, 0},
        RangeCase{"last record", false, 0, "3\r", 3, 0},
        RangeCase{"empty entry leaves", false, 0, "\r", std::nullopt, 0},
        RangeCase{"five digits are a record number", false, 0, "00002\r", 2, 0},
        RangeCase{"five digits above N refused", false, 0, "10000\r\r", std::nullopt, 1},
        RangeCase{"above N refused then taken", false, 0, "4\r1\r", 1, 1},
        RangeCase{"zero refused", false, 0, "0\r\r", std::nullopt, 1},
        RangeCase{"text refused", false, 0, "ab\r\r", std::nullopt, 1},
        RangeCase{"date found exactly", false, 0, "920103\r", 2, 0},
        RangeCase{"date before the first", false, 0, "911231\r", 1, 0},
        RangeCase{"date in a gap takes the next", false, 0, "920104\r", 3, 0},
        // Six digits with year 00 are 2000, after every record of the file.
        RangeCase{"date of 2000 not found", false, 0, "000105\r ", std::nullopt, 1},
        RangeCase{"date after the last not found", false, 0, "920107\r ", std::nullopt, 1},
        RangeCase{"end from the start on", true, 2, "2\r", 2, 0},
        RangeCase{"end before the start refused", true, 2, "1\r3\r", 3, 1},
        RangeCase{"end above N refused", true, 2, "4\r\r", std::nullopt, 1},
        // A date at the end prompt is not held against the start.
        RangeCase{"end date before the start", true, 3, "920102\r", 1, 0}),
    CaseName{});

TEST_F(RangePromptTest, PromptsOnTheCallersRow) {
    load_file(dhlcv_file("IBM2", 3));
    // Column 60 lies beyond the end of the prompt, so the row only matches if all of it is cleared
    // first.
    ui.write("left over", 12, 60);
    EXPECT_FALSE(run([&] { datamgr::ask_start_record(dm, 12); }));
    EXPECT_EQ(row(12), std::string(10, ' ') + "Enter Starting Record No. or Date (YYMMDD):");
    // The prompt fills columns 11 to 53; two blanks follow and the entry starts at 56.
    EXPECT_EQ(mem().cursor_col, 11 + 45);
    EXPECT_EQ(row(25), std::string(30, ' ') + "Then Press <ENTER>");
    EXPECT_FALSE(run([&] { datamgr::ask_end_record(dm, 8, 1); }));
    EXPECT_EQ(row(8), std::string(10, ' ') + "Enter Ending Record No. or Date (YYMMDD):");
}

TEST_F(RangePromptTest, DateNotFoundMessage) {
    load_file(dhlcv_file("IBM2", 3));
    keys.text("930101\r");
    EXPECT_FALSE(run([&] { datamgr::ask_start_record(dm, 12); }));
    EXPECT_EQ(row(12), std::string(28, ' ') + "Value (930101) Not Found");
    EXPECT_EQ(attr(12, 29), attr_of(7 + 16));
    EXPECT_EQ(row(25), std::string(25, ' ') + "Press <SPACEBAR> to Continue");
    EXPECT_EQ(row(1), "");
}

TEST_F(RangePromptTest, RecordAndFileLines) {
    market::DataFile f = dhlcv_file("IBM2", 3);
    // The minus sign takes the blank that stands before positive numbers, so -2.5 starts one
    // column to the left of 920103 and 2000.
    f.v[3][2] = -2.5F;
    load_file(f);
    // The last argument is the row above the first line: with 10, set k is drawn on row 10 + k.
    datamgr::show_record(dm, 2, 10);
    EXPECT_EQ(row(11), std::string(22, ' ') + "<1>    YYMMDD:         920103");
    EXPECT_EQ(row(14), std::string(22, ' ') + "<4>    CLOSE:         -2.5");
    EXPECT_EQ(row(15), std::string(22, ' ') + "<5>    VOL:            2000");
    EXPECT_EQ(row(16), "");

    ui.clear();
    datamgr::show_file_info(dm);
    EXPECT_EQ(row(3), std::string(29, ' ') + "File:  IBM2");
    EXPECT_EQ(attr(3, 37), attr_of(15));
    EXPECT_EQ(row(5), std::string(20, ' ') + " 3 Records      Dated: 920102  to 920104");
}

}  // namespace
}  // namespace zq::testing
