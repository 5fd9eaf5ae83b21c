// Turns the text memory into terminal output. It remembers what the terminal shows and
// sends only cells that look different, with the cheapest cursor moves and colour
// changes it can find, so that a running clock costs a few bytes, not a redraw.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console/screen_settings.h"
#include "platform/console/text_memory.h"

namespace zq::platform {

enum class ColorMode {
    ansi16,       // 30-37 / 40-47, bright foreground 90-97
    bold_bright,  // bold + 30-37 for bright foreground (the Linux console)
    mono,         // bold, reverse and underline only
};

struct PresenterStyle {
    ColorMode colors = ColorMode::ansi16;
    BlinkMode blink = BlinkMode::terminal;
};

// The SGR state of the terminal. Colours are PC colour numbers (0-15); -1 is the
// terminal's default colour.
struct Pen {
    int8_t fg = -1;
    int8_t bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool operator==(const Pen&) const = default;
};

struct Glyph {
    uint8_t ch = ' ';  // code page 437
    Pen pen;
    bool operator==(const Glyph&) const = default;
};

class Presenter {
  public:
    explicit Presenter(PresenterStyle style) : style_(style) {}

    // Appends to `out` what turns the terminal's picture into `mem`. `blink_visible` is
    // the phase of program blinking (blinking cells show only their background when
    // false).
    void frame(const TextMemory& mem, bool blink_visible, std::string& out);
    // The terminal's picture is unknown (start, resize, another writer): the next frame
    // clears the screen and draws everything.
    void invalidate() { valid_ = false; }
    // The last frame held blinking cells that we blink ourselves.
    bool blinking() const { return blinking_; }

    Glyph render(Cell cell, bool blink_visible) const;
    const PresenterStyle& style() const { return style_; }

  private:
    void move_to(int row, int col, std::string& out);
    void set_pen(const Pen& pen, std::string& out);
    void put(int row, int col, const Glyph& g, std::string& out);

    PresenterStyle style_;
    std::array<Glyph, kRows * kCols> shown_{};
    // The text memory of the last frame, so that unchanged rows cost nothing.
    std::array<Cell, kRows * kCols> last_cells_{};
    bool last_phase_ = true;
    bool valid_ = false;
    bool blinking_ = false;
    // Where the terminal's cursor is; row 0 when unknown.
    int cur_row_ = 0;
    int cur_col_ = 0;
    Pen pen_;
    bool pen_known_ = false;
    int cursor_shown_ = -1;  // -1 unknown, 0 hidden, 1 shown
};

// Two glyphs look alike on the screen (blanks differ only in what shows of them).
bool looks_same(const Glyph& a, const Glyph& b);

// SGR parameter of a PC colour number (0-15) as foreground or background.
int sgr_foreground(int pc_color);
int sgr_background(int pc_color);

}  // namespace zq::platform
