/*
 * Keeps the screen as one flat array of cells, row after row, addressed from 1. Writing at a
 * position goes through a range check, so text running past the edge is cut off, whereas printing
 * at the cursor wraps and scrolls.
 */
#include "platform/console/text_memory.h"

namespace zq::platform {

namespace {
bool inside(int row, int col) {
    return row >= 1 && row <= kRows && col >= 1 && col <= kCols;
}
// Valid only for positions that pass inside(): (1,1) is 0, (2,1) is 80 and (25,80) is 1999, the
// last cell.
size_t index(int row, int col) {
    return static_cast<size_t>((row - 1) * kCols + (col - 1));
}
}  // namespace

Cell TextMemory::at(int row, int col) const {
    if (!inside(row, col)) return Cell{};
    return cells_[index(row, col)];
}

void TextMemory::set(int row, int col, Cell c) {
    if (inside(row, col)) cells_[index(row, col)] = c;
}

void TextMemory::put(int row, int col, std::string_view text, uint8_t attr) {
    for (char ch : text) {
        set(row, col++, Cell{static_cast<uint8_t>(ch), attr});
    }
}

void TextMemory::clear(uint8_t attr) {
    cells_.fill(Cell{' ', attr});
    cursor_row = 1;
    cursor_col = 1;
}

void TextMemory::scroll_up(int top, int bottom, uint8_t attr) {
    if (top < 1 || bottom > kRows || top >= bottom) {
        // A region of one row has nothing to move and is just blanked; other bad ranges do
        // nothing.
        if (top == bottom && inside(top, 1)) put(top, 1, std::string(kCols, ' '), attr);
        return;
    }
    // Goes from the top down, so each row is copied before it is overwritten.
    for (int r = top; r < bottom; ++r) {
        for (int c = 1; c <= kCols; ++c) cells_[index(r, c)] = cells_[index(r + 1, c)];
    }
    for (int c = 1; c <= kCols; ++c) cells_[index(bottom, c)] = Cell{' ', attr};
}

std::string TextMemory::text(int row, int col, int len) const {
    std::string out;
    out.reserve(static_cast<size_t>(len > 0 ? len : 0));
    for (int i = 0; i < len; ++i) out.push_back(static_cast<char>(at(row, col + i).ch));
    return out;
}

void TextMemory::newline(uint8_t attr) {
    cursor_col = 1;
    if (cursor_row >= kRows - 1) {
        scroll_up(1, kRows - 1, attr);
        cursor_row = kRows - 1;
    } else {
        ++cursor_row;
    }
}

void TextMemory::print(std::string_view text, uint8_t attr) {
    for (char ch : text) {
        // Wrapping waits for the next character: after column 80 the cursor stands at 81, so 80
        // characters followed by newline() leave no blank row.
        if (cursor_col > kCols) newline(attr);
        set(cursor_row, cursor_col, Cell{static_cast<uint8_t>(ch), attr});
        ++cursor_col;
    }
}

}  // namespace zq::platform
