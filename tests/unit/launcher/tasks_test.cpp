/*
 * Follows each menu task past its key: help, quitting, the program start screen, the type
 * question, date and time entry, the colour screen and the error page. Most tests put files in
 * place, call start() and run() with the whole key sequence, then read the text memory, the clock
 * or the rewritten file. Where a screen and the way back from it are both checked, the launcher is
 * started twice, with one more key the second time. The console and its counters last through a
 * test, so sounds are measured as differences.
 */
#include <algorithm>

#include "launcher/type_select.h"
#include "shared/number.h"
#include "shared/settings/settings.h"

#include "launcher_fixture.h"

namespace zq::launcher::testing {
namespace {

using Tasks = LauncherFixture;

constexpr uint8_t kBrightWhite = 0x1F;  // colour 15 on the background 1

TEST_F(Tasks, HelpPageShowsTheFirst23LinesOfPageOne) {
    install({"zqplot2"});
    for (const char* key : {"?", "/"}) {
        SCOPED_TRACE(key);
        start();
        EXPECT_FALSE(run(key));
        expect_text(1, 3, "Help", kBright);
        expect_text(2, 5, "help line 1 ", kNormal);
        expect_text(24, 5, "help line 23 ", kNormal);
        EXPECT_EQ(text(25, 28, 25), "Press Any Key to Continue");
        EXPECT_EQ(con_.mem().at(25, 1).ch, ' ');
        // Any key goes back to the menu.
        start();
        EXPECT_FALSE(run(std::string(key) + "z"));
        expect_text(9, 22, "CCESS - MANAGE DATA", kNormal);
    }
}

TEST_F(Tasks, QuitQuestionOverARuleOnTheBottomLine) {
    install({"zqplot2"});
    start();
    EXPECT_FALSE(run("\x1b"));
    expect_text(25, 29, " Are You Sure? (Y/N): ", kBrightWhite);
    EXPECT_EQ(con_.mem().at(25, 2).ch, 196);
    EXPECT_EQ(con_.mem().at(25, 79).ch, 196);
    start();
    // N returns to the menu, so the question has to be asked again before the lower-case y is
    // accepted.
    ASSERT_TRUE(run("\x1bN\x1by"));
    EXPECT_EQ(*result_, std::nullopt);
    // Row 2 carries the program's title on the menu; blanks there show that quitting cleared the
    // screen.
    EXPECT_EQ(con_.mem().row_text(2), std::string(80, ' '));
}

struct StartCase {
    std::vector<const char*> files;
    std::string keys;
    const char* file;
    const char* title;
    const char* subtitle;
};

// The title screen is read from start_screen_ and not from the console's present text memory.
TEST_F(Tasks, ProgramStartScreenShowsTitleAndNotice) {
    const StartCase cases[] = {
        {{"zqplot2"}, "A", "zqaccess", "THE ZQ QUOR ACCESS PROGRAM", "ACQUIRING AND MANAGING DATA"},
        {{"zqplot2"}, "P", "zqplot2", "THE ZQ QUOR PLOT PROGRAM", "DISPLAYING AND ANALYZING DATA"},
        {{"zqplot2"},
         "X",
         "zqexport",
         "THE ZQ QUOR EXPORT PROGRAM",
         "CONVERTING AND REFORMATING DATA"},
        {{"zqplot2", "zqeval2"},
         "+",
         "zqEVAL2",
         "THE ZQ QUOR+ PERFORMANCE PROGRAM",
         "RANKING AND SCREENING DATA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        install(c.files);
        started_.clear();
        start();
        ASSERT_TRUE(run(c.keys));
        ASSERT_EQ(started_, std::vector<std::string>{c.file});
        const auto& m = start_screen_;
        // Works out the column from the length of the text, as the screen should, and checks the
        // colour at the first character only.
        auto centred = [&](int row, std::string_view t, uint8_t a) {
            const int col = centred_col(t);
            EXPECT_EQ(m.text(row, col, static_cast<int>(t.size())), t) << "row " << row;
            EXPECT_EQ(m.at(row, col).attr, a) << "row " << row;
        };
        centred(10, c.title, kBrightWhite);
        centred(13, "A PROGRAM FOR", kNormal);
        centred(15, c.subtitle, kNormal);
        for (int i = 0; i < 4; ++i) centred(20 + i, kNotice[i], kNormal);
        // A double-line box from row 7, column 20 to row 17, column 60: its top left corner, its
        // bottom right corner and a piece of the right side.
        EXPECT_EQ(m.at(7, 20).ch, 201);
        EXPECT_EQ(m.at(17, 60).ch, 188);
        EXPECT_EQ(m.at(12, 60).ch, 186);
    }
}

// The function returns the variant and not the number typed: <3> in the list {1, 2, 5} gives 5.
// Entries stand two rows apart from row 9, so the third and its "*" are on row 13.
TEST_F(Tasks, TypeSelectionListsTheInstalledTypesAndMarksTheChoice) {
    keys_.text("3");
    EXPECT_EQ(select_data_type(ui_, {1, 2, 5}), 5);
    expect_text(2, 30, "TYPE OF DATA/ANALYSIS", kBright);
    expect_text(9, 30, "<1> FINANCIAL/MARKET", kNormal);
    expect_text(11, 30, "<2> STOCKS/OPTIONS", kNormal);
    expect_text(13, 30, "<3> POINT & FIGURE", kNormal);
    expect_text(21, 27, "Select One: ", kNormal);
    expect_text(13, 25, "*", 0x9F);  // blinking bright white
    // The attribute has the blink bit 0x80, background 1 in the next three bits and foreground 7
    // in the low four.
    expect_text(25, 37, "working", 0x97);

    // With three types listed, 4 and 0 lie just outside the range on either side.
    for (const char* refused : {"4", "0", "\x1b", "a"}) {
        keys_.text(refused);
        const int tones = con_.tones();
        EXPECT_EQ(select_data_type(ui_, {1, 2, 5}), std::nullopt) << refused;
        EXPECT_EQ(con_.tones() - tones, 2) << "the wait's tone and the refusal's";
    }
}

// For "P2" the second entry is chosen, so the star is on row 11. The colour case expects 0xC7
// because the new background 4 is already in use when "working" appears: 0x80 + 4 * 16 + 7.
struct WrittenCase {
    const char* what;
    std::vector<const char*> files;
    std::string keys;
    const char* file;  // the file the step rewrites
    int star_row;      // row of the chosen type's "*", 0 for none
    uint8_t working;   // blinking foreground on the background of the moment
};

// Each frame sent to the display is kept together with the file's bytes at that moment. A frame
// that shows "working" beside the old bytes proves that the user saw the word before the file was
// replaced.
TEST_F(Tasks, WorkingIsOnTheTerminalWhileAFileIsRewritten) {
    const WrittenCase cases[] = {
        {"a data type chosen", {"zqplot2", "zqplot5"}, "P2", "QUORDATA", 11, 0x97},
        {"the colour screen left", {"zqplot2"}, "CA4\r\r", "COLORS", 0, 0xC7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_startup_files(dir_);
        install(c.files);
        const std::string before = file_bytes(dir_ / c.file);
        display_.frames.clear();
        display_.watch = [&] { return file_bytes(dir_ / c.file); };
        start();
        run(c.keys);
        // The callback refers to this pass's case, so it is removed before the pass can end, and
        // before the assertion below can leave the test.
        display_.watch = nullptr;
        // Without a real change the search below would prove nothing, as every frame would match
        // the old bytes.
        ASSERT_NE(file_bytes(dir_ / c.file), before);
        // Text memory alone is not enough: the user sees only what was presented.
        const auto& frames = display_.frames;
        const auto shown = std::find_if(frames.begin(), frames.end(), [&](const auto& f) {
            return f.mem.text(25, 37, 7) == "working" && f.watched == before;
        });
        if (shown == frames.end()) {
            ADD_FAILURE() << "\"working\" never reached the terminal before the write";
            continue;
        }
        EXPECT_EQ(shown->mem.at(25, 37).attr, c.working);
        if (c.star_row != 0) {
            EXPECT_EQ(shown->mem.text(c.star_row, 25, 1), "*");
            EXPECT_EQ(shown->mem.at(c.star_row, 25).attr, 0x9F);
        }
    }
}

// Only zqplot2 is installed, so starting zqaccess fails. start_with_exec() stands in for start()
// here, and the failure must lead to the error page and, after a key, to the menu instead of
// ending the launcher.
TEST_F(Tasks, MissingProgramShowsFileNotFoundThenTheMenu) {
    install({"zqplot2"});
    start_with_exec();
    EXPECT_FALSE(run("A"));
    expect_text(2, 35, "[ PROBLEM ]", kBrightWhite);
    expect_text(5, 34, "Error Code: 53", kNormal);
    EXPECT_NE(text(7, 1, 80).find("On Line: "), std::string::npos) << text(7, 1, 80);
    expect_text(15, 34, "File Not Found", kNormal);
    EXPECT_EQ(text(25, 28, 25), "Press Any Key to Continue");
    start_with_exec();
    EXPECT_FALSE(run("A "));
    expect_text(9, 22, "CCESS - MANAGE DATA", kNormal);
}

struct ClockCase {
    std::string keys;
    platform::DateTime after;
};

// A two-digit year such as 92 becomes 1992, and a time without seconds sets them to 0. Setting the
// date keeps the time and the reverse, and Enter alone changes nothing.
TEST_F(Tasks, DateAndTimeEntriesSetTheClock) {
    install({"zqplot2"});
    const ClockCase cases[] = {
        {"D03-20-92\r", {1992, 3, 20, 9, 30, 0}}, {"d4/1/1993\r", {1993, 4, 1, 9, 30, 0}},
        {"T10:45\r", {1992, 3, 15, 10, 45, 0}},   {"t23:59:58\r", {1992, 3, 15, 23, 59, 58}},
        {"D\r", {1992, 3, 15, 9, 30, 0}},         {"T\r", {1992, 3, 15, 9, 30, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        clock_ = platform::FixedClock({1992, 3, 15, 9, 30, 0});
        start();
        EXPECT_FALSE(run(c.keys));
        EXPECT_EQ(clock_.now(), c.after);
        expect_text(9, 22, "CCESS - MANAGE DATA", kNormal);  // back on the menu
    }
}

TEST_F(Tasks, DatePromptAndARefusedDate) {
    install({"zqplot2"});
    start();
    EXPECT_FALSE(run("D"));
    expect_text(23, 20, "Enter New Date (MM-DD-YY): ", kNormal);
    // In the PC character set these three bytes draw the bent arrow of the Enter key.
    expect_text(25, 31, " Then Press <\x11\xC4\xD9> ", kNormal);
    EXPECT_EQ(con_.mem().at(25, 2).ch, 196);
    start();
    EXPECT_FALSE(run("D13-45-92\r"));
    expect_text(5, 34, "Error Code: 5", kNormal);
    // This error page has no explanation on row 15, unlike the one for a missing program, which
    // says "File Not Found" there.
    EXPECT_EQ(text(15, 1, 80), std::string(80, ' '));
    EXPECT_EQ(clock_.now(), (platform::DateTime{1992, 3, 15, 9, 30, 0}));
}

// The first key, C, opens the colour screen. In colors_after the second number is the background,
// changed with A, and the third the foreground, changed with B.
struct ColourCase {
    std::string keys;
    const char* colors_after;
    int beeps;
};

// In "CA9\r3\r\r" the 9 beeps and the same entry is asked again, 3 is accepted, and the last Enter
// leaves the screen. In the case with three beeps, -1, x and 2.5 are refused in turn, an empty
// entry then keeps the old colour and one more Enter leaves.
TEST_F(Tasks, ColourEntriesAreCheckedAndSavedOnLeaving) {
    install({"zqplot2"});
    const ColourCase cases[] = {
        {"CA1\r\r", " 0 \r\n 1 \r\n 7 \r\n 0 \r\n", 0},
        {"CA1\rB6\r\x1b", " 0 \r\n 1 \r\n 6 \r\n 0 \r\n", 0},
        {"Cb3\ra2\r\r", " 0 \r\n 2 \r\n 3 \r\n 0 \r\n", 0},
        // Background 7 under foreground 7 would hide the text.
        {"CA7\r\r", " 0 \r\n 4 \r\n 7 \r\n 0 \r\n", 1},
        {"CB4\r\r", " 0 \r\n 4 \r\n 7 \r\n 0 \r\n", 1},
        // Out of range or not a colour number: the same entry again.
        {"CA9\r3\r\r", " 0 \r\n 3 \r\n 7 \r\n 0 \r\n", 1},
        {"CA-1\rx\r2.5\r\r\r", " 0 \r\n 4 \r\n 7 \r\n 0 \r\n", 3},
        {"CA\r\r", " 0 \r\n 4 \r\n 7 \r\n 0 \r\n", 0},
        {"CZ\x1b", " 0 \r\n 4 \r\n 7 \r\n 0 \r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Must come before start(), which reads the colours; otherwise a case would begin with
        // those saved by the one before.
        put_file(dir_ / "COLORS", " 0 \r\n 4 \r\n 7 \r\n 0 \r\n");
        const int beeps = con_.beeps();
        start();
        EXPECT_FALSE(run(c.keys));
        EXPECT_EQ(file_bytes(dir_ / "COLORS"), c.colors_after);
        EXPECT_EQ(con_.beeps() - beeps, c.beeps);
        // The menu comes back in the colours kept.
        const auto kept = settings::read_colors(dir_);
        EXPECT_EQ(attr(9, 22), platform::make_attr(kept.foreground, kept.background));
    }
}

TEST_F(Tasks, ColourScreenLayout) {
    install({"zqplot2"});
    start();
    EXPECT_FALSE(run("C"));
    expect_text(2, 33, " DISPLAY COLORS ", kBright);
    EXPECT_EQ(con_.mem().at(1, 30).ch, 201);  // the launcher's box ends at 42 + h
    EXPECT_EQ(con_.mem().at(1, 50).ch, 187);
    // Colours 1 to 7 are shown on black; 0 is black itself and needs background 7 to be visible.
    expect_text(6, 36, "0", platform::make_attr(0, 7));
    for (int c = 1; c <= 7; ++c)
        expect_text(6, 36 + c, std::to_string(c), platform::make_attr(c, 0));
    expect_text(10, 21, "<A> Background Color: (0 to 7)", kNormal);
    expect_text(10, 55, "= 1 ", kNormal);
    expect_text(12, 21, "<B> Foreground Color: (0 to 7)", kNormal);
    expect_text(12, 55, "= 7 ", kNormal);
    expect_text(23, 25, "Enter Letter for Change: ", kNormal);
    EXPECT_TRUE(con_.mem().cursor_visible);
    // The prompt is 25 characters long and begins in column 25, so the cursor waits in column 50.
    EXPECT_EQ(con_.mem().cursor_col, 50);

    start();
    EXPECT_FALSE(run("CB"));
    expect_text(23, 25, "Enter Change for <B>: ", kNormal);
    expect_text(25, 32, "Then Press <\x11\xC4\xD9>", kNormal);
}

}  // namespace
}  // namespace zq::launcher::testing
