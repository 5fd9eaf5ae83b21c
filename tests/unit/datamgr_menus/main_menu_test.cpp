/*
 * Checks datamgr::run, the main menu: what it draws for each data type and edition, where its keys
 * lead and how D sets the clock. The fixture's constructor starts type 2 without the plus edition,
 * and begin starts the data manager again for a case that needs something else. A program start is
 * recorded in started and makes run return, so a true result means a hand-over and a false one a
 * screen still waiting for keys. The case tables hold the expected screen, beeps and starts.
 */
#include <string>
#include <vector>

#include "menus_fixture.h"

namespace zq::testing {
namespace {

// plus says what is installed, not what is expected: the test works out the expected edition from
// it and the type. The two line flags also cover absence, so false means the line must be missing.
struct EditionCase {
    const char* what;
    int type;
    bool plus;
    const char* item5;
    bool ticker_line;
    bool portfolio_line;
};

class MainMenuEditionTest : public MenusTest, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(MainMenuEditionTest, ShowsTheItemsOfTheEditionAndType) {
    const EditionCase& c = GetParam();
    begin(c.type, c.plus);
    const bool plus = c.plus && c.type != 5;
    EXPECT_EQ(dm.plus, plus);
    // This agrees with the edit menu, which puts "File:" at column 20 in the plus edition and at
    // 30 otherwise.
    EXPECT_EQ(dm.col_offset, plus ? 0 : 10);
    // No keys are queued, so the menu is drawn and the run ends at its first wait.
    EXPECT_FALSE(run([&] { datamgr::run(dm); }));

    EXPECT_EQ(text(2, 28, 26), " The QUOR+ ACCESS Program ");
    EXPECT_EQ(attr(2, 28), attr_of(15));
    EXPECT_NE(row(7).find(settings::data_type_name(c.type)), std::string::npos);
    EXPECT_EQ(text(11, 30, 24), "<1> Access/Download Data");
    EXPECT_EQ(text(12, 30, 21), "<2> Edit/Update Files");
    // The closing blank makes the comparison fail if the item on the screen goes on with more
    // text.
    const std::string item5 = std::string("<5> ") + c.item5 + " ";
    EXPECT_EQ(text(15, 30, static_cast<int>(item5.size())), item5);
    EXPECT_EQ(text(19, 30, 21), "<9> Create a Database");
    EXPECT_EQ(text(20, 30, 20) == "<*> View Ticker File", c.ticker_line);
    EXPECT_EQ(text(21, 30, 23) == "<+> Edit Portfolio Data", c.portfolio_line);
    // The hint fills columns 4 to 77, which leaves the frame's corners at columns 1 and 80 to be
    // checked below.
    EXPECT_EQ(text(25, 4, 74),
              " Press Indicated <Key>  or  <Esc> for QUOR Program Menu  or  <?> for Help ");
    EXPECT_EQ(ch(25, 1), 192) << "the frame's corner stays";
    EXPECT_EQ(ch(25, 80), 217);
    EXPECT_EQ(attr(25, 10), attr_of(15));
    // The running clock.
    EXPECT_EQ(text(4, 4, 6), "Date: ");
}

INSTANTIATE_TEST_SUITE_P(
    Editions, MainMenuEditionTest,
    ::testing::Values(EditionCase{"financial", 1, false, "Modify Files", false, false},
                      EditionCase{"stocks", 2, false, "Change File Name", true, false},
                      EditionCase{"stocks plus", 2, true, "Modify Files", true, true},
                      EditionCase{"futures", 3, false, "Change File Name", false, false},
                      EditionCase{"futures plus", 3, true, "Modify Files", false, true},
                      EditionCase{"funds", 4, false, "Modify Files", true, false},
                      EditionCase{"funds plus", 4, true, "Modify Files", true, false},
                      // Point and figure data has no plus edition, whatever is installed.
                      EditionCase{"point and figure", 5, true, "Change File Name", false, false}),
    CaseName{});

// Keys on the main menu and what follows them: a program start, or the menu again with
// the beeps and screens in between.
struct KeyCase {
    const char* what;
    int type;
    bool plus;
    std::string keys;
    std::vector<std::string> started;
    int beeps;
    const char* shown;  // a text on the screen when the script ends; "" for none
};

class MainMenuKeyTest : public MenusTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MainMenuKeyTest, Dispatches) {
    const KeyCase& c = GetParam();
    begin(c.type, c.plus);
    keys.text(c.keys);
    bool returned = run([&] { datamgr::run(dm); });
    // Leaving the menu and starting a program go together: with nothing started, run must still be
    // waiting.
    EXPECT_EQ(returned, !c.started.empty()) << screen();
    EXPECT_EQ(started, c.started);
    EXPECT_EQ(beeps(), c.beeps);
    // An empty text would be found on any screen, so the check is skipped for those cases.
    if (*c.shown) {
        EXPECT_TRUE(shows(c.shown)) << screen();
    }
}

// A std::string, so that kEsc + "Y" joins the two; string literals cannot be added to each other.
const std::string kEsc = "\x1b";

// Esc asks before it leaves: "Y" or "y" starts the launcher, while "N" or Enter beeps once and
// draws the menu again, with nothing started. In "? " the question mark opens the help and the
// space closes it.
INSTANTIATE_TEST_SUITE_P(
    Keys, MainMenuKeyTest,
    ::testing::Values(
        KeyCase{"1 starts the downloader", 2, false, "1", {"zqdial"}, 0, "working"},
        KeyCase{"Esc Y starts the launcher", 2, false, kEsc + "Y", {"ZQquor"}, 0, "working"},
        KeyCase{"Esc y folds to Y", 2, false, kEsc + "y", {"ZQquor"}, 0, "working"},
        KeyCase{"Esc N beeps and redraws", 2, false, kEsc + "N", {}, 1, "<1> Access/Download"},
        KeyCase{"Esc then Enter is no", 2, false, kEsc + "\r", {}, 1, "<9> Create a Database"},
        KeyCase{"unknown key beeps", 2, false, "X", {}, 1, "<1> Access/Download"},
        KeyCase{"question mark opens help", 2, false, "?", {}, 0, "HELP FOR THE ACCESS MENU"},
        KeyCase{"slash opens help", 2, false, "/", {}, 0, "HELP FOR THE ACCESS MENU"},
        KeyCase{"help then the menu", 2, false, "? ", {}, 0, "<1> Access/Download"},
        KeyCase{"plus outside the plus edition", 2, false, "+", {}, 1, ""},
        KeyCase{"star for mutual funds", 4, false, "*", {}, 0, "TICKER FILE"},
        KeyCase{"star without ticker files", 3, false, "*", {}, 1, ""},
        KeyCase{"0 is no item", 2, false, "0", {}, 1, ""}),
    CaseName{});

// "+" and "=" lead to the portfolio editor's database choice even where the menu does
// not show the "<+>" line.
TEST_F(MainMenuKeyTest, PlusKeysWorkInThePlusEditionOfEveryType) {
    for (int type : {1, 2, 4}) {
        for (const char* key : {"+", "="}) {
            MenusTest::begin(type, true);
            // The rig and its beep count are shared by all six rounds, so each round is held
            // against the count at its own start.
            int before = beeps();
            keys.text(key);
            EXPECT_FALSE(run([&] { datamgr::run(dm); }));
            EXPECT_EQ(beeps(), before) << "type " << type << " key " << key;
            // A refused key would beep and leave the menu up, so the missing first item shows that
            // another screen has opened.
            EXPECT_FALSE(shows("<1> Access/Download Data")) << screen();
        }
    }
}

// This test borrows the parameterised fixture but has no case of its own, so it must not call
// GetParam.
TEST_F(MainMenuKeyTest, HandOverScreenFromTheStartDirectory) {
    // Moving away from the start directory first lets the last check show that the hand-over
    // changes back to it.
    dos.change_dir("C:\\DB");
    keys.text("1");
    EXPECT_TRUE(run([&] { datamgr::run(dm); }));
    EXPECT_EQ(row(10), std::string(36, ' ') + "working");
    EXPECT_EQ(attr(10, 37), attr_of(31));
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(mem().cursor_row, 25);
    EXPECT_EQ(mem().cursor_col, 1);
    EXPECT_EQ(dos.current_dir(), "");
}

struct DateCase {
    const char* entry;
    platform::DateTime after;
};

class MainMenuDateTest : public MenusTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(MainMenuDateTest, SetsTheDateOnlyFromLongerEntries) {
    const DateCase& c = GetParam();
    // D acts without Enter; the Enter at the end closes the date entry, even an empty one.
    keys.text(std::string("D") + c.entry + "\r");
    EXPECT_FALSE(run([&] { datamgr::run(dm); }));
    EXPECT_EQ(clock.now().year, c.after.year);
    EXPECT_EQ(clock.now().month, c.after.month);
    EXPECT_EQ(clock.now().day, c.after.day);
    // Back on the menu.
    EXPECT_EQ(text(11, 30, 24), "<1> Access/Download Data");
}

// Entries of 0, 6 and 7 characters leave the clock alone, and 8 are enough: "01-02-92" gives 2
// January 1992. A year of four digits is taken as well. The cases have no `what`, so they go
// without CaseName.
INSTANTIATE_TEST_SUITE_P(Dates, MainMenuDateTest,
                         ::testing::Values(DateCase{"", kTestNow}, DateCase{"1-2-92", kTestNow},
                                           DateCase{"01-2-92", kTestNow},
                                           DateCase{"01-02-92", {1992, 1, 2}},
                                           DateCase{"12-31-1999", {1999, 12, 31}}));

TEST_F(MainMenuDateTest, PromptsOnRow23OverARule) {
    // Without an Enter the script stops inside the entry, and the prompt is still on the screen.
    keys.text("D");
    EXPECT_FALSE(run([&] { datamgr::run(dm); }));
    EXPECT_EQ(text(23, 15, 50), "Enter New Date ('MM-DD-YY') and/or Press <ENTER>: ");
    // Column 40 lies within the menu's hint line, so a rule character here shows that the hints
    // have made way.
    EXPECT_EQ(ch(25, 40), 196);
}

// A date the clock cannot take goes to the error box, then the menu.
TEST_F(MainMenuDateTest, RefusedDateShowsTheProblemBox) {
    // Ten characters are long enough to be taken as a date, so month 13 and day 45 get as far as
    // the clock.
    keys.text("D13-45-1992\r");
    EXPECT_FALSE(run([&] { datamgr::run(dm); }));
    EXPECT_TRUE(shows("[ PROBLEM ]")) << screen();
    EXPECT_EQ(clock.now().month, kTestNow.month);
}

}  // namespace
}  // namespace zq::testing
