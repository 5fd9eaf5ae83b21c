// The shell's screens: the settings screen and its file, the notes editor, the main menu's
// layout and keys, the choice of a database and of its files, and the hand-back.
#include <string>
#include <vector>

#include "perf_fixture.h"
#include "shared/ui/ui.h"

namespace zq::perf::testing {
namespace {

using zq::testing::slurp;

const std::string kEnter = "\r";
// A hex escape takes in all the hex digits after it, so Esc followed by a C can't be written as
// the one literal "\x1bC". Literals such as "\x1bY" below work because Y is no hex digit; before A
// to F the string must be joined from two parts.
const std::string kEsc = "\x1b";

class SettingsScreenTest : public PerfShellTest {};

// With an empty script run_screen returns false: the screen is still waiting for a key, and its
// picture stays for the checks. The letters go down one row at a time from A on row 5, so D is on
// 5 + 3 = 8 and O on 5 + 14 = 19, with the values at column 60.
TEST_F(SettingsScreenTest, ShowsEveryLetterWithItsText) {
    Analyzer& a = start();
    EXPECT_FALSE(run_screen("", [&] { a.settings_screen(); }));
    EXPECT_EQ(text(2, 1, 80).find(a.state().menus.of('O')) != std::string::npos, true) << screen();
    EXPECT_EQ(text(5, 16, 30), "<A> Moving Average #1 (1-800):");
    EXPECT_EQ(text(5, 60, 3), "10 ");
    EXPECT_EQ(text(8, 16, 34), "<D> Average: (1) Arith or (2) Expo");
    EXPECT_EQ(text(19, 16, 26), "<O> Print Footnotes (Y/N):");
    EXPECT_EQ(text(19, 60, 2), "Y ");
    EXPECT_EQ(row(21),
              std::string(15, ' ') + "Enter Letter for Change or <" + ui::glyph::kEnterKey + ">:");
    EXPECT_NE(row(25).find("Press <SPACEBAR> to Continue  or  S>ave to Disk"), std::string::npos);
}

// A refused value leads back to the question for a letter. If the value were asked for again, the
// later A25 would be read as a value and the first average would stay at 10. B5 is refused too,
// which leaves the second average at 40.
TEST_F(SettingsScreenTest, ChangesAreCheckedAndWrittenOnlyWithS) {
    const std::string before = slurp(prog() / "ev2SETS");
    Analyzer& a = start();
    Next next = Next::kMenu;
    // A refused value, a refused letter, then two accepted changes; Space leaves.
    ASSERT_TRUE(run_screen("A900\rZB5\rA25\rC30\r ", [&] { next = a.settings_screen(); }));
    EXPECT_EQ(next, Next::kDatabase);  // no database chosen yet
    EXPECT_EQ(a.state().settings.text(kMa1), "25");
    EXPECT_EQ(a.state().settings.text(kMa2), "40");
    EXPECT_EQ(a.state().settings.derived().periods_required, 80);
    EXPECT_EQ(slurp(prog() / "ev2SETS"), before);

    // The same analyzer is used again without new entries, so what S writes are the changes that
    // the Space before left in memory.
    ASSERT_TRUE(run_screen("S", [&] { next = a.settings_screen(); }));
    // Three lines of two digits, each with CR LF, make the 12 characters compared; the settings
    // after them are left out.
    EXPECT_EQ(slurp(prog() / "ev2SETS").substr(0, 12), "25\r\n40\r\n30\r\n");
}

// E is chosen twice, once with 21 digits and once with nothing typed. The last Enter comes at the
// question for a letter and leaves the screen.
TEST_F(SettingsScreenTest, ALongOrEmptyEntryBeepsAndKeepsTheText) {
    Analyzer& a = start();
    ASSERT_TRUE(run_screen("E" + std::string(21, '8') + "\rE\r\r", [&] { a.settings_screen(); }));
    EXPECT_EQ(a.state().settings.text(kColumns), "80");
}

class NotesEditorTest : public PerfShellTest {};

TEST_F(NotesEditorTest, ShowsNineLinesAndEditsOne) {
    Analyzer& a = start();
    const std::string note_before = a.state().notes.lines[0];
    ASSERT_TRUE(run_screen("3third line\r" + std::string("4") + std::string(71, 'x') + "\r ",
                           [&] { a.notes_editor(); }));
    EXPECT_EQ(a.state().notes.lines[2], "third line");
    EXPECT_EQ(a.state().notes.lines[3], "");  // 71 characters are refused
    EXPECT_EQ(text(5, 1, 7), "Line 1:");
    EXPECT_EQ(text(5, 10, note_before.size()), note_before);
    EXPECT_EQ(text(9, 10, 10), "third line");
    EXPECT_EQ(text(21, 1, 7), "Line 9:");
    EXPECT_EQ(row(22), "");  // line 10 is not shown
    // Space left without writing.
    EXPECT_EQ(slurp(prog() / "ev2NOTES").find("third line"), std::string::npos);
}

TEST_F(NotesEditorTest, SWritesAllTenLinesAndOtherKeysLeave) {
    Analyzer& a = start();
    ASSERT_TRUE(run_screen("9ninth\rS", [&] { a.notes_editor(); }));
    const std::string file = slurp(prog() / "ev2NOTES");
    // The tenth line has no place on the screen but has one in the file: after the CR LF of
    // "ninth" comes the CR LF of an empty tenth line.
    EXPECT_TRUE(file.ends_with("\r\nninth\r\n\r\n")) << file;
    for (const std::string& key : std::vector<std::string>{"x", "0", kEnter, kEsc, "\b"}) {
        EXPECT_TRUE(run_screen(key, [&] { a.notes_editor(); })) << key;
    }
}

class MainMenuTest : public PerfShellTest {};

TEST_F(MainMenuTest, Layout) {
    Analyzer& a = start();
    EXPECT_FALSE(run_screen("", [&] { a.main_menu(); }));
    const auto& m = a.state().menus;
    // find counts from 0, so 18 means that the title starts in screen column 19.
    EXPECT_EQ(row(2).find("The QUOR+ Performance Analysis Program Menu"), 18U) << screen();
    EXPECT_EQ(text(4, 3, 16), "Date: 03-14-1992");
    EXPECT_EQ(text(4, 65, 14), "Time: 09:30:05");
    EXPECT_NE(row(4).find("Rank Order: High to Low"), std::string::npos);
    EXPECT_NE(row(5).find(" 0 Issues, Ranked by % CHANGE VALUE, Sorted by RANK"),
              std::string::npos);
    // One block of the menu: where its title stands, its index in the menu titles, and the first
    // and last key letter listed under it.
    struct Place {
        int row, col;
        int group;
        char first, last;
    };
    for (const Place& p : {Place{7, 6, 0, 'A', 'F'}, Place{7, 42, 1, 'G', 'L'},
                           Place{15, 6, 2, 'M', 'R'}, Place{15, 42, 3, 'S', 'V'}}) {
        const std::string title = m.titles[static_cast<size_t>(p.group)];
        EXPECT_EQ(text(p.row, p.col, title.size() + 2), "\xF9 " + title) << p.group;
        // The items follow the title row in letter order, two columns further in. H, the second
        // letter of the block at row 7, column 42, is therefore expected on row 7 + 1 + 1 = 9 at
        // column 44.
        for (char k = p.first; k <= p.last; ++k) {
            const std::string item = "[" + std::string(1, k) + "] " + m.of(k);
            EXPECT_EQ(text(p.row + 1 + (k - p.first), p.col + 2, item.size()), item);
        }
    }
    EXPECT_EQ(text(20, 49, 19), "[0 Items Selected] ");
    EXPECT_EQ(text(21, 49, 23), "[Screen Values CLEARED]");
    EXPECT_NE(row(25).find(" Press Key [A-V]  or  <Esc> for QUOR+ Program Menu  or  <?> for Help "),
              std::string::npos);
    EXPECT_EQ(ch(3, 1), 198);
    EXPECT_EQ(ch(3, 40), 205);
}

// Here the clock moves on while the menu waits for a key. The time on the screen can differ from
// the start time only if the menu draws it again during the wait.
TEST_F(MainMenuTest, TheClockRunsWhileTheMenuWaits) {
    Analyzer& a = start();
    clock.tick_on_wait(true);
    keys.idle(3);
    EXPECT_FALSE(run_screen("", [&] { a.main_menu(); }));
    EXPECT_NE(text(4, 65, 14), "Time: 09:30:05");
}

// Each script must bring main_menu to its end, so it also holds the keys that leave the screen a
// letter opens, such as the Space after O or P. In the last case the 1 is refused, Esc brings the
// return question, the first N declines it and the second N is the menu key.
TEST_F(MainMenuTest, KeysLeadToTheirTasks) {
    struct Case {
        std::string keys;
        Next next;
        std::string shown;  // on the screen after the keys
    };
    const Case cases[] = {
        {"O ", Next::kDatabase, ""},  // settings, then the first database choice
        {"N", Next::kDatabase, ""},
        {"P ", Next::kMenu, ""},
        {"J ", Next::kMenu, "NO Transaction Dates Indicated"},  // no run yet
        {"S\r", Next::kMenu, "[ SCREEN FILTER SELECTIONS ]"},
        {"?  ", Next::kMenu, "Help"},
        {"C", Next::kMenu, "SORTING BY LABEL"},
        {"D", Next::kMenu, "SORTING BY RANK"},
        {"E\x1b", Next::kMenu, "TECHNICAL RANKING CRITERIA"},
        {"F", Next::kMenu, ""},                              // no database read yet: a beep
        {"M", Next::kMenu, ""},                              // nothing to run on yet
        {"1\x1bN" + std::string("N"), Next::kDatabase, ""},  // refused keys wait again
    };
    for (const auto& c : cases) {
        Analyzer& a = start();
        // No case expects kLauncher, so a result that was not set would fail the comparison below.
        Next next = Next::kLauncher;
        ASSERT_TRUE(run_screen(c.keys, [&] { next = a.main_menu(); })) << c.keys;
        EXPECT_EQ(next, c.next) << c.keys;
        if (!c.shown.empty()) {
            EXPECT_TRUE(screen_has(c.shown)) << c.keys << "\n" << screen();
        }
    }
    // Checked once after all the cases: none of these keys may start another program, not even Esc
    // when it is answered with N.
    EXPECT_TRUE(started_.empty());
}

TEST_F(MainMenuTest, FormAndLineFeedsGoToAReadyPrinter) {
    Analyzer& a = start();
    ASSERT_TRUE(run_screen("K", [&] { a.main_menu(); }));
    ASSERT_TRUE(run_screen("L", [&] { a.main_menu(); }));
    EXPECT_EQ(printer_.bytes(), "\f\n");
    // From here on K must add nothing, so the bytes are still those of the first two calls.
    printer_.set_state(platform::PrinterState::kNotReady);
    ASSERT_TRUE(run_screen("K ", [&] { a.main_menu(); }));
    EXPECT_EQ(printer_.bytes(), "\f\n");
}

TEST_F(MainMenuTest, DateAndTimeAreSet) {
    Analyzer& a = start();
    ASSERT_TRUE(run_screen("Q03-20-92\r", [&] { a.main_menu(); }));
    ASSERT_TRUE(run_screen("R14:05\r", [&] { a.main_menu(); }));
    ASSERT_TRUE(run_screen("Q\r", [&] { a.main_menu(); }));  // empty: unchanged
    // The two-digit year 92 becomes 1992. Setting the time keeps the new date and puts the seconds
    // at 0, though the clock started at 09:30:05.
    EXPECT_EQ(clock.now(), (platform::DateTime{1992, 3, 20, 14, 5, 0}));
}

TEST_F(MainMenuTest, EscAndYHandsBackToTheLauncher) {
    Analyzer& a = start();
    Next next = Next::kMenu;
    ASSERT_TRUE(run_screen("\x1bY", [&] { next = a.main_menu(); }));
    EXPECT_EQ(next, Next::kLauncher);
    EXPECT_EQ(started_, std::vector<std::string>{"ZQquor"});
}

class FileSelectionTest : public PerfShellTest {};

TEST_F(FileSelectionTest, AllFilesFillsTheRestOfTheList) {
    Analyzer& a = start();
    // Drive C:, directory DB; files 7 and 9, then "All Files" (11).
    run_screen("CDB\r7\r9\r11\r", [&] { a.choose_database(false); });
    EXPECT_TRUE(a.database_chosen());
    // The chosen files keep their places, and each free place after them gets the file number
    // equal to its position: places 3 to 10 get 3 to 10. Files 7 and 9 are thus in the list twice,
    // while 1 and 2 are not in it.
    EXPECT_EQ(a.selection(), (std::vector<int>{7, 9, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(a.catalogue().m(), 10);
}

// The empty Enter after file 5 ends the choice, and the run follows within the same call of
// choose_database; its results are then there for the menu to count.
TEST_F(FileSelectionTest, ARunOverTheChosenFilesEndsAtTheMenu) {
    Analyzer& a = start();
    Next next = Next::kSettings;
    // Files 2 and 5; Y keeps the prior periods at 0.
    ASSERT_TRUE(run_screen("CDB\r2\r5\r\rY", [&] { next = a.choose_database(false); })) << screen();
    EXPECT_EQ(next, Next::kMenu);
    ASSERT_EQ(a.results().count(), 2);
    // Both climb steadily; file 5 climbs faster and ranks first.
    EXPECT_EQ(a.results().rows[0].name, "F5");
    EXPECT_EQ(a.results().rows[1].name, "F2");
    EXPECT_FALSE(run_screen("", [&] { a.main_menu(); }));
    EXPECT_NE(row(5).find(" 2 Issues, Ranked by % CHANGE VALUE, Sorted by RANK"), std::string::npos)
        << screen();

    // M runs again on the same files with changed settings; too long a period refuses.
    ASSERT_TRUE(a.state().settings.enter(kPeriods, "70"));
    // The setting itself accepts 70; the refusal comes from the run. The script holds no file
    // numbers, as M takes the selection made before.
    ASSERT_TRUE(run_screen("M ", [&] { next = a.main_menu(); })) << screen();
    EXPECT_EQ(next, Next::kSettings);
    EXPECT_TRUE(screen_has("UNABLE--ALL FILES TOO SHORT")) << screen();
}

// With 10 files the numbers go from 1 to 11, the last being "All Files", so 0 and 12 are refused.
// File 2 counts both times it is entered, which is why the prompt has reached No. 3.
TEST_F(FileSelectionTest, PromptsAndRefusedNumbers) {
    Analyzer& a = start();
    ASSERT_FALSE(run_screen("CDB\r0\r12\r2\r2\r", [&] { a.choose_database(false); }));
    EXPECT_NE(row(25).find("Select up to 10 Files ...<" + ui::glyph::kEnterKey + "> to END"),
              std::string::npos)
        << screen();
    EXPECT_EQ(text(23, 25, 16), "Enter File No. 3");
    // The numbers typed so far become the selection when the choice ends, so a caller sees no
    // half-made list.
    EXPECT_EQ(a.selection(), std::vector<int>{});  // not ended yet
}

TEST_F(FileSelectionTest, NoFileChosenGoesBackToTheSettings) {
    Analyzer& a = start();
    Next next = Next::kMenu;
    ASSERT_TRUE(run_screen("CDB\r\r", [&] { next = a.choose_database(false); }));
    EXPECT_EQ(next, Next::kSettings);
    EXPECT_TRUE(a.selection().empty());
}

// The argument decides where leaving leads. With true, one Esc goes straight back to the menu;
// with false, the return question comes first, and Enter at the drive question brings it up just
// as Esc does.
TEST_F(FileSelectionTest, LeavingTheDriveQuestion) {
    {
        Analyzer& a = start();
        Next next = Next::kMenu;
        ASSERT_TRUE(run_screen("\x1b", [&] { next = a.choose_database(true); }));
        EXPECT_EQ(next, Next::kMenu);
    }
    {
        Analyzer& a = start();
        // At start: the return question; N asks for the drive again, Y starts the launcher.
        Next next = Next::kMenu;
        ASSERT_TRUE(run_screen("\rN\x1bY", [&] { next = a.choose_database(false); }));
        EXPECT_EQ(next, Next::kLauncher);
        EXPECT_EQ(started_, std::vector<std::string>{"ZQquor"});
    }
}

}  // namespace
}  // namespace zq::perf::testing

namespace zq::perf::testing {
namespace {

class TrapTest : public PerfShellTest {
  protected:
    // A directory where the file should be: every write of it fails.
    void block(const std::string& name) {
        // fs::remove throws on a directory that is not empty, so a second call for the same name
        // needs the blocked entry cleared with remove_all first, as the tests below do.
        fs::remove(prog() / name);
        fs::create_directories(prog() / name / "in the way");
    }
};

// The first half stops while the problem screen waits; the second adds the Space that leaves it
// and looks at where the program goes on. start() comes before block(), so the settings file is
// still whole when the analyzer starts.
TEST_F(TrapTest, BeforeTheFirstMenuAnErrorResumesAtDatabaseSelection) {
    Analyzer& a = start();
    block("ev2SETS");
    EXPECT_FALSE(run_screen("S", [&] { a.run(); }));
    EXPECT_TRUE(screen_has("[ PROBLEM ]")) << screen();
    EXPECT_TRUE(screen_has("Error Code:")) << screen();
    fs::remove_all(prog() / "ev2SETS");
    fs::copy_file(fs::path(ZQ_SOURCE_DIR) / "install" / "ev2SETS", prog() / "ev2SETS");
    Analyzer& again = start();
    block("ev2SETS");
    EXPECT_FALSE(run_screen("S ", [&] { again.run(); }));
    EXPECT_TRUE(screen_has("Drive Letter:")) << screen();
}

TEST_F(TrapTest, FromTheFirstMenuOnAnErrorResumesAtTheMenu) {
    // Settings, the database and two files, the run; the notes written into a blocked
    // file, then a date the system refuses.
    const std::string to_menu = " CDB\r1\r2\r\rY";
    struct Case {
        std::string keys;
        std::string shown;
    };
    // Each script extends the one before by one step, so the cases follow a single session: the
    // failed write, the menu again, the refused date with month 13, and the menu once more.
    const Case cases[] = {
        {to_menu + "PS", "[ PROBLEM ]"},
        {to_menu + "PS ", " Press Key [A-V]"},
        {to_menu + "PS Q13-45-92\r", "Error Code: 5"},
        {to_menu + "PS Q13-45-92\r ", " Press Key [A-V]"},
    };
    for (const auto& c : cases) {
        // The case before left a directory under this name; the file must be back before start()
        // and is blocked again after it.
        fs::remove_all(prog() / "ev2NOTES");
        fs::copy_file(fs::path(ZQ_SOURCE_DIR) / "install" / "ev2NOTES", prog() / "ev2NOTES");
        Analyzer& a = start();
        block("ev2NOTES");
        EXPECT_FALSE(run_screen(c.keys, [&] { a.run(); }));
        EXPECT_TRUE(screen_has(c.shown)) << c.keys << "\n" << screen();
    }
    // An error leads back to the menu and must not hand back to the launcher.
    EXPECT_TRUE(started_.empty());
}

TEST_F(TrapTest, TheWholeProgramFromSettingsToTheLauncher) {
    // run() returns here because Esc and Y are answered at the menu; the other scripts for run()
    // above end while it still waits. The analyzer is created inside the call but outlives it, so
    // its state can be read below.
    EXPECT_TRUE(run_screen(" CDB\r1\r2\r\rY\x1bY", [&] { start().run(); })) << screen();
    EXPECT_EQ(started_, std::vector<std::string>{"ZQquor"});
    EXPECT_EQ(analyzer_->started(), "ZQquor");
    EXPECT_EQ(analyzer_->default_qualifying_date(), "920101");
}

}  // namespace
}  // namespace zq::perf::testing
