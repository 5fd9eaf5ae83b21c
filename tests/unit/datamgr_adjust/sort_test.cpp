/*
 * Drives datamgr::sort_records and checks the record order, the reports of equal dates and the
 * sorted mark. Each test loads a file with chosen dates, queues at most the closing key and runs
 * the sort, which works on dm.file in place. What was reported is read back from the screen and
 * from the count of beeps.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "adjust_fixture.h"
#include "shared/market/dates.h"

namespace zq::testing {
namespace {

using datamgr::kSorted;

class SortTest : public EditTaskTest {
  protected:
    bool run_sort() {
        return run([&] { datamgr::sort_records(dm); });
    }
    // Counts only what is still on the screen, so it equals the number of reports only while they
    // fit between row 10 and the status line.
    int duplicate_lines() const {
        int lines = 0;
        for (int r = 1; r <= 24; ++r) lines += row(r).starts_with("Duplicate Record on ") ? 1 : 0;
        return lines;
    }
};

// Four equal dates have three neighbouring pairs but give four reports, so a wider gap compares
// one pair too. A change to the gaps changes these counts even when the order stays right.
struct SortCase {
    const char* what;
    std::vector<float> dates;
    int duplicate_reports;  // with equal dates, as often as the gaps compare them
};

class SortOrderTest : public SortTest, public ::testing::WithParamInterface<SortCase> {};

// Every set and the weekday travel with their date: set k of a record holds its date
// plus k, so a record torn apart shows at once.
TEST_P(SortOrderTest, RecordsEndInDateOrderWithTheirValues) {
    const SortCase& c = GetParam();
    std::vector<std::vector<float>> sets(4);
    // A record dated 920106 gets 920107, 920108, 920109 and 920110 in its four sets. With no dates
    // the sets stay empty and the file has no records.
    for (float d : c.dates)
        for (size_t k = 0; k < sets.size(); ++k) sets[k].push_back(d + static_cast<float>(k + 1));
    market::DataFile f = file_of({"HIGH", "LOW", "CLOSE", "VOL"}, sets, c.dates);
    load_file(f);
    keys.text(" ");
    ASSERT_TRUE(run_sort()) << screen();

    std::vector<float> expected = c.dates;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(column(1), expected);
    for (int r = 1; r <= dm.file.n; ++r) {
        for (int k = 2; k <= 5; ++k)
            EXPECT_EQ(value(k, r), value(1, r) + static_cast<float>(k - 1)) << "record " << r;
        // The weekday is kept in an array of its own, so it has to be moved along with the values;
        // here it is worked out afresh from the date and compared.
        EXPECT_EQ(dm.file.weekday[static_cast<size_t>(r)], market::weekday_index(value(1, r)))
            << "record " << r;
    }
    EXPECT_EQ(duplicate_lines(), c.duplicate_reports) << screen();
    // One beep for each report and one more for the sort itself, which also comes for an empty or
    // already sorted file.
    EXPECT_EQ(console.beeps(), c.duplicate_reports + 1);
    EXPECT_TRUE(dm.changed[kSorted]);
}

// Dates from 2000 on have a year of 100 or more, so 1000103 sorts after 991231 as a plain number.
// Floats hold whole numbers of this size exactly.
INSTANTIATE_TEST_SUITE_P(
    Orders, SortOrderTest,
    ::testing::Values(SortCase{"empty file", {}, 0}, SortCase{"one record", {920102}, 0},
                      SortCase{"already sorted", {920102, 920103, 920106, 920107}, 0},
                      SortCase{
                          "reversed", {920110, 920109, 920108, 920107, 920106, 920103, 920102}, 0},
                      SortCase{"across the century", {1000105, 991231, 1000103, 920102}, 0},
                      SortCase{"one duplicate", {920106, 920102, 920106, 920103}, 1},
                      SortCase{"four alike", {920102, 920102, 920102, 920102}, 4},
                      SortCase{"shuffled",
                               {920115, 920102, 920110, 920103, 920114, 920108, 920109, 920113,
                                920107, 920106, 920116, 920117, 920120},
                               0}),
    CaseName{});

TEST_F(SortTest, DuplicateReportsRunDownFromRowTenAndStayOnTheScreen) {
    load_file(file_of({"CLOSE"}, {{1, 2}}, {920106, 920106}));
    keys.text(" ");
    ASSERT_TRUE(run_sort());
    EXPECT_EQ(row(10), "Duplicate Record on  920106") << screen();
    EXPECT_EQ(row(11), "");
    EXPECT_NE(row(1).find("[ Sort Records ]"), std::string::npos);
    EXPECT_NE(row(8).find("SORTING"), std::string::npos);

    // Thirty equal dates give far more reports than rows; the latest stays above the
    // status line and the status line stays whole.
    load_file(file_of({"CLOSE"}, {std::vector<float>(30, 5)}, std::vector<float>(30, 920107)));
    // Without a key the run stops at the closing wait, where the status line can still be read.
    // Thirty equal dates have 29 neighbouring pairs for the fifteen rows 10 to 24, and the blank
    // row 9 shows that no report moves up past row 10.
    ASSERT_FALSE(run_sort());
    for (int r = 10; r <= 24; ++r) EXPECT_EQ(row(r), "Duplicate Record on  920107") << r;
    EXPECT_EQ(row(9), "");
    EXPECT_NE(row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);
}

}  // namespace
}  // namespace zq::testing
