/*
 * Drives datamgr::search_records over one six-record file and checks the limits table, the hits,
 * the refusals and how long the limits are kept. The keys run in a fixed order: set number, value,
 * method and, for "=" only, a tolerance. A run that ends false has stopped at a key wait, and the
 * screen is read there. The data manager keeps the limits between runs, so a second search in the
 * same test does not start from the same state as the first.
 */
#include <string>
#include <vector>

#include "adjust_fixture.h"

namespace zq::testing {
namespace {

class SearchTest : public EditTaskTest {
  protected:
    // Loading here gives each test a fresh file. Set 1 holds the dates 920102 to 920107, set 2 is
    // HIGH and set 3 is CLOSE; number 4 in the table then stands for all the sets together.
    SearchTest() {
        load_file(file_of({"HIGH", "CLOSE"}, {{100, 101, 102, 103, 104, 105},
                                              {99.4F, 99.5F, 100, 100.5F, 100.6F, 101}}));
    }
    bool run_search() {
        return run([&] { datamgr::search_records(dm); });
    }
    // The record number of every hit in the order shown: the search is run again with
    // one more <SPACEBAR> each time until it returns by itself.
    std::vector<int> hits(const std::string& keys_before_hits) {
        std::vector<int> records;
        // Run number n presses n spaces and so stops at hit n + 1. The bound of 20 keeps a search
        // that never returns from looping for ever, and it also caps the hits a case can expect.
        for (int shown = 0; shown < 20; ++shown) {
            keys.text(keys_before_hits);
            keys.text(std::string(static_cast<size_t>(shown), ' '));
            if (run_search()) break;
            const std::string line = row(9);
            const size_t at = line.find("Record No.");
            // A wait on any other screen, such as the one for no values found, ends the list too,
            // which leaves it empty for a search without hits.
            if (line.find("Hit #") == std::string::npos || at == std::string::npos) break;
            // "Record No." has 10 characters; stoi skips the space after it and stops at the first
            // character that is no digit.
            records.push_back(std::stoi(line.substr(at + 10)));
        }
        return records;
    }
};

struct HitCase {
    const char* what;
    std::string keys;  // set, value, method and tolerance as typed
    std::vector<int> records;
};

class SearchHitTest : public SearchTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(SearchHitTest, HitsInSetAndRecordOrder) {
    EXPECT_EQ(hits(GetParam().keys), GetParam().records) << screen();
}

// With 100 and a tolerance of 0.5 the range is 99.5 to 100.5, which CLOSE meets in records 2, 3
// and 4. Number 4 with a tolerance of 1 finds HIGH in records 1 and 2 and then CLOSE in all six,
// so record numbers start over at each set.
INSTANTIATE_TEST_SUITE_P(
    Searches, SearchHitTest,
    ::testing::Values(
        HitCase{"equal within a tolerance, ends included", "3\r100\r=0.5\r", {2, 3, 4}},
        HitCase{"equal without tolerance", "3\r100\r=\r", {3}},
        HitCase{"negative tolerance ignored", "3\r100\r=-1\r", {3}},
        HitCase{"greater than asks no tolerance", "3\r100\r>", {4, 5, 6}},
        HitCase{"less than", "3\r100\r<", {1, 2}}, HitCase{"another set", "2\r103\r>", {5, 6}},
        HitCase{"every set, one set after the other", "4\r100\r=1\r", {1, 2, 1, 2, 3, 4, 5, 6}},
        HitCase{"no value equal", "3\r100.2\r=\r", {}}),
    CaseName{});

TEST_F(SearchTest, LimitsTableAndTheChosenSet) {
    keys.text("3\r");
    EXPECT_FALSE(run_search());
    EXPECT_NE(row(1).find("[ Search Records ]"), std::string::npos) << screen();
    EXPECT_EQ(text(7, 20, 3), "NO.");
    EXPECT_EQ(text(7, 25, 6), "TICKER");
    EXPECT_EQ(text(7, 45, 7), "MINIMUM");
    EXPECT_EQ(text(7, 55, 7), "MAXIMUM");
    // Set n stands on row 8 + n, so the date is on row 9, CLOSE on row 11 and the pseudo-set on
    // row 12.
    EXPECT_EQ(text(9, 19, 2), " 1");
    EXPECT_EQ(text(9, 45, 7), " 920102");
    EXPECT_EQ(text(9, 55, 7), " 920107");
    EXPECT_EQ(text(11, 19, 2), " 3");
    EXPECT_EQ(text(11, 25, 5), "CLOSE");
    EXPECT_EQ(text(11, 45, 5), " 99.4");
    EXPECT_EQ(text(11, 55, 4), " 101");
    // The pseudo-set over every set, the date included.
    EXPECT_EQ(text(12, 25, 13), "Global Search");
    EXPECT_EQ(text(12, 45, 5), " 99.4");
    EXPECT_EQ(text(12, 55, 7), " 920107");
    EXPECT_NE(row(15).find("Calculating Limits"), std::string::npos);
    EXPECT_EQ(text(11, 17, 2), "=>");
    EXPECT_EQ(attr(11, 17), ui::Ui::attr_of(1, 7));
    EXPECT_EQ(text(21, 15, 27), "Enter Value to Search for: ");
}

TEST_F(SearchTest, HitAndNoHitScreens) {
    keys.text("3\r100\r=0.5\r");
    EXPECT_FALSE(run_search());
    EXPECT_NE(row(7).find("Search Range = 99.5 to 100.5"), std::string::npos) << screen();
    // The 33 characters fill columns 24 to 56, whose two ends are checked for colour below. Record
    // 2 is dated 920103, a Friday.
    EXPECT_EQ(text(9, 24, 33), " Hit #1    Record No. 2   Friday ") << screen();
    EXPECT_EQ(attr(9, 24), ui::Ui::attr_of(1, 7));
    EXPECT_EQ(attr(9, 56), ui::Ui::attr_of(1, 7));
    EXPECT_NE(row(25).find("Press <SPACEBAR> to Continue or <Esc> for ACCESS Menu"),
              std::string::npos);

    // The leading space is typed on purpose: the value is shown as it was entered, so two spaces
    // follow the equals sign.
    keys.text("3\r 100\r=\r");
    EXPECT_FALSE(run_search());
    EXPECT_NE(row(7).find("Search Value =  100"), std::string::npos) << screen();

    keys.text("3\r100.2\r=\r");
    EXPECT_FALSE(run_search());
    EXPECT_NE(row(10).find("No Values = 100.2"), std::string::npos) << screen();
    EXPECT_NE(row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);
}

struct RefusalCase {
    const char* what;
    std::string keys;  // ends where the search returns
    int beeps;
};

class SearchRefusalTest : public SearchTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SearchRefusalTest, RefusedEntriesAskAgain) {
    keys.text(GetParam().keys);
    EXPECT_TRUE(run_search()) << screen();
    EXPECT_EQ(console.beeps(), GetParam().beeps);
}

// The valid set numbers here are 1 to 4, so 0, 5, X and 2.5 beep once each and the empty entry
// leaves. In the values case the space before 99 answers the message about 101.5; the value is
// then asked again, and 99 is below the minimum of 99.4.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SearchRefusalTest,
    ::testing::Values(RefusalCase{"no set chosen", "\r", 0},
                      RefusalCase{"sets outside the table", "0\r5\rX\r2.5\r\r", 4},
                      RefusalCase{"values outside the limits", "3\r101.5\r 99\r\x1b", 2},
                      RefusalCase{"unknown method, then Esc", "3\r100\r?\x1b", 2},
                      RefusalCase{"Esc at the first hit ends the search", "3\r100\r=0.5\r\x1b", 0}),
    CaseName{});

TEST_F(SearchTest, OutOfRangeMessage) {
    // 99.5 occurs in CLOSE but is below the HIGH minimum of 100: the limits of the chosen set
    // decide, not those of the whole file.
    keys.text("2\r99.5\r");
    EXPECT_FALSE(run_search());
    EXPECT_NE(row(23).find("Value Out of Range!"), std::string::npos) << screen();
    EXPECT_NE(row(25).find("<SPACEBAR> to Continue  or   <Esc> to END"), std::string::npos);
}

// The limits are worked out once after the main menu and kept for the visit: a new
// highest close is out of range until the main menu is entered again.
TEST_F(SearchTest, LimitsAreKeptUntilTheMainMenu) {
    // Even a search left at the first prompt works out the limits, so the next run shows no
    // "Calculating Limits" on row 15.
    keys.text("\r");
    ASSERT_TRUE(run_search());
    keys.text("3\r");
    ASSERT_FALSE(run_search());
    EXPECT_EQ(row(15), "") << screen();
    const std::string max_before = text(11, 55, 4);

    // v counts sets from 0 and records from 1, so this is CLOSE of record 4. The kept maximum is
    // still 101, and 150 is refused although the file now holds it.
    dm.file.v[2][4] = 150;
    keys.text("3\r150\r");
    EXPECT_FALSE(run_search());
    EXPECT_NE(row(23).find("Value Out of Range!"), std::string::npos) << screen();
    keys.text("3\r");
    ASSERT_FALSE(run_search());
    EXPECT_EQ(text(11, 55, 4), max_before);

    // Clearing and loading again stands for the way back through the main menu; the limits are
    // then worked out anew, with 4 as the highest close.
    dm.clear_file();
    load_file(file_of({"HIGH", "CLOSE"}, {{1, 2}, {3, 4}}));
    keys.text("3\r");
    ASSERT_FALSE(run_search());
    EXPECT_NE(row(15).find("Calculating Limits"), std::string::npos) << screen();
    EXPECT_EQ(text(11, 55, 2), " 4");
}

}  // namespace
}  // namespace zq::testing
