/*
 * Each frame compares the text memory with two records: last_cells_ lets whole rows be skipped,
 * and shown_ tells which glyphs of the remaining rows really look different. Changed cells go
 * through render, which turns a PC attribute into a pen, and then through put, which moves the
 * cursor, sets the pen and writes the character. The cursor position and pen fields mirror the
 * terminal's own state, so other output to the terminal makes them wrong until invalidate is
 * called.
 */
#include "platform/console/presenter.h"

#include <algorithm>

#include "platform/console/cp437.h"

namespace zq::platform {

namespace {

// The PC numbers colours blue-green-red (1 blue, 4 red), ANSI red-green-blue.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Rough brightness of the eight PC colours, for the monochrome mapping.
constexpr int kLuma[8] = {0, 19, 100, 119, 51, 70, 101, 170};

// Digits are gathered lowest first and written out backwards; the do loop makes 0 come out as one
// digit. n must not be negative.
void append_int(std::string& out, int n) {
    char buf[12];
    int len = 0;
    do {
        buf[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0) out.push_back(buf[--len]);
}

// "ESC [ n X", with n left out when it is 1.
std::string csi(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) append_int(s, n);
    s.push_back(final);
    return s;
}

std::string cup(int row, int col) {
    std::string s = "\x1b[";
    // A missing parameter counts as 1, so the top left corner is just ESC [ H and row 5, column 1
    // is ESC [ 5 H. A column other than 1 still writes the row first.
    if (row != 1 || col != 1) append_int(s, row);
    if (col != 1) {
        s.push_back(';');
        append_int(s, col);
    }
    s.push_back('H');
    return s;
}

bool blank(uint8_t ch) {
    return ch == ' ' || ch == 0 || ch == 0xFF;
}

void append_params(std::string& out, const Pen& p) {
    auto add = [&out](int n) {
        // Every parameter gets a leading semicolon, so the caller must already have written one,
        // as set_pen does with its 0.
        out.push_back(';');
        append_int(out, n);
    };
    if (p.bold) add(1);
    if (p.underline) add(4);
    if (p.blink) add(5);
    if (p.reverse) add(7);
    if (p.fg >= 0) add(sgr_foreground(p.fg));
    if (p.bg >= 0) add(sgr_background(p.bg));
}

}  // namespace

int sgr_foreground(int pc_color) {
    // The low three bits pick the hue and bit 3 the bright range: colour 12 is 8 + 4, 4 maps to 1,
    // and the result is 91.
    const int base = kPcToAnsi[pc_color & 7];
    return (pc_color & 8) ? 90 + base : 30 + base;
}

int sgr_background(int pc_color) {
    const int base = kPcToAnsi[pc_color & 7];
    return (pc_color & 8) ? 100 + base : 40 + base;
}

bool looks_same(const Glyph& a, const Glyph& b) {
    if (a.ch != b.ch) return false;
    if (a.pen == b.pen) return true;
    // Of a plain blank only the background shows.
    return a.ch == ' ' && !a.pen.reverse && !b.pen.reverse && !a.pen.underline &&
           !b.pen.underline && a.pen.bg == b.pen.bg;
}

Glyph Presenter::render(Cell cell, bool blink_visible) const {
    // The attribute holds the foreground in bits 0-3, the background in bits 4-6 and blink in bit
    // 7: 0x1E is foreground 14 on background 1.
    const int fg = cell.attr & 15;
    const int bg = (cell.attr >> 4) & 7;
    const bool blink = cell.attr & 0x80;
    Glyph g;
    g.ch = blank(cell.ch) ? ' ' : cell.ch;
    Pen& p = g.pen;
    if (style_.colors == ColorMode::mono) {
        p.bold = fg & 8;
        // Without colours only the contrast can be kept: attribute 0x70 has a background of 170
        // over a foreground of 0, so it is shown reversed.
        p.reverse = kLuma[bg] > kLuma[fg & 7];
        // The monochrome adapter underlines "blue on black".
        p.underline = (fg & 7) == 1 && bg == 0;
        if ((fg & 7) == bg) g.ch = ' ';  // foreground as background: nothing shows
    } else {
        p.fg = static_cast<int8_t>(style_.colors == ColorMode::bold_bright ? (fg & 7) : fg);
        p.bold = style_.colors == ColorMode::bold_bright && (fg & 8);
        p.bg = static_cast<int8_t>(bg);
    }
    if (blink) {
        switch (style_.blink) {
            case BlinkMode::terminal:
                p.blink = true;
                break;
            case BlinkMode::program:
                if (!blink_visible) g.ch = ' ';
                break;
            case BlinkMode::bright_background:
                if (style_.colors == ColorMode::mono) {
                    p.bold = true;
                } else {
                    // Moves the background to 8-15, which sgr_background writes as 100-107.
                    p.bg = static_cast<int8_t>(bg + 8);
                }
                break;
        }
    }
    if (g.ch == ' ' && !p.reverse && !p.underline) {
        // Nothing of the foreground shows: keep whatever pen is set.
        p.blink = false;
    }
    return g;
}

void Presenter::move_to(int row, int col, std::string& out) {
    if (cur_row_ == row && cur_col_ == col) return;
    // The absolute move works from anywhere, so it is the fallback; a relative one replaces it
    // only when strictly shorter. One column right from row 5, column 10 takes three bytes as ESC
    // [ C against seven for ESC [ 5 ; 11 H.
    std::string best = cup(row, col);
    auto consider = [&best](std::string s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    if (cur_row_ != 0) {
        if (row == cur_row_) {
            if (col > cur_col_) {
                consider(csi(col - cur_col_, 'C'));
            } else {
                consider(csi(cur_col_ - col, 'D'));
                consider(col == 1 ? std::string("\r") : "\r" + csi(col - 1, 'C'));
            }
        } else if (col == cur_col_) {
            consider(row > cur_row_ ? csi(row - cur_row_, 'B') : csi(cur_row_ - row, 'A'));
        }
        // A line feed moves straight down: output processing is off in raw mode.
        if (col == 1 && row == cur_row_ + 1) consider("\r\n");
    }
    out += best;
    cur_row_ = row;
    cur_col_ = col;
}

void Presenter::set_pen(const Pen& to, std::string& out) {
    if (pen_known_ && pen_ == to) return;
    std::string full = "\x1b[0";
    append_params(full, to);
    full.push_back('m');
    // Sending only the differences needs a known starting pen. Dropping bold from colour 7 on 1
    // costs five bytes as ESC [ 22 m, while the full form ESC [ 0 ; 37 ; 44 m costs ten.
    if (pen_known_) {
        std::string part = "\x1b[";
        auto add = [&part](int n) {
            if (part.size() > 2) part.push_back(';');
            append_int(part, n);
        };
        if (pen_.bold != to.bold) add(to.bold ? 1 : 22);
        if (pen_.underline != to.underline) add(to.underline ? 4 : 24);
        if (pen_.blink != to.blink) add(to.blink ? 5 : 25);
        if (pen_.reverse != to.reverse) add(to.reverse ? 7 : 27);
        if (pen_.fg != to.fg) add(to.fg < 0 ? 39 : sgr_foreground(to.fg));
        if (pen_.bg != to.bg) add(to.bg < 0 ? 49 : sgr_background(to.bg));
        part.push_back('m');
        if (part.size() < full.size()) full = std::move(part);
    }
    out += full;
    pen_ = to;
    pen_known_ = true;
}

void Presenter::put(int row, int col, const Glyph& g, std::string& out) {
    move_to(row, col, out);
    set_pen(g.pen, out);
    out += cp437_utf8(g.ch);
    shown_[static_cast<size_t>((row - 1) * kCols + col - 1)] = Glyph{g.ch, pen_};
    // After the last column the cursor waits to wrap (or stands beyond the screen on
    // a wider terminal): its place is not known for sure.
    if (col == kCols) {
        // Row 0 matches no real row, so the next move_to has to send an absolute position.
        cur_row_ = 0;
    } else {
        cur_col_ = col + 1;
    }
}

void Presenter::frame(const TextMemory& mem, bool blink_visible, std::string& out) {
    const bool redraw = !valid_;
    if (redraw) {
        // The attributes are reset before the clear, because many terminals erase with the current
        // background colour.
        out += "\x1b[0m\x1b[H\x1b[2J";
        pen_ = Pen{};
        pen_known_ = true;
        cur_row_ = 1;
        cur_col_ = 1;
        // The cleared screen: blanks in the default colours.
        shown_.fill(Glyph{});
        cursor_shown_ = -1;
        valid_ = true;
    }
    const bool program_blink = style_.blink == BlinkMode::program;
    // Must be worked out before last_phase_ is overwritten.
    const bool same_phase = blink_visible == last_phase_;
    last_phase_ = blink_visible;
    blinking_ = false;
    std::array<Glyph, kCols> want;
    for (int row = 1; row <= kRows; ++row) {
        Cell* last = &last_cells_[static_cast<size_t>((row - 1) * kCols)];
        bool same = !redraw;
        bool blinks = false;
        for (int col = 1; col <= kCols; ++col) {
            const Cell cell = mem.at(row, col);
            if (!(cell == last[col - 1])) {
                same = false;
                // The scan goes on after the first difference, since render below reads the whole
                // row from this copy.
                last[col - 1] = cell;
            }
            if ((cell.attr & 0x80) && !blank(cell.ch)) blinks = true;
        }
        // Gathered before the skip below, so blinking() also counts rows that send nothing.
        blinking_ = blinking_ || (blinks && program_blink);
        // A row as it was shows as it was, unless its blinking cells change phase.
        if (same && (same_phase || !(blinks && program_blink))) continue;
        for (int col = 1; col <= kCols; ++col) {
            want[static_cast<size_t>(col - 1)] = render(last[col - 1], blink_visible);
        }
        const Glyph* seen = &shown_[static_cast<size_t>((row - 1) * kCols)];
        for (int col = 1; col <= kCols; ++col) {
            const Glyph& g = want[static_cast<size_t>(col - 1)];
            if (looks_same(seen[col - 1], g)) continue;
            // A short run of unchanged cells between is cheaper to write again than
            // to jump over, when the pen already suits them.
            if (cur_row_ == row && cur_col_ < col && col - cur_col_ <= 3) {
                bool rewrite = true;
                for (int k = cur_col_; k < col && rewrite; ++k) {
                    const Glyph& mid = want[static_cast<size_t>(k - 1)];
                    // Bytes from 0x80 up take more than one byte in UTF-8, which would lose the
                    // gain.
                    rewrite = mid.ch < 0x80 && looks_same(Glyph{mid.ch, pen_}, mid);
                }
                if (rewrite) {
                    for (int k = cur_col_; k < col; ++k) {
                        put(row, k, Glyph{want[static_cast<size_t>(k - 1)].ch, pen_}, out);
                    }
                }
            }
            // A blank keeps the pen's foreground when only its background shows.
            Glyph keep_pen{' ', Pen{pen_.fg, g.pen.bg, pen_.bold, pen_.blink, false, false}};
            put(row, col, g.ch == ' ' && looks_same(keep_pen, g) ? keep_pen : g, out);
        }
    }
    // A position outside the screen is pulled to the nearest edge, which also keeps row 0 free to
    // mean unknown.
    const int crow = std::clamp(mem.cursor_row, 1, kRows);
    const int ccol = std::clamp(mem.cursor_col, 1, kCols);
    if (mem.cursor_visible) {
        move_to(crow, ccol, out);
        if (cursor_shown_ != 1) out += "\x1b[?25h";
        cursor_shown_ = 1;
    } else {
        // A hidden cursor is left wherever the last write put it, which saves the move.
        if (cursor_shown_ != 0) out += "\x1b[?25l";
        cursor_shown_ = 0;
    }
}

}  // namespace zq::platform
