// The terminal as a user meets it: a real program under a pseudo-terminal.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace zq::e2e {
namespace {

using platform::PcKey;
namespace scan = platform::scan;

const std::string kDemo = std::string(ZQ_BIN_DIR) + "/zq_term_demo";

// With no args the demo runs in its "first" mode, because main takes the mode from the argument
// after the program's path.
RunOptions demo(std::map<std::string, std::string> env = {}, std::vector<std::string> args = {}) {
    RunOptions o;
    o.argv = {kDemo};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.env = std::move(env);
    return o;
}

// The key help is the last thing draw() puts into text memory, in row 25. Tests that press keys or
// look at cells wait for it first, so that a key never goes to a program that is still starting.
bool started(Harness& h) {
    return h.wait_for_text("q quit");
}

// What one cell must look like. Rows and columns count from 1, colours are PC numbers, and -1
// stands for the terminal's default colour.
struct CellExpect {
    int row;
    int col;
    const char* text;
    int fg;
    int bg;
    bool bold;
    bool blink;
    bool reverse;
};

// One run of the demo: env picks the drawing style, and cells lists just the places where that
// style shows.
struct StyleCase {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<CellExpect> cells;
};

TEST(TerminalE2e, DrawsCellsInEachStyle) {
    // In row 3, column n holds colour n-1 on background n % 8. Column 10 is therefore the tenth
    // letter, J, in colour 9 on 10 % 8 = 2. On the Linux console the same cell is expected as
    // colour 9 - 8 = 1 plus bold, and with bright backgrounds the blinking cell's background 4
    // becomes 4 + 8 = 12.
    const std::vector<StyleCase> cases = {
        {"colour",
         {},
         {{1, 1, "Z", 15, 1, false, false, false},
          {3, 1, "A", 0, 1, false, false, false},
          {3, 5, "E", 4, 5, false, false, false},    // PC red on PC magenta
          {3, 10, "J", 9, 2, false, false, false},   // light blue on green
          {3, 15, "O", 14, 7, false, false, false},  // yellow on white
          {4, 1, "B", 14, 4, false, true, false},
          {5, 1, "I", 1, 7, false, false, false},
          {6, 1, "╔", 7, 0, false, false, false},
          {6, 5, "◄", 7, 0, false, false, false},
          {6, 6, "─", 7, 0, false, false, false},
          {6, 7, "┘", 7, 0, false, false, false},
          {6, 9, "■", 7, 0, false, false, false}}},
        {"linux console: bold for bright",
         {{"TERM", "linux"}},
         {{1, 1, "Z", 7, 1, true, false, false},
          {3, 10, "J", 1, 2, true, false, false},
          {3, 3, "C", 2, 3, false, false, false}}},
        {"bright background instead of blinking",
         {{"ZQ_BLINK", "bright"}},
         {{4, 1, "B", 14, 12, false, false, false}, {5, 1, "I", 1, 7, false, false, false}}},
        {"monochrome",
         {{"NO_COLOR", "1"}},
         {{1, 1, "Z", -1, -1, true, false, false},
          {4, 1, "B", -1, -1, true, true, false},  // yellow on red: bright, blinking
          {5, 1, "I", -1, -1, false, false, true},
          {6, 1, "╔", -1, -1, false, false, false}}},
        {"vt100", {{"TERM", "vt100"}}, {{5, 1, "I", -1, -1, false, false, true}}},
    };
    // The environment is fixed once a program has started, so each style needs a run of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(demo(c.env));
        ASSERT_TRUE(started(h)) << h.output();
        for (const auto& e : c.cells) {
            SCOPED_TRACE(testing::Message() << "row " << e.row << " col " << e.col);
            const CellView v = h.cell(e.row, e.col);
            EXPECT_EQ(v.utf8, e.text);
            EXPECT_EQ(v.fg, e.fg);
            EXPECT_EQ(v.bg, e.bg);
            EXPECT_EQ(v.bold, e.bold);
            EXPECT_EQ(v.blink, e.blink);
            EXPECT_EQ(v.reverse, e.reverse);
        }
        // The row comes back at full width, one byte per column, so only the nine columns the demo
        // wrote are compared. The bytes must survive the way out as terminal text and back to code
        // page 437.
        EXPECT_EQ(h.row_cp437(6).substr(0, 9), "\xC9\xCD\xBB \x11\xC4\xD9 \xFE");
        EXPECT_FALSE(h.screen().cursor_visible());
    }
}

TEST(TerminalE2e, ProgramBlinkingAlternatesTheText) {
    Harness h(demo({{"ZQ_BLINK", "program"}}));
    ASSERT_TRUE(started(h));
    auto blink_cell = [](const VtScreen& s) { return s.cell(4, 1); };
    // The letter may already be on the screen at this point. Waiting for the blank first and the
    // letter second proves that it goes away and comes back.
    ASSERT_TRUE(h.wait_until([&](const VtScreen& s) { return blink_cell(s).utf8 == " "; }));
    EXPECT_EQ(h.cell(4, 1).bg, 4);  // the background stays while the text is off
    ASSERT_TRUE(h.wait_until([&](const VtScreen& s) { return blink_cell(s).utf8 == "B"; }));
    // Here the program rewrites the cell itself, so the terminal's own blink attribute must stay
    // off.
    EXPECT_FALSE(h.cell(4, 1).blink);
    EXPECT_EQ(h.cell(5, 1).utf8, "I");  // what does not blink stays
}

// One demo takes all the cases in turn. It numbers the keys it reads, so a key that is lost or
// read twice also spoils the number expected for the cases after it.
TEST(TerminalE2e, KeysArriveDecoded) {
    struct KeyCase {
        std::string bytes;
        const char* shown;
    };
    // Each expected text ends in a space because the running number follows it, as in "KEY 65 #1".
    // Two numbers after KEY mean an extended key: 0, then its code. If the unknown sequence in the
    // last case produced a key of its own, Z would arrive as #13 instead of #12.
    const std::vector<KeyCase> cases = {
        {"A", "KEY 65 "},
        {"\r", "KEY 13 "},
        {"\x7f", "KEY 8 "},
        {"\x1b[A", "KEY 0 72 "},
        {"\x1bOB", "KEY 0 80 "},
        {"\x1b[6~", "KEY 0 81 "},
        {"\x1b[1;5D", "KEY 0 115 "},
        {"\x1b[21~", "KEY 0 68 "},
        {"\x1b[Z", "KEY 0 15 "},
        {"\x02", "KEY 2 "},
        {"\xc3\xa9", "KEY 130 "},  // é is CP437 130
        {"\x1b[99;99X"
         "Z",
         "KEY 90 "},  // an unknown sequence leaves nothing behind
    };
    Harness h(demo());
    ASSERT_TRUE(started(h));
    int count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        h.send(c.bytes);
        const std::string expect = std::string(c.shown) + "#" + std::to_string(++count);
        EXPECT_TRUE(h.wait_for_text(expect)) << h.row_text(10);
    }
}

TEST(TerminalE2e, LoneEscArrivesWithoutAnotherKey) {
    Harness h(demo());
    ASSERT_TRUE(started(h));
    // Esc is also the first byte of the arrow-key sequences, so the reader has to settle for a
    // plain Esc when nothing follows it.
    h.send("\x1b");
    EXPECT_TRUE(h.wait_for_text("KEY 27 #1")) << h.row_text(10);
    // An Esc right before a sequence is its own key.
    h.send("\x1b\x1b[B");
    // The first Esc was #1, so the second is #2 and the arrow #3. Had the second Esc been
    // swallowed by the sequence, the arrow would show as #2.
    EXPECT_TRUE(h.wait_for_text("KEY 0 80 #3")) << h.row_text(10);
}

TEST(TerminalE2e, CursorFollowsTextMemory) {
    Harness h(demo());
    ASSERT_TRUE(started(h));
    // Each press of v flips the cursor's visibility and sets it to row 20, column 10, so the
    // second press hides it again.
    h.send("v");
    ASSERT_TRUE(h.wait_until([](const VtScreen& s) { return s.cursor_visible(); }));
    EXPECT_EQ(h.screen().cursor_row(), 20);
    EXPECT_EQ(h.screen().cursor_col(), 10);
    h.send("v");
    EXPECT_TRUE(h.wait_until([](const VtScreen& s) { return !s.cursor_visible(); }));
}

TEST(TerminalE2e, SmallWindowShowsMessageUntilEnlarged) {
    Harness h(demo());
    ASSERT_TRUE(started(h));
    // The demo writes as far down as row 25, so 20 rows cannot hold its screen.
    h.resize(20, 60);
    ASSERT_TRUE(h.wait_for_text("enlarge the window")) << h.row_text(1);
    h.send("A");  // the program goes on; only drawing waits
    h.pump(100);
    // Missing text cannot be waited for as arriving text can, hence the pump before this check.
    EXPECT_FALSE(h.screen().contains("KEY 65"));
    h.resize(25, 80);
    ASSERT_TRUE(h.wait_for_text("KEY 65 #1"));
    EXPECT_FALSE(h.screen().contains("enlarge"));
    // The title and the colour row were drawn only at the start, so finding them here shows that
    // the whole screen came back and not just the row that changed.
    EXPECT_EQ(h.cell(1, 1).bg, 1);
    EXPECT_EQ(h.cell(3, 10).fg, 9);
    // Larger than needed: the screen stays at the top left.
    h.resize(30, 100);
    h.send("B");
    ASSERT_TRUE(h.wait_for_text("KEY 66 #2"));
    EXPECT_EQ(h.cell(1, 1).utf8, "Z");
    EXPECT_EQ(h.cell(25, 1).utf8, "q");
}

TEST(TerminalE2e, TerminalRestoredOnEveryWayOut) {
    // One way for the demo to end. code_or_signal is the exit status when exited is true, and
    // otherwise the signal that ended the process.
    struct Exit {
        const char* name;
        const char* key;  // nullptr: send the signal instead
        int signal_to_send;
        bool exited;
        int code_or_signal;
    };
    // After a signal the process must still be seen to die of that signal, not to exit with a
    // status. An uncaught exception ends in std::terminate, which aborts, so it shares SIGABRT
    // with abort().
    const std::vector<Exit> cases = {
        {"return from main", "q", 0, true, 0},
        {"exit()", "x", 0, true, 3},
        {"SIGTERM", nullptr, SIGTERM, false, SIGTERM},
        {"SIGHUP", nullptr, SIGHUP, false, SIGHUP},
        {"SIGINT", nullptr, SIGINT, false, SIGINT},
        {"invalid access", "c", 0, false, SIGSEGV},
        {"abort()", "a", 0, false, SIGABRT},
        {"uncaught exception", "t", 0, false, SIGABRT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(demo());
        ASSERT_TRUE(started(h));
        // Both must have changed before the exit; otherwise restored() could hold without anything
        // having been put back.
        ASSERT_TRUE(h.screen().alt_screen());
        ASSERT_FALSE(h.canonical_echo());
        if (c.key) {
            h.send(c.key);
        } else {
            h.signal(c.signal_to_send);
        }
        auto st = h.wait_exit();
        ASSERT_TRUE(st.has_value());
        EXPECT_EQ(st->exited, c.exited);
        EXPECT_EQ(c.exited ? st->code : st->signal, c.code_or_signal);
        EXPECT_TRUE(h.restored()) << "alt " << h.screen().alt_screen() << " cursor "
                                  << h.screen().cursor_visible();
    }
}

TEST(TerminalE2e, HandOverKeepsFullScreenAndLastExitRestores) {
    Harness h(demo());
    ASSERT_TRUE(started(h));
    // The demo replaces itself through execv, so the process stays the same and wait_exit() below
    // reports the end of the second program.
    h.send("e");
    ASSERT_TRUE(h.wait_for_text("SECOND PROGRAM")) << h.output();
    EXPECT_TRUE(h.screen().alt_screen());
    // alt_screen() alone would miss a short drop to the normal screen and back; the count of exits
    // does not.
    EXPECT_EQ(h.screen().alt_screen_exits(), 0);
    EXPECT_FALSE(h.canonical_echo());
    h.send("\x1b[B");
    // The number starts again at 1 because the second program has a counter of its own.
    EXPECT_TRUE(h.wait_for_text("KEY 0 80 #1"));
    h.send("q");
    auto st = h.wait_exit();
    ASSERT_TRUE(st.has_value());
    EXPECT_TRUE(st->exited);
    EXPECT_TRUE(h.restored());
}

TEST(TerminalE2e, ProgramEndingBeforeItsTerminalAfterHandOverRestores) {
    Harness h(demo());
    ASSERT_TRUE(started(h));
    // In this mode the new program returns 2 before it opens a Terminal, so the one it inherited
    // has to be put back by restore_inherited_terminal().
    h.send("E");
    auto st = h.wait_exit();
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->code, 2);
    EXPECT_TRUE(h.restored());
    EXPECT_NE(h.output().find("missing start-up file"), std::string::npos);
}

TEST(TerminalE2e, RefusesWithoutAUsableTerminalType) {
    // A start that must fail. unset names variables to take out of the environment, which env can
    // only add to or change, and reason is text the error message must contain.
    struct Refusal {
        const char* name;
        std::map<std::string, std::string> env;
        std::vector<std::string> unset;
        const char* reason;
    };
    const std::vector<Refusal> cases = {
        {"dumb", {{"TERM", "dumb"}}, {}, "TERM is \"dumb\""},
        {"unset", {}, {"TERM"}, "TERM is not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions o = demo(c.env);
        o.unset_env = c.unset;
        Harness h(o);
        auto st = h.wait_exit();
        ASSERT_TRUE(st.has_value());
        EXPECT_TRUE(st->exited);
        EXPECT_EQ(st->code, 1);
        EXPECT_NE(h.output().find(c.reason), std::string::npos) << h.output();
        // No exit counted and the alternate screen off together mean that it was never entered.
        EXPECT_EQ(h.screen().alt_screen_exits(), 0);
        EXPECT_FALSE(h.screen().alt_screen());
        EXPECT_TRUE(h.canonical_echo());
    }
}

TEST(TerminalE2e, BellReachesTheTerminal) {
    Harness h(demo());
    ASSERT_TRUE(started(h));
    h.send("b");
    // The count must be exactly 1, so a bell rung at start-up would fail the test too.
    EXPECT_TRUE(h.wait_until([](const VtScreen& s) { return s.bells() == 1; }));
}

}  // namespace
}  // namespace zq::e2e
