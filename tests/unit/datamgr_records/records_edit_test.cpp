/*
 * Drives the tasks that add and change records by queued keys and checks the stored values, the
 * change flags and the screens. An addition collects one value per set and enters the file only
 * once confirmed, directly or after a correction. A change is written as soon as its value is
 * entered, so answering N or leaving afterwards does not undo it. Runs expected to be true get
 * every key up to the menu; runs expected to be false stop at a prompt.
 */
#include <string>
#include <vector>

#include "records_fixture.h"

namespace zq::testing {
namespace {

using datamgr::kAdded;
using datamgr::kChanged;

// Each key string answers one prompt in turn. A list that is too short leaves the task waiting,
// and the test then fails on the result of run.
struct AddCase {
    const char* what;
    int records;                    // in the file before
    std::vector<std::string> keys;  // each a key, or a line ending in "\r"
    int n_after;
    bool added;
    std::vector<float> closes;  // set 4 of every record after
};

class AddTest : public RecordsTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddTest, TakesOnlyConfirmedRecords) {
    const AddCase& c = GetParam();
    load_file(dhlcv_file("IBM2", c.records));
    // Queued exactly as given: a value needs its own "\r", while Y and N are taken as single keys.
    for (const auto& k : c.keys) keys.text(k);
    EXPECT_TRUE(run([&] { datamgr::enter_records(dm); })) << screen();
    EXPECT_EQ(dm.file.n, c.n_after);
    EXPECT_EQ(dm.changed[kAdded], c.added);
    EXPECT_TRUE(dm.first_visit);
    EXPECT_EQ(column(4), c.closes);
    // Nothing typed stays behind the last record.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(value(k, dm.file.n + 1), 0.0F) << "set " << k;
}

// One line for each of the five sets. The fourth, 20.5, is the close that the cases look for.
const std::vector<std::string> kRecord = {"920110\r", "21\r", "19\r", "20.5\r", "500\r"};

// Joins the groups in order, so a case can mix whole records with single answers. In the cases Y
// or N after a record answers OK first and then whether another follows.
std::vector<std::string> keys_of(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Additions, AddTest,
    ::testing::Values(
        AddCase{
            "first record of an empty file", 0, keys_of({kRecord, {"Y", "N"}}), 1, true, {20.5F}},
        AddCase{
            "appended after the last", 2, keys_of({kRecord, {"y", "N"}}), 3, true, {11, 12, 20.5F}},
        AddCase{"two in a row",
                1,
                keys_of({kRecord, {"Y", "Y"}, kRecord, {"Y", "N"}}),
                3,
                true,
                {11, 20.5F, 20.5F}},
        AddCase{"Enter at the first set", 2, {"\r"}, 2, false, {11, 12}},
        AddCase{"Enter at the third set after two values",
                2,
                {"920110\r", "21\r", "\r"},
                2,
                false,
                {11, 12}},
        // "N" to OK leads to the correction: set 4 becomes 33, confirmed; the additions
        // go on with the next record, left at once.
        AddCase{"corrected then taken",
                1,
                keys_of({kRecord, {"N", "4\r", "33\r", "Y", "\r"}}),
                2,
                true,
                {11, 33}},
        AddCase{"correction left at the set prompt",
                1,
                keys_of({kRecord, {"N", "\r"}}),
                1,
                false,
                {11}},
        AddCase{"correction left at the value",
                1,
                keys_of({kRecord, {"N", "2\r", "\r"}}),
                1,
                false,
                {11}}),
    CaseName{});

// The number is checked as a float without tolerance, which works because whole numbers this size,
// such as 1491231, and halves like -2.5 are held exactly.
struct TypedCase {
    int set;
    std::string typed;
    float stored;
};

class TypedValueTest : public RecordsTest, public ::testing::WithParamInterface<TypedCase> {};

// Six typed date digits with YY 00-49 are a date of 2000-2049; other sets take the number.
TEST_P(TypedValueTest, StoresTheNumberTyped) {
    const TypedCase& c = GetParam();
    load_file(dhlcv_file("IBM2", 1));
    // The other sets get 920110, a number that every set accepts, so only the set under test
    // varies.
    for (int k = 1; k <= 5; ++k) type(k == c.set ? c.typed : "920110");
    keys.text("Y").text("N");
    EXPECT_TRUE(run([&] { datamgr::enter_records(dm); }));
    // The loaded file has one record, so the addition is record 2.
    EXPECT_EQ(value(c.set, 2), c.stored);

    // The same through a change of record 1.
    type("1");
    // The answers are the record number, the set, then the value. Both tasks must turn the same
    // typing into the same number.
    type(std::to_string(c.set));
    type(c.typed);
    keys.text("Y").text("N");
    EXPECT_TRUE(run([&] { datamgr::change_records(dm); }));
    EXPECT_EQ(value(c.set, 1), c.stored);
}

// In set 1, 000105 becomes 1000105 and 491231 becomes 1491231, 1000000 more, while 500101 stays as
// typed. The rule needs exactly six digits: 00105 is just 105, and the seven digits of 1000105 are
// kept. Set 2 takes 000105 as 105.
INSTANTIATE_TEST_SUITE_P(
    TypedValues, TypedValueTest,
    ::testing::Values(TypedCase{1, "000105", 1000105.0F}, TypedCase{1, "491231", 1491231.0F},
                      TypedCase{1, "500101", 500101.0F}, TypedCase{1, "991231", 991231.0F},
                      TypedCase{1, "1000105", 1000105.0F}, TypedCase{1, "00105", 105.0F},
                      TypedCase{2, "000105", 105.0F}, TypedCase{4, "-2.5", -2.5F}));

TEST_F(RecordsTest, AdditionsScreenAsksForTheNextRecord) {
    load_file(dhlcv_file("IBM2", 0));
    keys.text("920110\r");
    EXPECT_FALSE(run([&] { datamgr::enter_records(dm); }));
    EXPECT_NE(row(1).find("[ IBM2 Additions ]"), std::string::npos) << screen();
    // With no last record to display, the upper part shows record 0 with zeros in its sets.
    EXPECT_EQ(text(3, 1, 12), "Record No. 0");
    EXPECT_EQ(text(4, 45, 3), " 0 ");
    EXPECT_EQ(text(8, 45, 3), " 0 ");
    EXPECT_EQ(text(25, 21, 37), "Enter Record No. 1 (<ENTER> for Menu)");
    // The new record's prompts below the display of the last record (rows 4-8).
    EXPECT_EQ(text(9, 1, 12), "Record No. 1");
    EXPECT_EQ(text(10, 23, 3), "<1>");
    EXPECT_EQ(text(10, 30, 7), "YYMMDD:");
    EXPECT_EQ(text(10, 46, 6), "920110");
    EXPECT_EQ(text(11, 30, 5), "HIGH:");
    // Enter after the date moved the entry on to set 2, where the run stopped.
    EXPECT_EQ(mem().cursor_row, 11);
    EXPECT_EQ(mem().cursor_col, 46);
}

TEST_F(RecordsTest, FullFileEndsTheAdditionsWithoutAsking) {
    // No key is queued, so a true result also shows that the task asked for nothing.
    load_file(dhlcv_file("FULL", market::kMaxRecords));
    EXPECT_TRUE(run([&] { datamgr::enter_records(dm); }));
    EXPECT_EQ(dm.file.n, market::kMaxRecords);
    EXPECT_FALSE(dm.any_changed());
    EXPECT_EQ(console.beeps(), 0);
}

TEST_F(RecordsTest, CorrectionShowsItsTitle) {
    load_file(dhlcv_file("IBM2", 1));
    for (const auto& k : kRecord) keys.text(k);
    keys.text("N");
    EXPECT_FALSE(run([&] { datamgr::enter_records(dm); }));
    EXPECT_NE(row(3).find("!! CORRECTION !!"), std::string::npos) << screen();
    // The number is the file's count plus one, the place the record will take if it is confirmed.
    EXPECT_EQ(text(5, 1, 13), "RECORD NO.  2");
    // The record typed, not yet in the file, is the one shown for correction.
    EXPECT_EQ(text(9, 45, 8), " 920110 ");
    EXPECT_EQ(text(12, 45, 6), " 20.5 ");
    EXPECT_EQ(dm.file.n, 1);
    EXPECT_EQ(text(21, 18, 28), "Enter Ticker Number (1 to 5)");
}

// The closes are those of all three records, 11, 12 and 13 before the change, so a value written
// to the wrong record shows up too.
struct ChangeCase {
    const char* what;
    std::vector<std::string> keys;
    std::vector<float> closes;
    bool changed;
};

class ChangeTest : public RecordsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTest, ReplacesValuesAtOnce) {
    const ChangeCase& c = GetParam();
    load_file(dhlcv_file("IBM2", 3));
    // The cases change set 4 alone, so the date and weekday of record 2 are kept here to show that
    // its other data stays put.
    const float date2 = dm.file.date(2);
    const auto weekday2 = dm.file.weekday[2];
    for (const auto& k : c.keys) keys.text(k);
    EXPECT_TRUE(run([&] { datamgr::change_records(dm); })) << screen();
    EXPECT_EQ(column(4), c.closes);
    EXPECT_EQ(dm.changed[kChanged], c.changed);
    EXPECT_EQ(dm.file.n, 3);
    EXPECT_EQ(dm.file.date(2), date2);
    EXPECT_EQ(dm.file.weekday[2], weekday2);
}

// A case answers record, set and value, then Y or N to OK and, after Y, to MORE. Enter at a set or
// value prompt returns to the menu. In "set numbers outside 1 to 5" the answers 0, 6 and 2.5 are
// each refused before 4 is taken.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeTest,
    ::testing::Values(ChangeCase{"one value", {"2\r", "4\r", "99\r", "Y", "N"}, {11, 99, 13}, true},
                      // "N" to OK keeps the change and asks for another set of the same record.
                      ChangeCase{"two values of one record",
                                 {"2\r", "4\r", "99\r", "N", "4\r", "98\r", "Y", "N"},
                                 {11, 98, 13},
                                 true},
                      ChangeCase{"a second record after MORE",
                                 {"1\r", "4\r", "7\r", "Y", "Y", "3\r", "4\r", "8\r", "Y", "N"},
                                 {7, 12, 8},
                                 true},
                      ChangeCase{"set numbers outside 1 to 5 asked again",
                                 {"2\r", "0\r", "6\r", "2.5\r", "4\r", "99\r", "Y", "N"},
                                 {11, 99, 13},
                                 true},
                      ChangeCase{"empty value leaves the earlier change",
                                 {"2\r", "4\r", "99\r", "N", "4\r", "\r"},
                                 {11, 99, 13},
                                 true},
                      ChangeCase{"empty set number", {"2\r", "\r"}, {11, 12, 13}, false}),
    CaseName{});

TEST_F(RecordsTest, ChangeRefusesASetOutsideTheFileWithABeep) {
    load_file(dhlcv_file("IBM2", 3));
    // The 7 is refused with the beep, and the Enter then leaves from the same prompt without a
    // second one.
    keys.text("2\r").text("7\r").text("\r");
    EXPECT_TRUE(run([&] { datamgr::change_records(dm); }));
    EXPECT_EQ(console.beeps(), 1);
}

TEST_F(RecordsTest, ChangeScreenMarksTheSetBeingChanged) {
    load_file(dhlcv_file("IBM2", 3));
    // The 9 has no Enter after it, so the run stops inside the value field with the digit still on
    // screen.
    keys.text("2\r").text("3\r").text("9");
    EXPECT_FALSE(run([&] { datamgr::change_records(dm); }));
    EXPECT_EQ(text(5, 1, 13), "RECORD NO.  2") << screen();
    EXPECT_EQ(text(7, 23, 6), "TICKER");
    EXPECT_EQ(text(7, 46, 5), "VALUE");
    EXPECT_EQ(text(7, 55, 9), "Change to");
    EXPECT_EQ(attr(7, 55), ui::Ui::attr_of(1, 7));
    // Set k is on row 8 + k, so the arrow for set 3 is on row 11.
    EXPECT_EQ(text(11, 21, 2), "->");
    EXPECT_EQ(attr(11, 21), ui::Ui::attr_of(1, 7));
    EXPECT_EQ(text(11, 55, 1), "9");
}

TEST_F(RecordsTest, EmptyFileOffersNothingToChangeOrDelete) {
    load_file(dhlcv_file("IBM2", 0));
    // Neither call has a key to read, so both must return before their first prompt.
    EXPECT_TRUE(run([&] { datamgr::change_records(dm); }));
    EXPECT_TRUE(run([&] { datamgr::delete_records(dm); }));
    EXPECT_FALSE(dm.any_changed());
}

}  // namespace
}  // namespace zq::testing
