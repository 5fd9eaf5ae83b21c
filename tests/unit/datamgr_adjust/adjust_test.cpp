/*
 * Drives datamgr::adjust_records with scripted keys and checks the values, the screen and the
 * adjusted mark it leaves. A test loads a small file, queues the dialogue with script() and then
 * calls run_adjust(), so the keys must be queued before the run starts. The run is true when the
 * adjustment returns by itself and false when it stops waiting for a key, which is how a screen is
 * caught half-way. Sets and records count from 1, set 1 being the date, which gets no operation
 * key.
 */
#include <string>
#include <vector>

#include "adjust_fixture.h"
#include "platform/error.h"

namespace zq::testing {
namespace {

using datamgr::kAdjusted;

// Keeps queueing and running apart, so that a test can add a closing key, a second script or
// nothing at all between the two.
class AdjustTest : public EditTaskTest {
  protected:
    // The whole dialogue: the explanation's key, the range, factor, places, "OK?" and one
    // key per data set after the date.
    void script(const std::string& start, const std::string& end, const std::string& factor,
                char places, const std::string& ops, const std::string& confirm = "Y") {
        // These calls follow the order of the prompts. The operations come after the confirmation,
        // so with "N" they are not asked for and ops has to be empty, or its keys would answer the
        // prompts that follow.
        keys.text(" ");
        type(start);
        type(end);
        type(factor);
        keys.text(std::string(1, places));
        keys.text(confirm);
        keys.text(ops);
    }
    bool run_adjust() {
        return run([&] { datamgr::adjust_records(dm); });
    }
};

// Records 2 and 3 are in the range and 1 and 4 just outside it, so the test shows that both ends
// are included and their neighbours left alone.
TEST_F(AdjustTest, TwoForOneSplitOverARange) {
    load_file(file_of({"HIGH", "LOW", "CLOSE", "VOL"}, {{51.75F, 51.75F, 51.75F, 51.75F},
                                                        {50.5F, 50.5F, 50.5F, 50.5F},
                                                        {51.25F, 51.25F, 51.25F, 51.25F},
                                                        {1200, 1200, 1200, 1200}}));
    const std::vector<float> dates = column(1);
    // One key for each set after the date: HIGH, LOW and CLOSE are divided by 2, VOL is multiplied
    // by 2.
    script("2", "3", "2", '2', "///*");
    // Answers the wait that follows the last set; without it the run would stop there and come
    // back false.
    keys.text(" ");
    ASSERT_TRUE(run_adjust()) << screen();

    // 51.75 / 2 = 25.875 is cut to 25.87, not rounded to 25.88.
    EXPECT_EQ(column(2), (std::vector<float>{51.75F, 25.87F, 25.87F, 51.75F}));
    EXPECT_EQ(column(3), (std::vector<float>{50.5F, 25.25F, 25.25F, 50.5F}));
    EXPECT_EQ(column(4), (std::vector<float>{51.25F, 25.62F, 25.62F, 51.25F}));
    EXPECT_EQ(column(5), (std::vector<float>{1200, 2400, 2400, 1200}));
    EXPECT_EQ(column(1), dates);
    EXPECT_TRUE(dm.changed[kAdjusted]);
}

// The places and the operation are raw keys, so a case can also press one that is no digit or no
// operation.
struct OperationCase {
    const char* what;
    std::string factor;
    char places;
    char op;
    float before;
    std::string after;  // as shown
};

class OperationTest : public AdjustTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(OperationTest, NewValueCutDownToThePlacesKept) {
    const OperationCase& c = GetParam();
    load_file(file_of({"CLOSE"}, {{c.before}}));
    script("1", "1", c.factor, c.places, std::string(1, c.op));
    keys.text(" ");
    ASSERT_TRUE(run_adjust()) << screen();
    EXPECT_EQ(shown(2, 1), c.after);
    EXPECT_EQ(value(1, 1), 920102.0F);
}

// Some values are picked for single precision. 0.9F * 1.1F is a shade under .99 and reaches it
// only when rounded to a float; cut without that rounding it would show .98. 0.9F / 3 falls just
// below .3 and would be cut to .29, whereas 0.9F * 100 rounds to 90 and 90 / 3 gives 30, hence .3.
// Below zero the cut goes downwards: -1.2 - .5 = -1.7 becomes -2.
INSTANTIATE_TEST_SUITE_P(
    Operations, OperationTest,
    ::testing::Values(OperationCase{"halving a close", "2", '2', '/', 51.25F, " 25.62"},
                      OperationCase{"product in single precision", "1.1", '2', '*', 0.9F, " .99"},
                      OperationCase{"scaled before it is divided", "3", '2', '/', 0.9F, " .3"},
                      OperationCase{"quotient in single precision", "3", '2', '/', 0.03F, " .01"},
                      OperationCase{"subtraction rounds down below zero", ".5", '0', '-', -1.2F,
                                    "-2"},
                      OperationCase{"division rounds down below zero", "2", '0', '/', -3.0F, "-2"},
                      OperationCase{"addition at one place", ".25", '1', '+', 10.0F, " 10.2"},
                      OperationCase{"four places", "3", '4', '*', 1.23456F, " 3.7036"},
                      OperationCase{"negative factor", "-2", '1', '*', 1.25F, "-2.5"},
                      OperationCase{"places above four keep two", "2", '9', '*', 1.234F, " 2.46"},
                      OperationCase{"a letter keeps no places", "2", 'A', '*', 1.75F, " 3"},
                      OperationCase{"no action", "2", '2', 'N', 5.555F, " 5.555"},
                      OperationCase{"any other key is no action", "2", '2', 'X', 5.555F, " 5.555"}),
    CaseName{});

TEST_F(AdjustTest, OperationScreenShowsTheEndRecordBeforeAndAfter) {
    load_file(file_of({"HIGH", "LOW", "CLOSE", "VOL"},
                      {{11, 12, 13}, {9, 10, 11}, {10, 11, 12.5F}, {1000, 2000, 3000}}));
    // For record 3 this gives 13 / 2 = 6.5, LOW left at 11, 12.5 / 2 = 6.25 cut to 6.2, and 3000 *
    // 2 = 6000, the figures read from rows 12 to 15 below.
    script("1", "3", "2", '1', "/N/*");
    ASSERT_FALSE(run_adjust());  // stops at the last key wait, the screen as it is left

    EXPECT_NE(row(1).find("[ Split-Adjust ]"), std::string::npos) << screen();
    EXPECT_EQ(text(3, 2, 78),
              "</> DIVISION  <*> MULTIPLICATION  <+> ADDITION  <-> SUBTRACTION  <N> NO ACTION");
    EXPECT_EQ(text(5, 32, 17), " SCALE FACTOR: 2 ");
    EXPECT_EQ(text(9, 5, 12), "RECORD NO. 3");
    EXPECT_EQ(text(9, 27, 6), "TICKER");
    EXPECT_EQ(text(9, 46, 6), "VALUES");
    EXPECT_EQ(text(9, 60, 10), "NEW VALUES");
    EXPECT_EQ(text(11, 59, 7), " 920104");
    // New values of record 3 beside the old ones; the "->" marker left on the last set.
    EXPECT_EQ(text(12, 59, 4), " 6.5");
    EXPECT_EQ(text(13, 59, 4), " 11 ");
    EXPECT_EQ(text(14, 59, 5), " 6.2 ");
    EXPECT_EQ(text(15, 59, 5), " 6000");
    EXPECT_EQ(text(15, 21, 2), "->");
    EXPECT_EQ(attr(15, 21), ui::Ui::attr_of(1, 7));
    // The rows of the date and the first three sets are blank here, so the marker is wiped as it
    // moves down.
    for (int r = 11; r <= 14; ++r) EXPECT_EQ(text(r, 21, 2), "  ") << "row " << r;
    EXPECT_EQ(row(23),
              "The Indicated Operations Have Been Ccmpleted, but are Not Yet WRITTEN TO DISK.");
    // Mark and values have already changed while the closing key is still awaited.
    EXPECT_TRUE(dm.changed[kAdjusted]);
    EXPECT_EQ(column(2), (std::vector<float>{5.5F, 6, 6.5F}));
    EXPECT_EQ(column(3), (std::vector<float>{9, 10, 11}));
}

struct LeaveCase {
    const char* what;
    std::vector<std::string> entries;  // start, end, factor ... as far as they go
};

class LeaveTest : public AdjustTest, public ::testing::WithParamInterface<LeaveCase> {};

// No closing key is queued, so a true result means that the empty entry alone ended the dialogue.
TEST_P(LeaveTest, ReturnsWithTheFileUnchanged) {
    load_file(dhlcv_file("IBM2", 3));
    // A copy, because the adjustment works on dm.file in place.
    const market::DataFile before = dm.file;
    keys.text(" ");
    for (const auto& e : GetParam().entries) type(e);
    ASSERT_TRUE(run_adjust()) << screen();
    EXPECT_EQ(dm.file.v, before.v);
    EXPECT_FALSE(dm.changed[kAdjusted]);
}

INSTANTIATE_TEST_SUITE_P(Leaving, LeaveTest,
                         ::testing::Values(LeaveCase{"empty start", {""}},
                                           LeaveCase{"empty end", {"1", ""}},
                                           LeaveCase{"empty factor", {"1", "3", ""}},
                                           LeaveCase{"end before start refused", {"3", "2", ""}}),
                         CaseName{});

TEST_F(AdjustTest, RefusedConfirmationAsksEverythingAgain) {
    load_file(file_of({"CLOSE"}, {{10, 20}}));
    // The second script starts with the explanation's key again: after "N" the dialogue goes back
    // to its first screen, not just to the range.
    script("1", "2", "3", '0', "", "N");
    script("2", "2", "2", '0', "*");
    keys.text(" ");
    ASSERT_TRUE(run_adjust()) << screen();
    // Record 2 goes from 20 to 40 by the second script; record 1 was only in the refused range and
    // keeps its 10.
    EXPECT_EQ(column(2), (std::vector<float>{10, 40}));
    EXPECT_GE(console.beeps(), 1);
}

TEST_F(AdjustTest, ExplanationFirstAndNothingToAdjustInAnEmptyFile) {
    load_file(dhlcv_file("IBM2", 2));
    EXPECT_FALSE(run_adjust());
    EXPECT_NE(row(1).find("[ Split-Adjust ]"), std::string::npos);
    EXPECT_EQ(row(7),
              "     To adjust for splits, all Price-related Data Sets are divided by a Scale");
    EXPECT_EQ(row(16), "is accomplished by choosing the desired factor, and then mulitplying or");
    EXPECT_EQ(row(17), "dividing (for rescaling), or adding (for biasing).");
    EXPECT_NE(row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);

    // With no records the title is drawn and the call returns without asking for a key.
    load_file(dhlcv_file("NONE2", 0));
    EXPECT_TRUE(run_adjust());
    EXPECT_NE(row(1).find("[ Split-Adjust ]"), std::string::npos);
    EXPECT_FALSE(dm.changed[kAdjusted]);
}

struct FailureCase {
    const char* what;
    std::string factor;
    std::string ops;  // set 2, then set 3 fails
    int code;
};

class FailureTest : public AdjustTest, public ::testing::WithParamInterface<FailureCase> {};

// The error trap takes over; the set that failed is whole and the one changed before it
// is marked as not written.
TEST_P(FailureTest, FailingSetStaysWholeAndEarlierChangesStayMarked) {
    const FailureCase& c = GetParam();
    // Set 2 takes the "+" and changes: 1.255 + 0 is cut to 1.25, and with 1E30 added it becomes
    // 1E30. Set 3 then fails, on 1e10 / 0 or on 1e10 * 1E30 = 1E40, which is beyond the largest
    // float of about 3.4E38.
    load_file(file_of({"HIGH", "VOL"}, {{1.255F, 1.255F}, {1e10F, 2e10F}}));
    script("1", "2", c.factor, '2', c.ops);
    EXPECT_EQ(error_code_of([&] { datamgr::adjust_records(dm); }), c.code);
    EXPECT_NE(column(2), (std::vector<float>{1.255F, 1.255F}));
    EXPECT_EQ(column(3), (std::vector<float>{1e10F, 2e10F}));
    EXPECT_TRUE(dm.changed[kAdjusted]);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureTest,
                         ::testing::Values(FailureCase{"division by zero", "0", "+/", 11},
                                           FailureCase{"too large to store", "1E30", "+*", 6}),
                         CaseName{});

}  // namespace
}  // namespace zq::testing
