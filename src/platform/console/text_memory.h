// The 25 x 80 text memory of the PC: one code page 437 byte and one attribute byte per
// cell (bit 7 blink, bits 4-6 background, bits 0-3 foreground). Every screen helper
// writes here; a presenter shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zq::platform {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

constexpr uint8_t make_attr(int fg, int bg, bool blink = false) {
    return static_cast<uint8_t>((fg & 15) | ((bg & 7) << 4) | (blink ? 0x80 : 0));
}

class TextMemory {
  public:
    TextMemory() { clear(0x07); }

    // Rows and columns count from 1, as the screens do. Out-of-range cells are ignored
    // on write and read back as a blank.
    Cell at(int row, int col) const;
    void set(int row, int col, Cell c);
    void put(int row, int col, std::string_view text, uint8_t attr);

    void clear(uint8_t attr);
    // Moves rows top+1..bottom up by one and blanks the bottom row.
    void scroll_up(int top, int bottom, uint8_t attr);

    // Text as stored (CP437 bytes), for tests and readers.
    std::string text(int row, int col, int len) const;
    std::string row_text(int row) const { return text(row, 1, kCols); }

    // Printing at the cursor, as a listing does: wraps at column 80 and scrolls rows
    // 1-24 so that row 25, the status line, stays.
    void print(std::string_view text, uint8_t attr);
    void newline(uint8_t attr);

    int cursor_row = 1;
    int cursor_col = 1;
    bool cursor_visible = false;

  private:
    std::array<Cell, kRows * kCols> cells_{};
};

}  // namespace zq::platform
