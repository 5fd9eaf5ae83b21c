/*
 * Checks the drawing helpers by reading characters, attributes and the cursor back from text
 * memory. Much of it turns on shared colour state: set_user_colors fixes the normal pair F on B,
 * while color, highlight, blink and inverse set a print pair C on P. The write, centre, status and
 * box helpers use that pair once and then fall back to F on B, so a colour has to be set again
 * before each of them. The expected columns follow from centring formulas that round halves up.
 */
#include <string>
#include <vector>

#include "shared/number.h"
#include "ui_fixture.h"

namespace zq::ui {
namespace {

using testing::UiTest;

class Drawing : public UiTest {};

TEST_F(Drawing, CentredRowAndStatusLineColumns) {
    struct Case {
        int length;
        int row_col;     // centred row: ROUND((81 - length) / 2)
        int status_col;  // status line: ROUND((80 - length) / 2)
    };
    // For length 80 the status formula gives 0, which is raised to column 1; length 79 gives 0.5
    // and rounds to 1 by itself.
    const std::vector<Case> cases = {
        {20, 31, 30},                          // 30.5 -> 31 on a row, 30 on the status line
        {21, 30, 30},                          // 29.5 -> 30 on the status line
        {1, 40, 40},  {79, 1, 1}, {80, 1, 1},  // too long to centre: from column 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        std::string msg(static_cast<size_t>(c.length), 'x');
        msg.front() = '<';
        ui.clear();
        ui.centre(msg, 7);
        EXPECT_EQ(ch(7, c.row_col), '<');
        EXPECT_EQ(text(7, c.row_col, c.length), msg);
        EXPECT_EQ(mem().cursor_row, 7);
        ui.status(msg);
        EXPECT_EQ(ch(25, c.status_col), '<');
        EXPECT_EQ(text(25, c.status_col, c.length), msg);
        // status() parks the hidden cursor in the top left corner, whereas centre() leaves it on
        // the row it wrote.
        EXPECT_EQ(mem().cursor_row, 1);
        EXPECT_EQ(mem().cursor_col, 1);
        EXPECT_FALSE(mem().cursor_visible);
        EXPECT_EQ(ui.message(), msg);
        EXPECT_EQ(ui.message_row(), 25);
    }
}

TEST_F(Drawing, WriteDoesNotMoveTheCursorAndEmptyWritesNothing) {
    ui.locate(9, 9);
    ui.color(15);
    ui.write("", 3, 3);
    EXPECT_EQ(ch(3, 3), ' ');
    ui.write("abc", 3, 78);  // fills the row up to column 80
    EXPECT_EQ(text(3, 78, 3), "abc");
    EXPECT_EQ(mem().cursor_row, 9);
    EXPECT_EQ(mem().cursor_col, 9);
}

TEST_F(Drawing, WritePastColumn80GoesOnInTheNextRow) {
    struct Case {
        const char* name;
        int row, col;
        std::string text;
        int end_row;       // last row to look at, from `row`
        std::string want;  // columns `col`..80 of `row`, then whole rows up to `end_row`
    };
    // The middle case traces as one x in column 80 of row 7, 80 in row 8 and the last one in
    // column 1 of row 9, 82 in all. In the last case the "z" has no cell left and is dropped.
    const std::vector<Case> cases = {
        {"wraps to column 1", 3, 78, "abcde", 4, "abc" + std::string("de") + std::string(78, '.')},
        {"runs over a whole row", 7, 80, std::string(82, 'x'), 9,
         std::string(81, 'x') + "x" + std::string(79, '.')},
        {"stops at the end of the screen", 25, 79, "xyz", 25, "xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::UiRig rig;
        // Dots everywhere make a stray blank or an overrun visible, also in row 1.
        for (int r = 1; r <= 25; ++r) rig.ui.write(std::string(80, '.'), r, 1);
        rig.ui.set_user_colors(2, 1);
        rig.ui.color(14);
        rig.ui.write(c.text, c.row, c.col);
        std::string got = rig.text(c.row, c.col, 80 - c.col + 1);
        for (int r = c.row + 1; r <= c.end_row; ++r) got += rig.text(r, 1, 80);
        EXPECT_EQ(got, c.want);
        // 14 on 1 is 0x1E. A text that stays in its row leaves column 1 with the attribute of the
        // dots, so both sides of the comparison are then false.
        EXPECT_EQ(rig.attr(c.end_row, 1) == 0x1E, c.end_row > c.row);  // the run keeps C/P
        EXPECT_EQ(rig.ch(1, 1), '.');  // nothing comes round to the top
        EXPECT_EQ(rig.ui.print_color(), 2);
    }
}

TEST_F(Drawing, AttributesOfTheHelpersAndTheFallBack) {
    ui.set_user_colors(3, 1);
    struct Case {
        const char* name;
        void (*set)(Ui&);
        uint8_t attr;
    };
    // An attribute is the background times 16 plus the low four bits of the colour, with bit 4 of
    // the colour moved to bit 7. For blink, 3 + 16 = 19 leaves 3, plus 0x10 for background 1 and
    // 0x80 for blinking: 0x93.
    const std::vector<Case> cases = {
        {"normal", [](Ui&) {}, 0x13},
        {"highlight F+8", [](Ui& u) { u.highlight(); }, 0x1B},
        {"blink F+16: bit 4 becomes bit 7", [](Ui& u) { u.blink(); }, 0x93},
        {"inverse", [](Ui& u) { u.inverse(); }, 0x31},
        {"bright white", [](Ui& u) { u.color(15); }, 0x1F},
        {"blinking white 23", [](Ui& u) { u.color(23, 0); }, 0x87},
        {"blinking bright white 31 on 4", [](Ui& u) { u.color(31, 4); }, 0xCF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(ui);
        ui.write("A", 10, 10);
        EXPECT_EQ(attr(10, 10), c.attr);
        ui.write("B", 10, 11);  // C and P are back to F and B
        EXPECT_EQ(attr(10, 11), 0x13);
        // Set again because the write above has already used the colour up.
        c.set(ui);
        ui.centre("C", 11);
        EXPECT_EQ(attr(11, 40), c.attr);
        c.set(ui);
        ui.status("D");
        EXPECT_EQ(attr(25, 40), c.attr);
        EXPECT_EQ(attr(25, 1), 0x13);  // the blanks before the text are plain
    }
    EXPECT_EQ(Ui::attr_of(7, 0), 0x07);
}

TEST_F(Drawing, StatusMessageReplacesALongerOne) {
    const std::string rule(78, static_cast<char>(196));
    struct Case {
        void (*draw)(Ui&, const std::string&);
        std::string row;  // row 25 afterwards
    };
    const std::vector<Case> cases = {
        // 78 blanks from column 1; columns 79 and 80 are left alone.
        {[](Ui& u, const std::string& t) { u.status(t); },
         std::string(38, ' ') + "OK" + std::string(38, ' ') + "##"},
        // a rule over columns 2-79; column 1 and 80 are left alone.
        {[](Ui& u, const std::string& t) { u.status_rule(t); },
         "#" + rule.substr(0, 37) + "OK" + rule.substr(0, 39) + "#"},
    };
    for (const Case& c : cases) {
        // The marks show which columns a status call leaves alone, and are renewed for each case.
        ui.write(std::string(80, '#'), 25, 1);
        c.draw(ui, "<SPACEBAR> to Continue  or   <Esc> to END");
        c.draw(ui, "OK");  // column ROUND(78 / 2) = 39
        EXPECT_EQ(text(25, 1, 80), c.row);
    }
}

TEST_F(Drawing, TitleBoxSpansTheTitle) {
    struct Case {
        std::string title;
        bool launcher;
        int left, right;
    };
    // The left edge is 38 - h; the right edge is 43 + h, or 42 + h for the launcher. So two titles
    // of equal length differ only at the right: with h = 10 the box ends at 53 or at 52.
    const std::vector<Case> cases = {
        {"TYPE OF DATA/ANALYSIS", true, 27, 53},  // h = ROUND(10.5) = 11
        {"QUOR+ Access Program", false, 28, 53},  // h = 10
        {"QUOR+ Access Program", true, 28, 52},
        {"Hello", false, 35, 46},  // h = ROUND(2.5) = 3
    };
    ui.set_user_colors(2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ui.style().launcher_box = c.launcher;
        // Must be gone afterwards: title_box clears the screen before it draws.
        ui.write("left over", 10, 10);
        ui.title_box(c.title);
        EXPECT_EQ(row(10), "");
        EXPECT_EQ(ch(1, c.left), 201);
        EXPECT_EQ(ch(1, c.right), 187);
        EXPECT_EQ(ch(3, c.left), 200);
        EXPECT_EQ(ch(3, c.right), 188);
        EXPECT_EQ(ch(2, c.left), 186);
        EXPECT_EQ(ch(2, c.right), 186);
        EXPECT_EQ(ch(1, c.left + 1), 205);
        EXPECT_EQ(ch(1, c.left - 1), ' ');
        EXPECT_EQ(ch(1, c.right + 1), ' ');
        int col = static_cast<int>(num::round((81.0 - c.title.size()) / 2));
        EXPECT_EQ(text(2, col, static_cast<int>(c.title.size())), c.title);
        EXPECT_EQ(attr(2, col), 0x0A);     // F + 8
        EXPECT_EQ(attr(1, c.left), 0x02);  // the box itself in F on B
    }
    // A colour set beforehand reaches only the title. The box stays in F on B, and without such a
    // colour the title is F + 8.
    ui.color(15);
    ui.title_box("Hello");
    EXPECT_EQ(attr(2, 38), 0x0F);
    EXPECT_EQ(attr(1, 35), 0x02);
}

TEST_F(Drawing, TitleBarIsInverse) {
    ui.set_user_colors(7, 1);
    ui.write("old", 1, 1);
    ui.clear_title(" PORTFOLIO ");
    // The title has 11 characters and starts at column 35. Its trailing blank is missing here
    // because row() trims it.
    EXPECT_EQ(row(1), std::string(34, ' ') + " PORTFOLIO");
    // Inverse swaps the pair: 1 on 7 gives 0x71, while the blanks beside the title stay 7 on 1,
    // 0x17.
    EXPECT_EQ(attr(1, 35), 0x71);
    EXPECT_EQ(attr(1, 34), 0x17);
}

TEST_F(Drawing, MenuFrameAndBoxes) {
    const char h = static_cast<char>(196), hh = static_cast<char>(205);
    ui.menu_frame();
    EXPECT_EQ(text(1, 1, 80), "\xDA" + std::string(78, h) + "\xBF");
    EXPECT_EQ(text(3, 1, 80), "\xC6" + std::string(78, hh) + "\xB5");
    EXPECT_EQ(text(5, 1, 80), "\xC3" + std::string(78, h) + "\xB4");
    EXPECT_EQ(text(25, 1, 80), "\xC0" + std::string(78, h) + "\xD9");
    for (int r : {2, 4, 6, 24}) {
        EXPECT_EQ(ch(r, 1), 179);
        EXPECT_EQ(ch(r, 80), 179);
        EXPECT_EQ(ch(r, 2), ' ');
    }
    ui.clear();
    ui.highlight();
    ui.box_double(7, 20, 17, 60);  // the whole box takes the colour set before it
    // Columns 20 to 60 are 41 cells, two corners and 39 between them.
    EXPECT_EQ(text(7, 20, 41), "\xC9" + std::string(39, hh) + "\xBB");
    EXPECT_EQ(text(17, 20, 41), "\xC8" + std::string(39, hh) + "\xBC");
    EXPECT_EQ(ch(12, 20), 186);
    EXPECT_EQ(ch(12, 60), 186);
    EXPECT_EQ(attr(17, 60), 0x0F);
    // The highlight lasts for every part of the box but not beyond it; this write is back to 7 on
    // 0.
    ui.write("x", 1, 1);
    EXPECT_EQ(attr(1, 1), 0x07);
}

TEST_F(Drawing, ClearRowKeepsColumn80) {
    ui.write(std::string(80, '#'), 23, 1);
    ui.clear_row(23);
    EXPECT_EQ(text(23, 1, 80), std::string(79, ' ') + "#");
    // Clearing also puts the cursor on that row.
    EXPECT_EQ(mem().cursor_row, 23);
}

TEST_F(Drawing, WorkingBlinksInTheProgramsColour) {
    struct Case {
        int working_color;
        uint8_t attr;
    };
    // Launcher: F + 16 (F = 6 -> 0x86 on black); data manager: 23, blinking white.
    for (const Case& c : std::vector<Case>{{-1, 0x86}, {23, 0x87}}) {
        ui.set_user_colors(6, 0);
        ui.style().working_color = c.working_color;
        ui.working();
        EXPECT_EQ(text(25, 37, 7), "working");
        EXPECT_EQ(attr(25, 37), c.attr);
        ui.working_rule();
        EXPECT_EQ(text(25, 36, 9), " working ");
        EXPECT_EQ(attr(25, 36), c.attr);
        EXPECT_EQ(ch(25, 2), 196);
        // Only the word blinks; the rule around it keeps the plain colour.
        EXPECT_EQ(attr(25, 2), 0x06);
    }
}

TEST_F(Drawing, PrintUsesThePrintColourAndKeepsRow25) {
    ui.set_user_colors(2, 0);
    ui.status("bottom");
    ui.locate(24, 1);
    ui.color(15);
    ui.print("first");
    // From row 24 the new line scrolls the rows above 25 only: "first" moves up to row 23 and the
    // status message stays.
    ui.newline();
    ui.print("second");
    EXPECT_EQ(row(23), "first");
    EXPECT_EQ(row(24), "second");
    // Unlike write(), print() does not use the colour up: it was set once, before "first", and
    // still holds for "second".
    EXPECT_EQ(attr(24, 1), 0x0F);
    EXPECT_EQ(text(25, 37, 6), "bottom");
}

TEST(Upper, FoldsAsTheSuiteDoes) {
    struct Case {
        std::string in, out;
    };
    // Codes from 97 to 126 drop by 32, not just the letters: "{" is 123 and becomes 91, "[". Codes
    // above 127 stay as they are.
    const std::vector<Case> cases = {
        {"abc xyz", "ABC XYZ"},
        {"{|}~", "[\\]^"},
        {"A1-b.", "A1-B."},
        {"`@", "`@"},              // 96 and below stay
        {"\x82\x9A", "\x82\x9A"},  // code page 437 letters are not shifted into others
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(upper(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zq::ui
