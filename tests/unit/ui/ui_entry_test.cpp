/*
 * Drives the text editors, the pause check and the help page with scripted keys, then compares the
 * result, the text memory and the number of tones or beeps. Table tests build a new UiRig for each
 * case, so no screen content, leftover key or count carries over from one case to the next. A
 * script has to hold enough keys to end the call under test; one test leaves Enter out on purpose
 * and uses run() to look at the screen in the middle of an entry.
 */
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace zq::ui {
namespace {

using platform::PcKey;
using testing::UiTest;

constexpr char kBs = 8;
constexpr char kEsc = 27;

class LineEntry : public UiTest {};

TEST_F(LineEntry, TypedLineWithDosEditing) {
    struct Case {
        const char* name;
        int col;            // where the prompt left the cursor
        std::string typed;  // one key per character; ends with Enter
        std::string text;
        double value;
        std::string shown;  // row 23 from the start column afterwards, blanks trimmed
    };
    // Erased characters must vanish from both the text and the screen: "ab", two backspaces, "cd"
    // and one more backspace leave "c". The value comes from the leading number, so "7 apples"
    // counts as 7 and text without one as 0.
    const std::vector<Case> cases = {
        {"number", 30, "12.5\r", "12.5", 12.5, "12.5"},
        {"leading number", 30, "7 apples\r", "7 apples", 7, "7 apples"},
        {"empty", 30, "\r", "", 0, ""},
        {"backspace", 30, "ab\b\bcd\b\r", "c", 0, "c"},
        {"backspace on empty", 30, "\b\bx\r", "x", 0, "x"},
        {"esc clears what was typed", 30, "abc\x1bxy\r", "xy", 0, "xy"},
        {"case is kept", 30, "aBc\r", "aBc", 0, "aBc"},
        {"control keys are ignored", 30, "a\tb\x01\r", "ab", 0, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::UiRig rig;
        rig.keys.text(c.typed);
        // The entry has no position arguments; it starts wherever the cursor stands.
        rig.ui.locate(23, c.col);
        LineResult r = rig.ui.line_entry();
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.length, static_cast<int>(c.text.size()));
        EXPECT_EQ(r.value, c.value);
        std::string row = rig.text(23, c.col, 80 - c.col + 1);
        // On an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
        // string is erased. The empty case relies on this.
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_EQ(row, c.shown);
        // One tone for the whole entry, however many keys are typed.
        EXPECT_EQ(rig.console.tones(), 1);
    }
}

TEST_F(LineEntry, ExtendedKeysAreIgnored) {
    // Two extended keys fall between the digits; they must add no text, leave no gap and erase
    // nothing.
    keys.text("4").ext(75).ext(83).text("2\r");
    ui.locate(23, 10);
    EXPECT_EQ(ui.line_entry().text, "42");
    EXPECT_EQ(text(23, 10, 3), "42 ");
}

TEST_F(LineEntry, BackspaceAcrossTheRowEnd) {
    // From column 78 "abc" fills the row and "d" lands in column 1 of row 23. The three backspaces
    // remove d, c and b, so the second one has to step back up to column 80 of row 22.
    keys.text("abcd\b\b\b\r");
    ui.locate(22, 78);
    LineResult r = ui.line_entry();
    EXPECT_EQ(r.text, "a");
    EXPECT_EQ(row(22), std::string(77, ' ') + "a");
    EXPECT_EQ(row(23), "");
}

TEST_F(LineEntry, LongLineStopsAt255) {
    keys.text(std::string(260, '9') + "\r");
    ui.locate(10, 1);
    LineResult r = ui.line_entry();
    EXPECT_EQ(r.length, 255);
    // 260 keys less the 255 accepted leave five refused, with one beep each. Enter still ends the
    // full line.
    EXPECT_EQ(console.beeps(), 5);
}

TEST_F(LineEntry, SimpleEditor) {
    struct Case {
        const char* name;
        std::string typed;
        std::string text;
        std::string shown;
    };
    // Unlike line_entry, this editor folds letters to capitals, and Esc does not clear what was
    // typed: "a", Esc, Enter still gives "A".
    const std::vector<Case> cases = {
        {"one char then backspace leaves nothing", "a\b\r", "", ""},
        {"letters fold", "ibm corp\r", "IBM CORP", "IBM CORP"},
        {"backspace in the middle", "12\b3\r", "13", "13"},
        {"backspace on empty", "\bq\r", "Q", "Q"},
        {"esc is not text", "a\x1b\r", "A", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::UiRig rig;
        rig.keys.text(c.typed);
        rig.ui.locate(23, 40);
        LineResult r = rig.ui.simple_editor();
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.length, static_cast<int>(c.text.size()));
        EXPECT_EQ(rig.row(23), c.shown.empty() ? "" : std::string(39, ' ') + c.shown);
        // The cursor ends just behind the text, so an empty answer leaves it at column 40, where
        // it started.
        EXPECT_EQ(rig.mem().cursor_col, 40 + static_cast<int>(c.text.size()));
        EXPECT_TRUE(rig.mem().cursor_visible);
        EXPECT_EQ(rig.console.tones(), 1);
    }
}

// SetUp puts a path on the fixture's own screen before each test, as the editor expects to find
// one there. Tests that build a separate UiRig must write it again themselves.
class PathEditor : public UiTest {
  protected:
    static constexpr int kRow = 20, kCol = 50;
    void SetUp() override { ui.write("DATA\\STOCKS", kRow, kCol); }
    std::string shown() const {
        std::string s = text(kRow, kCol, 80 - kCol + 1);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
};

TEST_F(PathEditor, Answers) {
    struct Case {
        const char* name;
        std::vector<PcKey> keys;
        std::string text;
        int end_code;
        int beeps;
        std::string shown;
    };
    auto k = [](std::string_view s) {
        std::vector<PcKey> v;
        for (char c : s) v.push_back(PcKey::ch(static_cast<uint8_t>(c)));
        return v;
    };
    // Extended keys cannot be written in a string, so key lists are joined here. The first list is
    // taken by value and can be extended without touching the caller's.
    auto cat = [](std::vector<PcKey> a, const std::vector<PcKey>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Exactly 30 characters, which fill columns 50 to 79; the 31st is refused with a beep.
    const std::string thirty = "abcdefghij\\klmnopqrs\\tuvwxyz01";
    // An empty text has two meanings on the screen. Enter at once, or after a backspace on
    // nothing, leaves the shown path standing; an arrow key wipes it first, so the same empty
    // answer comes with a blank field.
    const std::vector<Case> cases = {
        {"Enter at once keeps the shown path", k("\r"), "", 13, 0, "DATA\\STOCKS"},
        {"the first key wipes the shown path", k("q\r"), "q", 13, 0, "q"},
        {"no fold", k("Data\\x\r"), "Data\\x", 13, 0, "Data\\x"},
        {"Esc ends too", k("ab\x1b"), "ab", 27, 0, "ab"},
        {"thirty fill the limit, the 31st beeps", k(thirty + "2\r"), thirty, 13, 1, thirty},
        {"backspace", k("abc\b\r"), "ab", 13, 0, "ab"},
        {"backspace on one char, then more", k("a\bxy\r"), "xy", 13, 0, "xy"},
        {"backspace on nothing is ignored", k("\b\r"), "", 13, 0, "DATA\\STOCKS"},
        {"an arrow wipes and beeps", cat({PcKey::ext(75)}, k("\r")), "", 13, 1, ""},
        {"a control key beeps", k("a\x01\r"), "a", 13, 1, "a"},
        {"a leading blank is kept", k(" \r"), " ", 13, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::UiRig rig;
        rig.ui.write("DATA\\STOCKS", kRow, kCol);
        rig.ui.write("#", kRow, 80);
        for (const PcKey& key : c.keys) rig.keys.key(key);
        LineResult r = rig.ui.path_entry(kRow, kCol);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.length, static_cast<int>(c.text.size()));
        EXPECT_EQ(r.end_code, c.end_code);
        EXPECT_EQ(rig.console.beeps(), c.beeps);
        // Reads 30 columns, 50 to 79, to keep the marker in column 80 out of the comparison.
        std::string s = rig.text(kRow, kCol, 80 - kCol);
        s.erase(s.find_last_not_of(' ') + 1);
        EXPECT_EQ(s, c.shown);
        EXPECT_EQ(rig.ch(kRow, 80), '#');  // the blanking stops at column 79
    }
}

TEST_F(PathEditor, BackspaceOnOneCharReturnsToTheStart) {
    keys.text("a\b");
    // Without an Enter the script runs out inside path_entry and run() returns false. The checks
    // below therefore see the state between two keys, not the state after an answer.
    EXPECT_FALSE(run([&] { ui.path_entry(kRow, kCol); }));
    EXPECT_EQ(mem().cursor_row, kRow);
    EXPECT_EQ(mem().cursor_col, kCol);
    EXPECT_TRUE(mem().cursor_visible);
    EXPECT_EQ(shown(), "");
}

TEST_F(PathEditor, BackspaceAcrossTheRowEnd) {
    // From column 70 the eleventh key reaches column 80 and the twelfth wraps.
    keys.text("abcdefghijkl\b\b\b\r");
    LineResult r = ui.path_entry(kRow, 70);
    EXPECT_EQ(r.text, "abcdefghi");
    EXPECT_EQ(text(kRow, 70, 11), "abcdefghi  ");
    EXPECT_EQ(row(kRow + 1), "");
    EXPECT_EQ(mem().cursor_row, kRow);
    // Nine of the twelve letters remain, so the cursor stands at 70 + 9 = 79.
    EXPECT_EQ(mem().cursor_col, 79);
}

TEST_F(PathEditor, ValueOfANumericAnswer) {
    keys.text("12\r");
    EXPECT_EQ(ui.path_entry(kRow, kCol).value, 12);
}

class PauseCheck : public UiTest {};

TEST_F(PauseCheck, SpaceGoesOnEscStops) {
    struct Case {
        const char* name;
        std::string keys;  // after the key that interrupts the listing
        bool stop;
        std::string status;
        int tones;
        char last_key;  // what the toolkit recorded as the answer
    };
    // Each key read as an answer sounds one tone, so "ab " gives three: two keys that are not
    // accepted, then the space. Backspace is recorded as Esc, which lets a caller that looks at
    // last_key() test for Esc alone.
    const std::vector<Case> cases = {
        {"space", " ", false, "Press ANY Key to STOP", 1, ' '},
        {"esc", "\x1b", true, "", 1, kEsc},
        {"backspace stops as Esc", "\b", true, "", 1, kEsc},
        {"other keys wait again", "ab ", false, "Press ANY Key to STOP", 3, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::UiRig rig;
        // The "z" is already waiting when the check starts and opens the pause; the keys after it
        // arrive only once the check waits for an answer.
        rig.keys.ahead(PcKey::ch('z')).text(c.keys);
        rig.ui.locate(17, 20);
        EXPECT_EQ(rig.ui.pause_check(), c.stop);
        EXPECT_EQ(rig.row(25), c.status.empty() ? "" : std::string(29, ' ') + c.status);
        EXPECT_EQ(rig.console.tones(), c.tones);
        EXPECT_TRUE(rig.keys.empty());
        EXPECT_TRUE(rig.ui.last_key().is(c.last_key));
        // When the listing goes on, the cursor must be back at column 1 of the same row, ready for
        // the next line.
        if (!c.stop) {
            EXPECT_EQ(rig.mem().cursor_row, 17);
            EXPECT_EQ(rig.mem().cursor_col, 1);
        }
    }
}

TEST_F(PauseCheck, NoKeyReturnsAtOnce) {
    ui.status("Press ANY Key to STOP");
    keys.text("x");  // arrives only while someone waits
    EXPECT_FALSE(ui.pause_check());
    EXPECT_FALSE(keys.empty());
    EXPECT_EQ(console.tones(), 0);
    EXPECT_EQ(row(25), std::string(29, ' ') + "Press ANY Key to STOP");
}

class HelpPage : public UiTest {};

TEST_F(HelpPage, ShowsUpTo23Lines) {
    struct Case {
        int lines;
        int shown;
    };
    // Rows 2 to 24 hold 23 lines, so a page of 30 loses its last seven without an error.
    for (const Case& c : std::vector<Case>{{0, 0}, {5, 5}, {30, 23}}) {
        SCOPED_TRACE(c.lines);
        testing::UiRig rig;
        rig.ui.set_user_colors(7, 1);
        // Lies inside the text area, so the row checks fail if the page does not clear the old
        // screen.
        rig.ui.write("left over", 12, 40);
        std::vector<std::string> page;
        for (int k = 1; k <= c.lines; ++k) page.push_back("line " + std::to_string(k));
        rig.keys.text("x");
        rig.ui.help_page(page);
        EXPECT_TRUE(rig.keys.empty());
        EXPECT_EQ(rig.text(1, 1, 8), "\xDA\xC4Help\xC4\xC4");
        // The title is highlighted: colour 7 + 8 = 15 on background 1 gives 0x1F.
        EXPECT_EQ(rig.attr(1, 3), 0x1F);
        EXPECT_EQ(rig.ch(24, 80), 179);
        EXPECT_EQ(rig.text(25, 26, 28), "Press <SPACEBAR> to Continue");
        for (int r = 2; r <= 24; ++r) {
            // Page line k stands in row k + 1, below the top frame.
            int k = r - 1;
            std::string want = k <= c.shown ? "line " + std::to_string(k) : "";
            std::string got = rig.text(r, 5, 75);
            got.erase(got.find_last_not_of(' ') + 1);
            EXPECT_EQ(got, want) << "row " << r;
            EXPECT_EQ(rig.text(r, 1, 4), "\xB3   ");
        }
    }
}

TEST_F(HelpPage, LongLinesStopAtTheFrameAndTabsExpand) {
    keys.text("x");
    ui.help_page({std::string(100, '='), "a\tb\r"}, "Press Any Key to Continue");
    // Text runs from column 5 to 79. Of the 100 characters 75 fit, and column 80 keeps its frame.
    EXPECT_EQ(text(2, 5, 76), std::string(75, '=') + "\xB3");
    // Tab stops lie every eight places from the start of the text, not of the screen: "b" comes
    // eight columns after "a". The trailing carriage return leaves no mark.
    EXPECT_EQ(text(3, 5, 10), "a       b ");
    EXPECT_EQ(text(25, 28, 25), "Press Any Key to Continue");
}

}  // namespace
}  // namespace zq::ui
