// Creating a database and going back to the start directory.
#include <gtest/gtest.h>

#include "platform/dos/files.h"
#include "select_fixture.h"

namespace {

using zq::select::Choice;
using zq::select::Created;
using zq::testing::SelectRig;
using zq::testing::fs::exists;

std::vector<std::string> catalogue_lines(const zq::testing::fs::path& file) {
    return zq::platform::split_lines(zq::platform::read_file(file));
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void expect_empty_catalogue(const zq::testing::fs::path& file) {
    ASSERT_TRUE(exists(file)) << file;
    const auto lines = catalogue_lines(file);
    ASSERT_EQ(lines.size(), 20U);  // the count and portfolio labels 0..18
    EXPECT_EQ(lines[0], " 0 ");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "ASSETS");
    EXPECT_EQ(lines[16], "SELL PRICE");
    EXPECT_EQ(lines[19], "OPTIONAL");
}

TEST(CreateDatabase, WritesAnEmptyCatalogueIntoAnExistingEmptyDirectory) {
    SelectRig rig;
    // The drive letter is taken as a single key without Enter; only the path is ended by Enter.
    rig.keys.text("c").text("EMPTY\r");  // nothing is asked after the path
    Created got{};
    ASSERT_TRUE(rig.run([&] { got = rig.sel->create_database(); }));
    EXPECT_EQ(got, Created::kCreated);
    expect_empty_catalogue(rig.tree.root() / "c/EMPTY/BASENAME");
    EXPECT_EQ(rig.console.beeps(), 0);
    // The creating state must not outlast the call, whether it succeeds or, as tested further
    // down, is cancelled.
    EXPECT_FALSE(rig.sel->creating());
}

TEST(CreateDatabase, RefusesADirectoryThatHoldsADatabase) {
    SelectRig rig;
    // The last blank answers the box that reports the existing database.
    rig.keys.text("c").text("DATA\r").text(" ");
    Created got{};
    ASSERT_TRUE(rig.run([&] { got = rig.sel->create_database(); }));
    EXPECT_EQ(got, Created::kExists);
    EXPECT_NE(rig.row(10).find("A DATABASE ALREADY EXISTS ON THIS DISK/DIRECTORY!"),
              std::string::npos);
    // The refused call must leave the existing catalogue as it was, byte for byte.
    EXPECT_EQ(zq::platform::read_file(rig.tree.root() / "c/DATA/BASENAME"),
              zq::testing::kTwoFileCatalogue);
    EXPECT_EQ(rig.console.beeps(), 1);
}

TEST(CreateDatabase, MakesTheMissingSubDirectoryOnlyAfterYes) {
    struct Case {
        const char* answer;
        Created result;
        bool made;
    };
    // N and Esc both cancel, and neither may leave a directory behind.
    const Case cases[] = {{"y", Created::kCreated, true},
                          {"N", Created::kCancelled, false},
                          {"\x1b", Created::kCancelled, false}};
    for (const auto& c : cases) {
        SelectRig rig;
        // The path-not-found box takes a key before the question.
        rig.keys.text("c").text("NEW\r").text(" ").text(c.answer);
        Created got{};
        ASSERT_TRUE(rig.run([&] { got = rig.sel->create_database(); })) << c.answer;
        EXPECT_EQ(got, c.result) << c.answer;
        EXPECT_EQ(exists(rig.tree.root() / "c/NEW"), c.made) << c.answer;
        if (c.made) {
            expect_empty_catalogue(rig.tree.root() / "c/NEW/BASENAME");
            // The new directory also becomes the current one of drive C.
            EXPECT_EQ(rig.dos->current_dir('C'), "NEW");
        }
        EXPECT_FALSE(rig.sel->creating());
    }
}

TEST(CreateDatabase, AsksForTheQuestionOnTheStatusLine) {
    SelectRig rig;
    // No answer follows the key for the box, so the run stops at the question. The box and the
    // title are still on the screen then, and all three can be checked.
    rig.keys.text("c").text("NEW\r").text(" ");
    EXPECT_FALSE(rig.run([&] { rig.sel->create_database(); }));
    EXPECT_NE(rig.row(25).find("Do You Want to Create a Sub-Directory?(Y/N):"), std::string::npos);
    EXPECT_NE(rig.row(10).find("C:\\NEW  -- PATH NOT FOUND"), std::string::npos);
    EXPECT_NE(rig.row(2).find("Create a Database"), std::string::npos);
}

TEST(CreateDatabase, UnableToMakeTheDirectoryAsksForThePathAgain) {
    {
        SelectRig rig;  // the parent is missing too, so the directory cannot be made
        // The keys end right after the yes, which leaves the failure message on the screen.
        rig.keys.text("c").text("NO\\SUCH\r").text(" ").text("y");
        EXPECT_FALSE(rig.run([&] { rig.sel->create_database(); }));
        EXPECT_NE(rig.row(12).find("UNABLE"), std::string::npos);
        // The high bit of a text attribute stands for blinking, so the colours are masked out.
        EXPECT_EQ(rig.attr(12, 38) & 0x80, 0x80);  // blinking
    }
    SelectRig rig;
    // The last blank here dismisses the failure message. The path typed next goes to a second path
    // prompt, without a drive letter before it.
    rig.keys.text("c").text("NO\\SUCH\r").text(" ").text("y").text(" ");
    rig.keys.text("EMPTY\r");  // the same drive: only the path is asked again
    Created got{};
    ASSERT_TRUE(rig.run([&] { got = rig.sel->create_database(); }));
    EXPECT_EQ(got, Created::kCreated);
    // The parent must not be made on the way either: a path with two missing levels leaves nothing
    // on the disk.
    EXPECT_FALSE(exists(rig.tree.root() / "c/NO"));
    expect_empty_catalogue(rig.tree.root() / "c/EMPTY/BASENAME");
}

TEST(BackToStart, ChangesBackToTheProgramDirectory) {
    SelectRig rig;
    rig.keys.text("c").text("DATA\r");
    ASSERT_TRUE(rig.run([&] { rig.sel->choose(zq::select::kDatabase); }));
    // Going back proves something only if choose() has really left the program directory first.
    ASSERT_EQ(rig.dos->current_dir('C'), "DATA");
    // The database is on the same drive as the program but its path differs, so the flag stays off
    // and back_to_start() below needs no key.
    EXPECT_FALSE(rig.sel->program_disk());
    Choice got{};
    ASSERT_TRUE(rig.run([&] { got = rig.sel->back_to_start(); }));  // asks nothing
    EXPECT_EQ(got, Choice::kChosen);
    EXPECT_EQ(rig.sel->current_slot(), zq::select::kProgram);
    EXPECT_EQ(rig.dos->current_dir('C'), "ZQ");
    EXPECT_EQ(rig.sel->prefix(), "C:");
}

TEST(BackToStart, AsksForTheProgramDiskWhenTheDatabaseSharedItsDrive) {
    // A: is the program's own directory; the database is chosen on A: as well.
    SelectRig rig(zq::select::data_manager_texts(), "a");
    // Starting in "a" gives the program slot drive A:, the drive that is then chosen for the
    // database too.
    ASSERT_EQ(rig.sel->slot(zq::select::kProgram).drive, "A:");
    rig.keys.text("a").text("\r");
    ASSERT_TRUE(rig.run([&] { rig.sel->choose(zq::select::kDatabase); }));
    EXPECT_TRUE(rig.sel->program_disk());

    // The flag makes back_to_start() ask for the drive again. Without keys it stops at that
    // prompt, and the call further down starts over and gets its answers.
    EXPECT_FALSE(rig.run([&] { rig.sel->back_to_start(); }));
    EXPECT_NE(rig.row(7).find("PROGRAM"), std::string::npos);
    EXPECT_EQ(rig.text(16, 33, 14), "Drive Letter: ");

    rig.keys.text("a").text("\r");
    Choice got{};
    ASSERT_TRUE(rig.run([&] { got = rig.sel->back_to_start(); }));
    EXPECT_EQ(got, Choice::kChosen);
    // The flag is cleared once the program's directory has been chosen again.
    EXPECT_FALSE(rig.sel->program_disk());
    EXPECT_EQ(rig.sel->current_slot(), zq::select::kProgram);
}

TEST(BackToStart, ProgramDiskFlagOnlyForTheProgramsDriveAndPath) {
    struct Case {
        const char* drive;
        const char* previous_path;
        bool flag;
    };
    const Case cases[] = {
        {"c", "ZQ", true}, {"C", "zq", true}, {"c", "DATA", false}, {"a", "", false}};
    for (const auto& c : cases) {
        SelectRig rig;
        // The flag is decided by the path the slot held before the prompt. The answer below is a
        // blank, meaning the root, yet "ZQ" on drive C still sets the flag. Letter case does not
        // matter for the drive or the path.
        rig.sel->slot(zq::select::kDatabase).path = c.previous_path;
        rig.keys.text(c.drive).text(" \r");
        ASSERT_TRUE(rig.run([&] { rig.sel->choose(zq::select::kDatabase); })) << c.drive;
        EXPECT_EQ(rig.sel->program_disk(), c.flag) << c.drive << c.previous_path;
    }
}

TEST(BackToStart, MissingStartDirectoryShowsPathNotFoundThenAsks) {
    SelectRig rig;
    // The directory goes away only after the rig has started in it, so the program slot still
    // points to it.
    zq::testing::fs::remove_all(rig.tree.root() / "c/ZQ");
    EXPECT_FALSE(rig.run([&] { rig.sel->back_to_start(); }));
    EXPECT_NE(rig.row(12).find("PATH NOT FOUND"), std::string::npos);
    // The first call stopped at the box for want of a key. This one gets past the box to the drive
    // prompt, and the box has beeped once in each call, which makes two.
    rig.keys.text(" ");
    EXPECT_FALSE(rig.run([&] { rig.sel->back_to_start(); }));
    EXPECT_NE(rig.row(7).find("PROGRAM"), std::string::npos);
    EXPECT_EQ(rig.console.beeps(), 2);
}

}  // namespace
