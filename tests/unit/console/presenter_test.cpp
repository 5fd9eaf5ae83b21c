/*
 * Draws text memory through the presenter onto a simulated terminal and checks that the terminal
 * shows what the memory holds. The presenter turns each frame into bytes, VtScreen carries them
 * out, and the number of bytes tells how much was sent. Both keep their state between frames, so
 * tests show several frames on one Screen: a wrong idea of what is already on the terminal, or of
 * where its cursor is, then turns up as a wrong cell.
 */
#include "platform/console/presenter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "vt_screen.h"

namespace zq::platform {
namespace {

using e2e::CellView;
using e2e::VtScreen;

// What a cell must look like on the terminal in the colour styles.
void expect_colour_cell(const CellView& v, Cell c, const PresenterStyle& style, bool phase) {
    // The attribute holds the foreground in bits 0 to 3, the background in bits 4 to 6 and
    // blinking in bit 7. 0x9E is foreground 14 on background 1, blinking.
    const int fg = c.attr & 15;
    int bg = (c.attr >> 4) & 7;
    const bool blink = c.attr & 0x80;
    uint8_t ch = c.ch == 0 || c.ch == 0xFF ? ' ' : c.ch;
    // In the off phase the character gives way to a blank, while its background stays.
    if (blink && style.blink == BlinkMode::program && !phase) ch = ' ';
    // Here bit 7 is a fourth background bit and not a blink: 0x9E gets background 9.
    if (blink && style.blink == BlinkMode::bright_background) bg += 8;
    EXPECT_EQ(v.cp437, ch);
    EXPECT_EQ(v.bg, bg);
    if (ch == ' ') return;  // of a blank only the background shows
    if (style.colors == ColorMode::bold_bright) {
        // The terminal gets eight colours and bold for the upper half, so 14 is seen as colour 6
        // with bold.
        EXPECT_EQ(v.fg, fg & 7);
        EXPECT_EQ(v.bold, (fg & 8) != 0);
    } else {
        EXPECT_EQ(v.fg, fg);
        EXPECT_FALSE(v.bold);
    }
    // Only the terminal style hands blinking over to the terminal; in the other two the flag must
    // stay off even for a blinking attribute.
    EXPECT_EQ(v.blink, blink && style.blink == BlinkMode::terminal);
    EXPECT_FALSE(v.reverse);
}

// A presenter joined to the terminal it writes to. The terminal may be larger than the PC screen.
class Screen {
  public:
    explicit Screen(PresenterStyle style, int rows = kRows, int cols = kCols)
        : presenter(style), vt(rows, cols) {}

    // Sends one frame and returns its size in bytes, which the tests use to measure traffic. With
    // phase false, blinking text is in its hidden half.
    size_t show(const TextMemory& mem, bool phase = true) {
        std::string out;
        presenter.frame(mem, phase, out);
        vt.feed(out);
        return out.size();
    }

    Presenter presenter;
    VtScreen vt;
};

// A menu screen as the programs draw it: a frame, a title, menu lines, a clock, a
// status line.
TextMemory menu_screen() {
    TextMemory mem;
    const uint8_t normal = make_attr(7, 1);
    mem.clear(normal);
    // 1 + 78 + 1 characters fill the 80 columns exactly.
    mem.put(1, 1, "\xDA" + std::string(78, '\xC4') + "\xBF", normal);
    for (int r = 2; r < 25; ++r) {
        mem.put(r, 1, "\xB3", normal);
        mem.put(r, 80, "\xB3", normal);
    }
    // Drawn after the side bars, because its ends replace the bars that the loop put in row 3.
    mem.put(3, 1, "\xC6" + std::string(78, '\xCD') + "\xB5", normal);
    mem.put(2, 30, " QUOR+ Access Program ", make_attr(1, 7));
    mem.put(4, 4, "Date: 01-02-91", normal);
    mem.put(4, 62, "Time: 12:00:00", normal);
    for (int i = 0; i < 10; ++i) {
        mem.put(7 + i, 20, "[" + std::string(1, static_cast<char>('A' + i)) + "] Menu item",
                make_attr(15, 1));
    }
    // The only blinking text on this screen; the program blinking test depends on that and on its
    // place at row 25, column 2.
    mem.put(25, 2, "Select an item  <\x11\xC4\xD9>", make_attr(14, 1, true));
    return mem;
}

TEST(Presenter, FramesReproduceTheTextMemoryInEveryColourStyle) {
    struct Case {
        PresenterStyle style;
        int rows = kRows;
        int cols = kCols;
    };
    const Case cases[] = {
        {{ColorMode::ansi16, BlinkMode::terminal}},
        {{ColorMode::ansi16, BlinkMode::program}},
        {{ColorMode::ansi16, BlinkMode::bright_background}},
        {{ColorMode::bold_bright, BlinkMode::terminal}},
        // A larger window: the cursor does not wrap from column 80 to the next row.
        {{ColorMode::ansi16, BlinkMode::terminal}, 30, 100},
    };
    // Includes 0x00 and 0xFF, which must show as blanks, and bytes whose glyphs take several bytes
    // in UTF-8.
    const uint8_t chars[] = {' ', 'A', 'z', '0', 0xC4, 0xB3, 0xDB, 0xFE, 0x11, 0x00, 0xFF, 0x82};
    for (const auto& c : cases) {
        const PresenterStyle& style = c.style;
        SCOPED_TRACE(testing::Message()
                     << "colours " << static_cast<int>(style.colors) << " blink "
                     << static_cast<int>(style.blink) << " size " << c.rows << "x" << c.cols);
        // Seeded anew for each case, so that every style and size gets the same changes.
        std::mt19937 rng(7);
        Screen s(style, c.rows, c.cols);
        TextMemory mem = menu_screen();
        for (int step = 0; step < 40; ++step) {
            const bool phase = step % 3 != 0;
            // Steps 12, 25 and 38 repaint the whole memory in one attribute.
            if (step % 13 == 12) mem.clear(static_cast<uint8_t>(rng()));
            // Every fifth step makes 300 changes and the others 1 to 12, so both large redraws and
            // small updates with cursor moves between them are tried.
            const int changes = step % 5 == 0 ? 300 : 1 + static_cast<int>(rng() % 12);
            for (int i = 0; i < changes; ++i) {
                const int row = 1 + static_cast<int>(rng() % kRows);
                const int col = 1 + static_cast<int>(rng() % kCols);
                mem.set(row, col,
                        Cell{chars[rng() % std::size(chars)], static_cast<uint8_t>(rng())});
            }
            mem.cursor_visible = step % 4 == 1;
            mem.cursor_row = 1 + static_cast<int>(rng() % kRows);
            mem.cursor_col = 1 + static_cast<int>(rng() % kCols);
            s.show(mem, phase);
            for (int row = 1; row <= kRows; ++row) {
                for (int col = 1; col <= kCols; ++col) {
                    SCOPED_TRACE(testing::Message()
                                 << "step " << step << " at " << row << "," << col);
                    expect_colour_cell(s.vt.cell(row, col), mem.at(row, col), style, phase);
                    // One wrong cell is often followed by many more, so the test ends at the
                    // first.
                    if (HasFailure()) return;
                }
            }
            EXPECT_EQ(s.vt.cursor_visible(), mem.cursor_visible);
            // Where a hidden cursor stands doesn't matter, so its place is checked only when it
            // shows.
            if (mem.cursor_visible) {
                EXPECT_EQ(s.vt.cursor_row(), mem.cursor_row);
                EXPECT_EQ(s.vt.cursor_col(), mem.cursor_col);
            }
        }
    }
}

TEST(Presenter, NoGuessAboutTheCursorAfterTheLastColumn) {
    // Writing column 80 leaves the cursor waiting to wrap on an 80-column terminal and
    // beyond the screen on a wider one; the next move on that row must not count from it.
    for (int cols : {80, 100}) {
        SCOPED_TRACE(cols);
        Screen s({ColorMode::ansi16, BlinkMode::terminal}, kRows, cols);
        TextMemory mem;
        // Shows the empty screen first, so that the frames below send just their changes.
        s.show(mem);
        // After the E the cursor is at column 80 on the narrow terminal but at 81 on the wide one.
        // One relative move left can't reach column 70 on both.
        mem.put(5, 80, "E", 0x07);
        mem.cursor_visible = true;
        mem.cursor_row = 5;
        mem.cursor_col = 70;
        s.show(mem);
        EXPECT_EQ(s.vt.cursor_col(), 70);
        mem.put(5, 80, "F", 0x07);
        // G directly follows F in reading order, but only the narrow terminal would wrap to it by
        // itself.
        mem.put(6, 1, "G", 0x07);
        mem.cursor_visible = false;
        s.show(mem);
        // "HI" fills columns 79 and 80, which leaves the cursor in the same doubtful place before
        // J is drawn further left in that row.
        mem.put(6, 79, "HI", 0x07);
        s.show(mem);
        mem.put(6, 50, "J", 0x07);
        s.show(mem);
        for (int row : {5, 6}) EXPECT_EQ(s.vt.row_cp437(row).substr(0, 80), mem.row_text(row));
    }
}

TEST(Presenter, MonochromeUsesBoldReverseAndUnderline) {
    struct Case {
        const char* what;
        uint8_t attr;
        bool bold, reverse, underline, blink;
        uint8_t shown;
    };
    // Background colours other than white are lost: white on blue looks like white on black.
    // Foreground 1 is underlined on black, but on white it is reversed instead.
    const Case cases[] = {
        {"white on black", make_attr(7, 0), false, false, false, false, 'X'},
        {"bright white on black", make_attr(15, 0), true, false, false, false, 'X'},
        {"black on white", make_attr(0, 7), false, true, false, false, 'X'},
        {"inverse of white on blue", make_attr(1, 7), false, true, false, false, 'X'},
        {"white on blue", make_attr(7, 1), false, false, false, false, 'X'},
        {"blue on black", make_attr(1, 0), false, false, true, false, 'X'},
        {"blinking bright white", make_attr(15, 1, true), true, false, false, true, 'X'},
        {"black on black shows nothing", make_attr(0, 0), false, false, false, false, ' '},
    };
    Screen s({ColorMode::mono, BlinkMode::terminal});
    TextMemory mem;
    for (size_t i = 0; i < std::size(cases); ++i) {
        mem.set(1, static_cast<int>(i) + 1, Cell{'X', cases[i].attr});
    }
    s.show(mem);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const CellView v = s.vt.cell(1, static_cast<int>(i) + 1);
        EXPECT_EQ(v.cp437, c.shown);
        // -1 is the terminal's own colour: monochrome must not set any.
        EXPECT_EQ(v.fg, -1);
        EXPECT_EQ(v.bg, -1);
        EXPECT_EQ(v.bold, c.bold);
        EXPECT_EQ(v.reverse, c.reverse);
        EXPECT_EQ(v.underline, c.underline);
        if (c.shown != ' ') {
            EXPECT_EQ(v.blink, c.blink);
        }
    }
}

TEST(Presenter, ClockTickSendsOnlyWhatChanged) {
    Screen s({ColorMode::ansi16, BlinkMode::terminal});
    TextMemory mem = menu_screen();
    const size_t full = s.show(mem);
    EXPECT_GT(full, size_t{2000});

    EXPECT_EQ(s.show(mem), size_t{0}) << "nothing changed, nothing sent";

    // The time starts at column 68, so of the eight characters put here only the last, in column
    // 75, differs from the screen.
    mem.put(4, 68, "12:00:01", make_attr(7, 1));
    EXPECT_LE(s.show(mem), size_t{20});  // a move, a colour change, one digit
    mem.put(4, 68, "12:00:02", make_attr(7, 1));
    EXPECT_LE(s.show(mem), size_t{10});  // the colour is set already
    EXPECT_EQ(s.vt.row_cp437(4).substr(61, 14), "Time: 12:00:02");

    // A new day and a new minute: two 8-character texts change at once.
    mem.put(4, 10, "02-03-92", make_attr(7, 1));
    mem.put(4, 68, "13:59:59", make_attr(7, 1));
    // Columns 18 to 67 between the two texts are unchanged. Sending those 50 cells again would
    // break the limit of 40 bytes, so the presenter has to move across them.
    EXPECT_LE(s.show(mem), size_t{40});
    EXPECT_EQ(s.vt.row_cp437(4).substr(3, 14), "Date: 02-03-92");
    EXPECT_EQ(s.vt.row_cp437(4).substr(61, 14), "Time: 13:59:59");
}

TEST(Presenter, ProgramBlinkingResendsOnlyTheBlinkingCells) {
    Screen s({ColorMode::ansi16, BlinkMode::program});
    TextMemory mem = menu_screen();
    s.show(mem, true);
    EXPECT_TRUE(s.presenter.blinking());
    // The blinking text is 21 cells long, so 60 bytes are enough for blanking it but not for a
    // redraw of the screen.
    const size_t off = s.show(mem, false);
    EXPECT_LT(off, size_t{60});
    EXPECT_EQ(s.vt.cell(25, 2).cp437, ' ');
    EXPECT_EQ(s.vt.cell(25, 2).bg, 1);
    EXPECT_EQ(s.vt.cell(24, 2).cp437, ' ');
    s.show(mem, true);
    EXPECT_EQ(s.vt.row_cp437(25).substr(1, 14), "Select an item");

    // Covers the blinking text with a steady attribute: blinking() has to follow the latest frame
    // and not remember earlier ones.
    mem.put(25, 1, std::string(80, ' '), make_attr(7, 1));
    s.show(mem, true);
    EXPECT_FALSE(s.presenter.blinking());
}

TEST(Presenter, InvalidateRedrawsOverAnythingOnTheTerminal) {
    Screen s({ColorMode::ansi16, BlinkMode::terminal}, 30, 100);
    TextMemory mem = menu_screen();
    s.show(mem);
    // Written past the presenter, which still takes its last frame to be on the screen and would
    // send nothing without invalidate. "more" lies outside the 25 by 80 area, so redrawing the PC
    // cells alone wouldn't remove it.
    s.vt.feed("\x1b[0m\x1b[2J\x1b[5;5Hgarbage\x1b[28;90Hmore");
    s.presenter.invalidate();
    s.show(mem);
    for (int row = 1; row <= kRows; ++row) {
        EXPECT_EQ(s.vt.row_cp437(row).substr(0, kCols), mem.row_text(row)) << "row " << row;
    }
    // Outside the PC screen the terminal is blank in its own colours.
    EXPECT_EQ(s.vt.cell(28, 90).cp437, ' ');
    EXPECT_EQ(s.vt.cell(28, 90).bg, -1);
    EXPECT_EQ(s.vt.cell(10, 95).bg, -1);
}

TEST(Presenter, ColourNumbersFollowThePcOrder) {
    struct Case {
        int pc;
        int fg;
        int bg;
    };
    // The PC has blue as 1 and red as 4, ANSI the other way round, so 1 becomes 34 and 4 becomes
    // 31. Bright colours start at 90: 9 is bright blue, 94. A background is 10 above its
    // foreground.
    const Case cases[] = {{0, 30, 40},  {1, 34, 44},   {2, 32, 42},   {3, 36, 46},
                          {4, 31, 41},  {5, 35, 45},   {6, 33, 43},   {7, 37, 47},
                          {9, 94, 104}, {12, 91, 101}, {14, 93, 103}, {15, 97, 107}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pc);
        EXPECT_EQ(sgr_foreground(c.pc), c.fg);
        EXPECT_EQ(sgr_background(c.pc), c.bg);
    }
}

}  // namespace
}  // namespace zq::platform
