// The screen and prompt toolkit every program draws and asks with: direct writes in the
// print colour, centred rows, the status line, title bars and boxes, frames, the four key
// waits, yes/no, line entry, the simple line editor, the path editor, the pause-or-stop
// check, help pages, the short tone and the beep. Texts are code page 437 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "platform/dos/clock.h"

namespace zq::ui {

// Code page 437 characters the screens use.
namespace glyph {
constexpr char kBlock = static_cast<char>(254);
constexpr char kH = static_cast<char>(196);
constexpr char kV = static_cast<char>(179);
constexpr char kHH = static_cast<char>(205);
constexpr char kVV = static_cast<char>(186);
// Single-line corners and tees.
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);
constexpr char kTeeLeft = static_cast<char>(195);
constexpr char kTeeRight = static_cast<char>(180);
// Double-line corners, and the tees of a double rule between single sides.
constexpr char kTopLeft2 = static_cast<char>(201);
constexpr char kTopRight2 = static_cast<char>(187);
constexpr char kBottomLeft2 = static_cast<char>(200);
constexpr char kBottomRight2 = static_cast<char>(188);
constexpr char kTeeLeft2 = static_cast<char>(198);
constexpr char kTeeRight2 = static_cast<char>(181);
// The Enter-key glyph shown inside angle brackets: 17 196 217.
inline const std::string kEnterKey = "\x11\xC4\xD9";
}  // namespace glyph

// What a key wait returns.
struct KeyResult {
    std::string text;  // one character, or "\0" + scan code; folded where the wait folds
    int code = 0;      // code of the last character (scan code for an extended key)
    int length = 0;    // 1, or 2 for an extended key
    int raw_code = 0;  // the code before folding
    double value = 0;  // the number the key text reads as, 0 for a non-digit

    bool is(char c) const { return length == 1 && code == static_cast<unsigned char>(c); }
    // Looks at the text, so it also holds after a key with echo (whose code is 0 for an
    // extended key).
    bool is_ext(int scan_code) const {
        return text.size() == 2 && text[0] == '\0' &&
               static_cast<unsigned char>(text[1]) == scan_code;
    }
};

// What a line entry or editor returns.
struct LineResult {
    std::string text;
    int length = 0;
    double value = 0;   // leading number, 0 when none
    int end_code = 13;  // path editor: 13 Enter or 27 Esc
};

// What differs between the programs' copies of the helpers.
struct Style {
    std::string program_title;  // "QUOR+ Access Program" in the data manager
    std::string continue_text = "Press <SPACEBAR> to Continue";  // help pages
    int working_color = -1;     // -1: foreground + 16 (launcher); the data manager uses 23
    bool launcher_box = false;  // the launcher's title box ends at column 42 + h
};

class Ui {
  public:
    Ui(platform::Console& console, const platform::Clock& clock, Style style = {});

    platform::Console& console() { return con_; }
    platform::TextMemory& mem() { return con_.mem(); }
    const platform::Clock& clock() const { return clock_; }
    const Style& style() const { return style_; }
    Style& style() { return style_; }

    // User colours F (foreground) and B (background), 0-7.
    void set_user_colors(int fg, int bg);
    int fg() const { return fg_; }
    int bg() const { return bg_; }
    // Print colour of the next direct write only; afterwards C and P fall back to F and B.
    // Printing at the cursor uses it too but leaves it set (as PRINT under COLOR does).
    void color(int c, int p);
    void color(int c) { color(c, bg_); }
    void highlight() { color(fg_ + 8); }
    void blink() { color(fg_ + 16); }
    void inverse() { color(bg_, fg_); }
    void reset_color();
    int print_color() const { return c_; }
    int print_background() const { return p_; }
    // (C AND 15) + (C AND 16) x 8 + P x 16
    static uint8_t attr_of(int c, int p);
    uint8_t normal_attr() const { return attr_of(fg_, bg_); }

    // Direct write at row/column in C/P; the cursor does not move; an empty text writes
    // nothing.
    void write(std::string_view text, int row, int col);
    // Direct write at ROUND((81 - length) / 2); the cursor moves to that row.
    void centre(std::string_view text, int row);
    void title_bar(std::string_view text, int row);
    void clear();  // the whole screen in F on B, cursor home
    void clear_title(std::string_view text);
    // Clears the screen, a double box over rows 1-3, the text centred on row 2 in F + 8,
    // or in the print colour when one was set just before.
    void title_box(std::string_view text);
    void program_title_box() { title_box(style_.program_title); }
    void menu_frame();
    // Boxes in the print colour (F on B unless one was set).
    void box_single(int top, int left, int bottom, int right);
    void box_double(int top, int left, int bottom, int right);
    void clear_row(int row);
    // Row 25: 78 blanks, then the text centred on 80 columns in C/P; cursor to 1,1 hidden.
    void status(std::string_view text);
    // Row 25: a rule of 78 from column 2, then the text centred as on the status line.
    void status_rule(std::string_view text);
    void working();
    void working_rule();
    // The text and row the status-line and centring helpers printed last.
    const std::string& message() const { return message_; }
    int message_row() const { return message_row_; }

    // The cursor and printing at it (listings): in C/P, F on B unless a colour was set.
    void locate(int row, int col);
    void show_cursor(bool visible);
    void print(std::string_view text);  // no line end
    void newline();

    // Key waits (variants a-d).
    KeyResult key_echo();   // a: no flush, echo at the cursor, then fold
    KeyResult key_tone();   // b: flush, short tone, wait, fold
    KeyResult key_wait();   // b without the tone
    KeyResult key_clock();  // c: flush; "Date: " at 4,4 and "Time: " at 4,62 run meanwhile
    KeyResult key_raw();    // d: flush, wait; no fold, no echo
    // Only the waiting part of b: no flush, no tone; folded (scrolling lists).
    KeyResult key_next();
    // Looks for a key for up to timeout_ms without flushing; folded. Empty when none came.
    std::optional<KeyResult> key_within(int timeout_ms);
    const KeyResult& last_key() const { return last_key_; }

    // Yes/no: flush, short tone, key wait; only "Y" (or "y") is yes.
    bool yes_no(std::string_view status_prompt);
    bool yes_no_at(std::string_view prompt, int row, int col);

    LineResult line_entry();     // short tone, the system's line input at the cursor
    LineResult simple_editor();  // short tone, the simple line editor
    // The path editor at row/col (limit 30 characters); the caller printed the path.
    LineResult path_entry(int row, int col, int limit = 30);

    // The pause-or-stop check of long listings; true when the user asked to stop.
    bool pause_check();

    // Help page: frame, "Help", up to 23 lines, the style's continue text, a key.
    void help_page(const std::vector<std::string>& lines);
    void help_page(const std::vector<std::string>& lines, std::string_view continue_text);

    void tone() { con_.tone(); }
    void beep() { con_.beep(); }

  private:
    KeyResult finish_key(const platform::PcKey& k, bool fold);
    platform::PcKey wait_key();
    uint8_t print_attr() const { return attr_of(c_, p_); }
    void status_text(std::string_view text);
    void draw_box(int top, int left, int bottom, int right, const char* glyphs);
    void erase_left();

    platform::Console& con_;
    const platform::Clock& clock_;
    Style style_;
    int fg_ = 7;
    int bg_ = 0;
    int c_ = 7;
    int p_ = 0;
    bool color_set_ = false;  // color() was called since the last direct write
    std::string message_;
    int message_row_ = 0;
    KeyResult last_key_;
};

// Every character with code 97 or above lowered by 32, as the suite folds letters
// ("{" becomes "["). Code page 437 characters from 128 on are left alone: lowering them
// would turn accented letters into unrelated ones.
std::string upper(std::string_view text);

}  // namespace zq::ui
