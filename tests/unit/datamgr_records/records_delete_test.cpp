/*
 * Runs the deletion task on a loaded file with its answers queued beforehand, then compares what
 * is left with a copy taken before the run. A parameterised test covers the results: which records
 * remain, whether the deleted flag is set and whether the vacated place is cleared. The other
 * tests let the keys run out part way, so the task stops at a prompt and its screen can be read.
 */
#include <string>
#include <vector>

#include "records_fixture.h"

namespace zq::testing {
namespace {

using datamgr::kDeleted;

// The choice, entry and confirmation are the keys in the order the task asks for them; an empty
// confirmation means the question is not reached.
struct DeleteCase {
    const char* what;
    int records;
    std::string choice;
    std::string entry;  // the record number or #N
    std::string confirm;
    std::vector<int> left;  // record numbers of the old file still there, in order
};

class DeleteTest : public RecordsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, LeavesTheRemainingRecordsInOrder) {
    const DeleteCase& c = GetParam();
    load_file(dhlcv_file("IBM2", c.records));
    // A copy, since deletion moves the records inside dm.file and the expected values are looked
    // up by their old numbers.
    const market::DataFile before = dm.file;
    keys.text(c.choice);
    // Choices 1 to 3 open a prompt, so even an empty entry must be answered there. Any other
    // choice ends the task, and nothing more may be typed.
    if (!c.entry.empty() || c.choice == "1" || c.choice == "2" || c.choice == "3") type(c.entry);
    keys.text(c.confirm);
    EXPECT_TRUE(run([&] { datamgr::delete_records(dm); })) << screen();

    // Stops here on a wrong count, as the places read below depend on it.
    ASSERT_EQ(dm.file.n, static_cast<int>(c.left.size()));
    for (int k = 1; k <= 5; ++k) {
        std::vector<float> expected;
        // Sets count from 0 in v but from 1 in column, while records count from 1 in both.
        for (int r : c.left) expected.push_back(before.v[static_cast<size_t>(k - 1)][r]);
        EXPECT_EQ(column(k), expected) << "set " << k;
    }
    // A refused or declined deletion must leave the flag unset, so the expectation follows from
    // the count and not from the choice made.
    const bool deleted = dm.file.n < c.records;
    EXPECT_EQ(dm.changed[kDeleted], deleted);
    // The places the records left hold nothing, so an emptied file's record 1 is dated 0.
    if (deleted) {
        EXPECT_EQ(value(1, dm.file.n + 1), 0.0F);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, DeleteTest,
    ::testing::Values(DeleteCase{"single record in the middle", 5, "1", "2", "Y", {1, 3, 4, 5}},
                      DeleteCase{"single last record", 5, "1", "5", "Y", {1, 2, 3, 4}},
                      DeleteCase{"single only record", 1, "1", "1", "Y", {}},
                      DeleteCase{"first three of ten", 10, "2", "3", "Y", {4, 5, 6, 7, 8, 9, 10}},
                      DeleteCase{"last two of five", 5, "3", "2", "Y", {1, 2, 3}},
                      DeleteCase{"last ten of ten", 10, "3", "10", "y", {}},
                      DeleteCase{"first five of five", 5, "2", "5", "Y", {}},
                      DeleteCase{"not confirmed", 5, "1", "2", "N", {1, 2, 3, 4, 5}},
                      DeleteCase{"record 0", 5, "1", "0", "", {1, 2, 3, 4, 5}},
                      DeleteCase{"record past the end", 5, "1", "6", "", {1, 2, 3, 4, 5}},
                      DeleteCase{"part of a record number", 5, "1", "2.5", "", {1, 2, 3, 4, 5}},
                      DeleteCase{"empty record number", 5, "1", "", "", {1, 2, 3, 4, 5}},
                      DeleteCase{"more than the file holds", 5, "3", "6", "", {1, 2, 3, 4, 5}},
                      DeleteCase{"none from the front", 5, "2", "0", "", {1, 2, 3, 4, 5}},
                      DeleteCase{"another choice key", 5, "4", "", "", {1, 2, 3, 4, 5}}),
    CaseName{});

TEST_F(RecordsTest, DeletionMenuAndItsChoiceKey) {
    load_file(dhlcv_file("IBM2", 5));
    // No key is queued, so the task stops at the menu with its screen complete.
    EXPECT_FALSE(run([&] { datamgr::delete_records(dm); }));
    EXPECT_EQ(text(9, 23, 26), "<1> Delete a Single Record") << screen();
    EXPECT_EQ(text(11, 23, 28), "<2> Delete First <N> Records");
    EXPECT_EQ(text(13, 23, 27), "<3> Delete Last <N> Records");
    EXPECT_EQ(text(18, 30, 11), "Select One:");
    EXPECT_EQ(attr(18, 30), ui::Ui::attr_of(15, 1));
    EXPECT_NE(row(25).find("Then Press <ENTER>"), std::string::npos);

    keys.text("7");
    EXPECT_TRUE(run([&] { datamgr::delete_records(dm); }));
    EXPECT_EQ(console.beeps(), 1);
}

TEST_F(RecordsTest, LastRecordsAreShownBeforeTheyGo) {
    load_file(dhlcv_file("IBM2", 10));
    keys.text("3");
    type("3");
    EXPECT_FALSE(run([&] { datamgr::delete_records(dm); }));
    // The last 3 of 10 begin at 10 - 3 + 1 = 8. The task waits at the question, so all ten records
    // must still be there.
    EXPECT_EQ(text(6, 21, 32), "Ready to DELETE Records  8 to 10") << screen();
    EXPECT_EQ(text(9, 25, 13), "Record No.  8");
    EXPECT_EQ(text(22, 21, 21), "OK to DELETE? (Y/N): ");
    EXPECT_EQ(dm.file.n, 10);
}

TEST_F(RecordsTest, FirstRecordsAskForTheirCount) {
    load_file(dhlcv_file("IBM2", 10));
    keys.text("2");
    EXPECT_FALSE(run([&] { datamgr::delete_records(dm); }));
    EXPECT_NE(row(8).find("To DELETE the First <N> Records"), std::string::npos) << screen();
    EXPECT_NE(row(10).find("(Inclusive)"), std::string::npos);
    // The prompt fills columns 21 to 29, and the cursor waits at 32 for the number.
    EXPECT_EQ(text(18, 21, 9), "Enter #N:");
    EXPECT_EQ(mem().cursor_col, 32);
}

}  // namespace
}  // namespace zq::testing
