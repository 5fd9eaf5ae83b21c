/*
 * Plays keystrokes to a Selector over a small drive tree and checks the screen, the result and the
 * directory that DOS ends up in. choose() asks for a drive letter and then a path, keeps both in
 * the slot it was given, changes to that directory and makes the slot current. find_database() and
 * recognise() then look in the current slot's directory, so a slot has to be chosen or made
 * current first. When the keys run out, the run stops at the open prompt, which lets a test read
 * the screen there.
 */
#include "shared/select/selector.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/files.h"
#include "platform/error.h"
#include "select_fixture.h"

namespace {

using zq::platform::PcKey;
using zq::select::Choice;
using zq::select::Created;
using zq::testing::SelectRig;

constexpr uint8_t kEsc = 27;
const std::string kEnterGlyph = "\x11\xC4\xD9";

// The row centred as the toolkit centres: ROUND((81 - length) / 2).
int centred_col(const std::string& text) {
    // The added 1 makes the integer division round a half upwards: 26 characters give 27.5 and so
    // column 28, while 15 characters give exactly 33.
    return (81 - static_cast<int>(text.size()) + 1) / 2;
}

TEST(ChooseDrive, TakesOnlyLettersFoldedToUpperCase) {
    struct Case {
        const char* name;
        std::vector<PcKey> keys;  // before the path answer
        bool perf;
        Choice result;
        int beeps;
        const char* drive;
    };
    // Upper-casing by clearing one bit would turn the brace into a bracket, which is still no
    // letter, so it has to be refused with a beep. Enter is refused in the same way with the data
    // manager's texts but cancels with perf's. A cancelled prompt leaves the slot without a drive.
    const Case cases[] = {
        {"digit", {PcKey::ch('1'), PcKey::ch('c')}, false, Choice::kChosen, 1, "C:"},
        {"lower case", {PcKey::ch('a')}, false, Choice::kChosen, 0, "A:"},
        {"brace folds to bracket",
         {PcKey::ch('{'), PcKey::ch('C')},
         false,
         Choice::kChosen,
         1,
         "C:"},
        {"extended key", {PcKey::ext(30), PcKey::ch('c')}, false, Choice::kChosen, 1, "C:"},
        {"enter", {PcKey::ch('\r'), PcKey::ch('c')}, false, Choice::kChosen, 1, "C:"},
        {"enter leaves the analyzer's", {PcKey::ch('\r')}, true, Choice::kCancelled, 0, ""},
        {"esc", {PcKey::ch(kEsc)}, false, Choice::kCancelled, 0, ""},
    };
    for (const auto& c : cases) {
        SelectRig rig(c.perf ? zq::select::perf_texts() : zq::select::data_manager_texts());
        for (const auto& k : c.keys) rig.keys.key(k);
        // This Enter answers the path prompt; the cancelled cases return before they read it.
        rig.keys.text("\r");
        Choice got{};
        ASSERT_TRUE(rig.run([&] { got = rig.sel->choose(zq::select::kDatabase); })) << c.name;
        EXPECT_EQ(got, c.result) << c.name;
        EXPECT_EQ(rig.console.beeps(), c.beeps) << c.name;
        EXPECT_EQ(rig.sel->slot(zq::select::kDatabase).drive, c.drive) << c.name;
        if (c.result == Choice::kChosen) {
            EXPECT_EQ(rig.sel->current_slot(), 2) << c.name;
        }
    }
}

TEST(ChooseDrive, ShowsTheSlotTitleAndAsksForTheLetter) {
    SelectRig rig;
    // Without any key the run stops at the drive prompt, and the screen is read there.
    EXPECT_FALSE(rig.run([&] { rig.sel->choose(zq::select::kSourceDatabase); }));
    EXPECT_EQ(rig.text(7, centred_col("SOURCE DATABASE"), 15), "SOURCE DATABASE");
    EXPECT_EQ(rig.attr(7, centred_col("SOURCE DATABASE")), 0x8F);  // blinking bright white
    EXPECT_EQ(rig.row(10), std::string(30, ' ') + "Insert Disk in Drive");
    EXPECT_NE(rig.row(13).find("and Press Drive Letter (A, B, C, ...)"), std::string::npos);
    EXPECT_EQ(rig.text(16, 33, 14), "Drive Letter: ");
    EXPECT_NE(rig.row(25).find("Press <Esc> to ABORT"), std::string::npos);
    EXPECT_NE(rig.row(2).find("QUOR+ Access Program"), std::string::npos);
}

TEST(ChoosePath, BlankMeansRootAndEmptyKeepsThePathShown) {
    struct Case {
        const char* name;
        const char* before;  // the slot's path when the prompt shows
        std::vector<PcKey> answer;
        const char* path;
        const char* cwd;  // the drive's directory, as spelled on disk
    };
    auto keys = [](std::string_view s) {
        std::vector<PcKey> v;
        for (char ch : s) v.push_back(PcKey::ch(static_cast<uint8_t>(ch)));
        return v;
    };
    std::vector<PcKey> esc_then_enter = keys("XY");
    esc_then_enter.push_back(PcKey::ch(kEsc));
    esc_then_enter.push_back(PcKey::ch('\r'));
    // Anything typed after a leading blank is dropped, so " SUB" means the root too. Backslashes
    // at either end are removed. The slot keeps the path as typed, while DOS reports the spelling
    // on disk: "data\sub" against "DATA\SUB". Esc throws away what was typed and asks again, and
    // the Enter after it then keeps the old path.
    const Case cases[] = {
        {"empty keeps", "DATA", keys("\r"), "DATA", "DATA"},
        {"one blank is the root", "DATA", keys(" \r"), "", ""},
        {"blank first is the root", "DATA", keys(" SUB\r"), "", ""},
        {"new path", "", keys("data\\sub\r"), "data\\sub", "DATA\\SUB"},
        {"backslashes around", "", keys("\\DATA\\\r"), "DATA", "DATA"},
        {"esc asks again", "DATA", esc_then_enter, "DATA", "DATA"},
    };
    for (const auto& c : cases) {
        SelectRig rig;
        // The path is set before choose() so that the prompt has one to show and to keep.
        rig.sel->slot(zq::select::kDatabase).path = c.before;
        rig.keys.text("c");
        for (const auto& k : c.answer) rig.keys.key(k);
        Choice got{};
        ASSERT_TRUE(rig.run([&] { got = rig.sel->choose(zq::select::kDatabase); })) << c.name;
        EXPECT_EQ(got, Choice::kChosen) << c.name;
        EXPECT_EQ(rig.sel->slot(zq::select::kDatabase).path, c.path) << c.name;
        EXPECT_EQ(rig.dos->current_dir('C'), c.cwd) << c.name;
    }
}

TEST(ChoosePath, PromptShowsDriveAndCurrentPath) {
    SelectRig rig;
    rig.sel->slot(zq::select::kDatabase).path = "DATA";
    rig.keys.text("c");
    EXPECT_FALSE(rig.run([&] { rig.sel->choose(zq::select::kDatabase); }));
    const std::string prompt = "Enter COMPLETE Path Name and/or " + kEnterGlyph + ": C:\\";
    EXPECT_EQ(rig.text(20, 10, static_cast<int>(prompt.size()) + 4), prompt + "DATA");
    // The prompt takes 40 columns from column 10, so the cursor stands on the first letter of the
    // path shown and not behind it.
    EXPECT_EQ(rig.mem().cursor_col, 50);
    EXPECT_TRUE(rig.mem().cursor_visible);
}

TEST(ChoosePath, MissingPathShowsTheBoxAndForgetsThePath) {
    SelectRig rig;
    // The last blank dismisses the path-not-found box.
    rig.keys.text("c").text("NOPE\r").text(" ");
    Choice got{};
    ASSERT_TRUE(
        rig.run([&] { got = rig.sel->choose(zq::select::kDatabase, "Edit/Update Files"); }));
    EXPECT_EQ(got, Choice::kPathNotFound);
    const std::string line = "C:\\NOPE  -- PATH NOT FOUND";
    EXPECT_EQ(rig.row(10), std::string(static_cast<size_t>(centred_col(line) - 1), ' ') + line);
    EXPECT_EQ(rig.attr(10, centred_col(line)), 0x0F);
    EXPECT_NE(rig.row(2).find("Edit/Update Files"), std::string::npos);
    EXPECT_NE(rig.row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);
    EXPECT_EQ(rig.console.beeps(), 1);
    // The path is emptied, so the wrong name is not offered again at the next prompt.
    EXPECT_EQ(rig.sel->slot(zq::select::kDatabase).path, "");
}

TEST(ChoosePath, UnmappedDriveGoesToTheErrorTrap) {
    SelectRig rig;
    // The fixture maps only drives A and C, so B is a valid letter without a disk behind it.
    rig.keys.text("b\r");
    try {
        rig.run([&] { rig.sel->choose(zq::select::kDatabase); });
        // Reached only if nothing was thrown; the error has to pass out through run() to the
        // caller.
        FAIL() << "no error";
    } catch (const zq::Error& e) {
        EXPECT_EQ(e.code(), zq::err::kDiskNotReady);
    }
}

TEST(FindDatabase, ShowsWhyNothingWasFound) {
    struct Case {
        zq::select::NoDatabase screen;
        const char* row10;
        const char* row13;
        uint8_t attr10;
    };
    const Case cases[] = {
        {zq::select::NoDatabase::kDisk, "NO DATABASE ON THIS DISK/DIRECTORY!",
         "Cannot Find 'BASENAME' File.", 0x70},
        {zq::select::NoDatabase::kCopyTarget, "NO DATABASE ON THIS DRIVE/DIRECTORY", "", 0x0F},
    };
    for (const auto& c : cases) {
        SelectRig rig;
        // The last key dismisses the message. It is not the space bar that the status line names,
        // so another key will do as well.
        rig.keys.text("c").text("EMPTY\r").text("x");
        // Starts as true so that the expected false must come from find_database().
        bool found = true;
        ASSERT_TRUE(rig.run([&] {
            rig.sel->choose(zq::select::kDatabase);
            found = rig.sel->find_database(c.screen);
        }));
        EXPECT_FALSE(found);
        EXPECT_EQ(rig.text(10, centred_col(c.row10), static_cast<int>(strlen(c.row10))), c.row10);
        EXPECT_EQ(rig.attr(10, centred_col(c.row10)), c.attr10);
        const std::string row13 = c.row13;
        // The copy target screen has no second line, so its row has to be blank.
        EXPECT_EQ(rig.row(13),
                  row13.empty() ? "" : std::string(centred_col(row13) - 1, ' ') + row13);
        EXPECT_NE(rig.row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);
    }
}

TEST(FindDatabase, FindsTheCatalogueInTheChosenDirectory) {
    SelectRig rig;
    rig.keys.text("c").text("data\r");
    bool found = false;
    ASSERT_TRUE(rig.run([&] {
        rig.sel->choose(zq::select::kDatabase);
        found = rig.sel->find_database();
    }));
    EXPECT_TRUE(found);
    // The directory is given as spelled on disk, although it was typed in lower case.
    EXPECT_EQ(rig.sel->database().dir(), rig.tree.root() / "c" / "DATA");
    EXPECT_EQ(rig.sel->dos_path("IBM2.HDR"), "C:\\data\\IBM2.HDR");  // as typed
}

TEST(CheckFiles, AnEmptyCatalogueSaysSoAndWaitsForAKey) {
    struct Case {
        int m;
        bool goes_on;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SelectRig rig;
        // Something has to be on the screen beforehand to show that a catalogue with files leaves
        // it untouched.
        rig.ui.write("menu", 10, 1);
        // Only the empty catalogue gets a key. If the other case waited for one, run() would give
        // false and the test would stop.
        if (!c.goes_on) rig.keys.text("x");
        // Starts as the opposite of the expected result, so a call that sets nothing is noticed.
        bool got = !c.goes_on;
        ASSERT_TRUE(rig.run([&] { got = rig.sel->check_files(c.m); })) << c.m;
        EXPECT_EQ(got, c.goes_on) << c.m;
        EXPECT_EQ(rig.console.beeps(), c.goes_on ? 0 : 1) << c.m;
        if (c.goes_on) {
            EXPECT_EQ(rig.row(10), "menu");  // nothing drawn
            continue;
        }
        const std::string text = "NO FILES ON THIS DATABASE!";
        EXPECT_EQ(rig.row(10), std::string(static_cast<size_t>(centred_col(text) - 1), ' ') + text);
        EXPECT_EQ(rig.attr(10, centred_col(text)), 0x70);
        EXPECT_NE(rig.row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);
    }
}

TEST(Recognise, FirstMarkerFoundWins) {
    SelectRig rig;
    rig.tree.file("c/EMPTY/MASTER", "x");
    const std::string_view markers[] = {"BASENAME", "MASTER"};
    // The slot is filled by hand without choose(), so it has to be made current explicitly.
    rig.sel->slot(zq::select::kDatabase) = {"DATABASE", "C:", "EMPTY"};
    rig.sel->make_current(zq::select::kDatabase);
    // The result is the marker's position counted from 1, and 0 means none was found. MASTER alone
    // gives 2; once BASENAME exists as well, the order of the markers decides and the result is 1.
    EXPECT_EQ(rig.sel->recognise(markers), 2);
    rig.tree.file("c/EMPTY/BASENAME", zq::testing::kTwoFileCatalogue);
    EXPECT_EQ(rig.sel->recognise(markers), 1);
    // Only the path changes here, without a new make_current(), so recognise() has to read the
    // slot afresh at each call.
    rig.sel->slot(zq::select::kDatabase).path = "DATA\\SUB";
    EXPECT_EQ(rig.sel->recognise(markers), 0);
}

}  // namespace
