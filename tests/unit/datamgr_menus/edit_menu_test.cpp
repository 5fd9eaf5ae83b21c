/*
 * Drives datamgr::edit_menu and datamgr::edit_files with scripted keys and checks the screen, the
 * change flags in dm and the bytes on disk. A test loads a file, queues keys and calls run, which
 * gives true when the call came back by itself and false when the keys ran out while it still
 * waited. dm lives on between the runs of one test, so a second show_menu carries on with the
 * records and flags the first one left. Changes stay in dm until key 9 writes them, which is why
 * many tests compare raw file contents before and after.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "menus_fixture.h"

namespace zq::testing {
namespace {

using datamgr::kAdded;
using datamgr::kHeaderChanged;
using datamgr::kSorted;

class EditMenuTest : public MenusTest {
  protected:
    // The edit menu of a loaded file until the script ends.
    void show_menu(const std::string& script = "") {
        // The script must end with the menu or a screen below it still waiting. A script with Esc
        // for the menu makes edit_menu return and fails here, so such tests call run themselves.
        keys.text(script);
        EXPECT_FALSE(run([&] { datamgr::edit_menu(dm); })) << screen();
    }
    bool marker_line() const { return text(21, 21, 25) == "* Not Yet Written to Disk"; }
    std::string record_file() const { return slurp(db().path_of("IBM2.NDX")); }
    std::string header_file() const { return slurp(db().path_of("IBM2.HDR")); }
};

TEST_F(EditMenuTest, ScreenOfAFileWithRecords) {
    load_file(dhlcv_file("IBM2", 3));
    show_menu();
    EXPECT_EQ(row(1), std::string(27, ' ') + "[ File Edit/Update Menu ]");
    EXPECT_EQ(text(3, 30, 11), "File:  IBM2");
    // "File:" and two blanks take columns 30 to 36, so the name starts at 37.
    EXPECT_EQ(attr(3, 37), attr_of(15));
    EXPECT_FALSE(shows("Label:"));
    EXPECT_EQ(row(5), std::string(20, ' ') + "Records in File:  3");
    // 2 January 1992 was a Thursday.
    EXPECT_EQ(row(6), std::string(20, ' ') + "Starting Date: 920102  Thursday");
    EXPECT_EQ(row(7), std::string(20, ' ') + "Ending Date:   920104  Saturday");
    EXPECT_EQ(text(9, 36, 10), "Selections");
    const std::vector<std::string> items = {
        "<1> List Records",   "<2> Enter Records",  "<3> Adjust Records",
        "<4> Change Records", "<5> Delete Records", "<6> Print Records",
        "<7> Sort Records",   "<8> Search Records", "<9> WRITE to Disk"};
    // Item k stands on row 10 + k, from <1> on row 11 to <9> on row 19.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(row(11 + i), std::string(29, ' ') + items[i]);
    EXPECT_FALSE(marker_line());
    EXPECT_EQ(row(23), std::string(26, ' ') + "Select One:");
    EXPECT_EQ(attr(23, 27), attr_of(15));
    EXPECT_NE(row(25).find("Press <Esc> for ACCESS Menu  or  <?> for Help"), std::string::npos);
}

TEST_F(EditMenuTest, PlusEditionShowsTheLabel) {
    // The fixture has already started without the plus edition, so it is started again before the
    // file is loaded.
    begin(2, true);
    load_file(dhlcv_file("IBM2", 3));
    dm.catalogue.labels[0] = "INTL BUSINESS MACHINES";
    show_menu();
    EXPECT_EQ(text(3, 20, 11), "File:  IBM2");
    EXPECT_EQ(text(3, 40, 30), "Label:  INTL BUSINESS MACHINES");
    EXPECT_EQ(attr(3, 48), attr_of(15));
}

TEST_F(EditMenuTest, EmptyFileGoesToAdditionsOnlyOnTheFirstVisit) {
    load_file(dhlcv_file("NEW2", 0));
    // Additions left at once with Enter: the edit menu, with no date lines.
    show_menu("\r");
    EXPECT_TRUE(dm.first_visit);
    EXPECT_EQ(row(5), std::string(20, ' ') + "Records in File:  0");
    // Without records there is no first or last date, so both date rows stay blank.
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(7), "");
    EXPECT_EQ(text(11, 30, 16), "<1> List Records");
}

TEST_F(EditMenuTest, MarkersForEveryChangedFlag) {
    load_file(dhlcv_file("IBM2", 3));
    // The value of a flag is the number of its menu item: kAdded puts its star beside <2> on row
    // 12, kChanged beside <4> on row 14. Clearing the flags on each round leaves one star to find,
    // and the other rows must show a blank.
    for (int flag = kAdded; flag <= kSorted; ++flag) {
        dm.clear_changed();
        dm.changed[static_cast<size_t>(flag)] = true;
        show_menu();
        for (int row_of = 12; row_of <= 17; ++row_of) {
            EXPECT_EQ(ch(row_of, 28), row_of == 10 + flag ? '*' : ' ') << "flag " << flag;
        }
        EXPECT_EQ(attr(10 + flag, 28), attr_of(7 + 16));
        EXPECT_TRUE(marker_line()) << screen();
        EXPECT_EQ(attr(21, 21), attr_of(7 + 16));
        EXPECT_EQ(attr(21, 23), attr_of(7 + 8));
    }
}

TEST_F(EditMenuTest, AdditionsMarkedUntilWritten) {
    load_file(dhlcv_file("IBM2", 3));
    const std::string before = record_file();
    // <2>, one record of five sets, OK, no more.
    show_menu("2920107\r21\r19\r20.5\r500\rYN");
    EXPECT_EQ(dm.file.n, 4);
    EXPECT_EQ(ch(12, 28), '*');
    EXPECT_TRUE(marker_line());
    // The weekday of the new record is known on the way back: 7 January 1992, a Tuesday.
    EXPECT_EQ(row(7), std::string(20, ' ') + "Ending Date:   920107  Tuesday");
    // The new record is in dm only; the bytes on disk stay the same until key 9.
    EXPECT_EQ(record_file(), before);

    show_menu("9");
    EXPECT_EQ(ch(12, 28), ' ');
    EXPECT_FALSE(marker_line());
    EXPECT_FALSE(dm.any_changed());
    // Loaded again from disk, since dm would show the fourth record even if nothing had been
    // written. Records count from 1.
    EXPECT_EQ(db().load("IBM2").n, 4);
    EXPECT_EQ(db().load("IBM2").date(4), 920107.0F);
}

TEST_F(EditMenuTest, WriteShowsTheFileAndItsCount) {
    load_file(dhlcv_file("IBM2", 3));
    dm.changed[kSorted] = true;
    keys.text("9");
    EXPECT_FALSE(run([&] { datamgr::edit_menu(dm); }));
    // The writing screen stays until the menu is drawn again; look at it on the way.
    datamgr::write_file(dm);
    EXPECT_EQ(row(10), std::string(30, ' ') + "[ NOW WRITING FILE ]");
    // The fixture's colours 7 on 1 are swapped here. Its own attr_of fixes the background at 1 and
    // cannot express that.
    EXPECT_EQ(attr(10, 31), ui::Ui::attr_of(1, 7));
    EXPECT_EQ(text(12, 37, 8), "  IBM2  ");
    EXPECT_EQ(attr(12, 37), ui::Ui::attr_of(1, 7));
    EXPECT_EQ(row(14), std::string(34, ' ') + "(3 RECORDS)");
}

// The two bools say whether the bytes of each file differ afterwards. This works only because the
// test changes both a value and a label in memory; otherwise a rewritten file would look
// untouched.
struct WriteCase {
    const char* what;
    std::vector<int> flags;
    bool records_written;
    bool header_written;
};

class EditMenuWriteTest : public EditMenuTest, public ::testing::WithParamInterface<WriteCase> {};

// The file in memory differs from the disk in a value and a set label; what reaches the
// disk depends on the flags.
TEST_P(EditMenuWriteTest, WritesWhatChanged) {
    const WriteCase& c = GetParam();
    load_file(dhlcv_file("IBM2", 3));
    const std::string records = record_file();
    const std::string header = header_file();
    // v is indexed by set and then record, so this is CLOSE of record 2. Changing it directly sets
    // no flag, which leaves the decision to the flags of the case.
    dm.file.v[3][2] = 99;
    dm.file.set_labels[3] = "IBM - LAST";
    for (int flag : c.flags) dm.changed[static_cast<size_t>(flag)] = true;
    show_menu("9");
    EXPECT_EQ(record_file() != records, c.records_written);
    EXPECT_EQ(header_file() != header, c.header_written);
    // With no flag set, key 9 answers with one beep and writes nothing, although memory and disk
    // differ.
    EXPECT_EQ(beeps(), c.records_written ? 0 : 1);
    EXPECT_FALSE(dm.any_changed());
    if (c.header_written) {
        EXPECT_EQ(db().load("IBM2").set_labels[3], "IBM - LAST");
    }
}

// In these cases any flag gets the records written, and the header follows only with
// kHeaderChanged, which brings the records along even when it is the only flag.
INSTANTIATE_TEST_SUITE_P(
    Writes, EditMenuWriteTest,
    ::testing::Values(WriteCase{"nothing changed beeps", {}, false, false},
                      WriteCase{"records only", {datamgr::kChanged}, true, false},
                      WriteCase{"header with the records", {kHeaderChanged}, true, true},
                      WriteCase{"several flags", {kAdded, kSorted, kHeaderChanged}, true, true}),
    CaseName{});

// A write that fails shows the problem box and comes back to the edit menu with the
// file and its marks as they were.
TEST_F(EditMenuTest, FailedWriteKeepsTheChanges) {
    load_file(dhlcv_file("IBM2", 3));
    dm.file.v[3][2] = 99;
    dm.changed[datamgr::kChanged] = true;
    // With the database directory gone, the write has nowhere to go.
    std::filesystem::remove_all(tree / "DB");
    show_menu("9");
    EXPECT_TRUE(shows("[ PROBLEM ]")) << screen();
    show_menu(" ");
    EXPECT_TRUE(dm.changed[datamgr::kChanged]);
    EXPECT_EQ(dm.file.v[3][2], 99.0F);
    EXPECT_EQ(ch(14, 28), '*');
    EXPECT_TRUE(marker_line());
}

TEST_F(EditMenuTest, KeysOfTheMenu) {
    load_file(dhlcv_file("IBM2", 3));
    show_menu("X");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(row(23), std::string(26, ' ') + "Select One:");

    show_menu("?");
    EXPECT_TRUE(shows("HELP FOR THE EDIT MENU")) << screen();
    // The slash opens the help as well, and the space closes it, so the menu is drawn again.
    show_menu("/ ");
    EXPECT_EQ(text(11, 30, 16), "<1> List Records");

    keys.text("\x1b");
    EXPECT_TRUE(run([&] { datamgr::edit_menu(dm); }));
}

// Edit/Update Files from the catalogue: pick, read, change, Esc: nothing reaches the disk
// and the main menu forgets the file.
TEST_F(EditMenuTest, EscDropsChangesWithoutAsking) {
    load_file(dhlcv_file("IBM2", 3));
    const std::string before = record_file();
    // load_file leaves IBM2 both on disk and in dm. Dropping the copy in dm makes edit_files start
    // from the picker, where "1" and Enter choose the file.
    dm.clear_file();
    keys.text("1\r");
    keys.text("2920107\r21\r19\r20.5\r500\rYN");
    keys.text("\x1b");
    EXPECT_TRUE(run([&] { datamgr::edit_files(dm); })) << screen();
    EXPECT_EQ(record_file(), before);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(EditMenuTest, ReadingScreenThenTheMenu) {
    load_file(dhlcv_file("IBM2", 3));
    dm.clear_file();
    keys.text("1\r");
    EXPECT_FALSE(run([&] { datamgr::edit_files(dm); }));
    EXPECT_EQ(dm.file_number, 1);
    EXPECT_EQ(dm.file.n, 3);
    EXPECT_EQ(row(5), std::string(20, ' ') + "Records in File:  3");
}

TEST_F(EditMenuTest, UnreadableFileGoesBackToThePicker) {
    load_file(dhlcv_file("IBM2", 3));
    dm.clear_file();
    // Only the record file is emptied. The catalogue still lists IBM2, so the picker takes it and
    // the failure comes when the file is read.
    put_file(db().path_of("IBM2.NDX"), "");
    keys.text("1\r");
    EXPECT_FALSE(run([&] { datamgr::edit_files(dm); }));
    EXPECT_TRUE(shows("[ PROBLEM ]")) << screen();
    keys.text(" ");
    EXPECT_FALSE(run([&] { datamgr::edit_files(dm); }));
    // The failed read leaves no partly filled file behind.
    EXPECT_EQ(dm.file.n, 0);
}

TEST_F(EditMenuTest, NoFilesInTheDatabase) {
    choose_db();
    // The space answers the screen shown for a database without files; edit_files then returns by
    // itself with no file chosen.
    keys.text(" ");
    EXPECT_TRUE(run([&] { datamgr::edit_files(dm); }));
    EXPECT_EQ(dm.file_number, 0);
}

}  // namespace
}  // namespace zq::testing
