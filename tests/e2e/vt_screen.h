// A terminal emulator (libvterm) that tests feed with a program's output and then read
// cell by cell in the suite's own terms: code page 437 characters and PC colour numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace zq::e2e {

struct CellView {
    std::string utf8;   // the character shown (a blank is " ")
    uint8_t cp437 = 0;  // the same as a code page 437 byte ('?' when it has none)
    int fg = -1;        // PC colour number 0-15, -1 for the terminal's default colour
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
};

class VtScreen {
  public:
    VtScreen(int rows, int cols);
    ~VtScreen();
    VtScreen(const VtScreen&) = delete;
    VtScreen& operator=(const VtScreen&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Rows and columns count from 1; outside the screen: a default blank.
    CellView cell(int row, int col) const;
    std::string row_text(int row) const;   // UTF-8, the full width
    std::string row_cp437(int row) const;  // code page 437, the full width
    bool contains(std::string_view utf8) const;

    bool alt_screen() const { return alt_screen_; }
    int alt_screen_exits() const { return alt_screen_exits_; }
    bool cursor_visible() const { return cursor_visible_; }
    int cursor_row() const;
    int cursor_col() const;
    int bells() const { return bells_; }

    // What the emulator answers to the program's queries, to be sent back to it.
    std::string take_replies();

  private:
    static int on_prop(int prop, void* value, void* user);
    static int on_bell(void* user);
    static void on_output(const char* s, size_t len, void* user);

    VTerm* vt_;
    VTermScreen* screen_;
    int rows_;
    int cols_;
    bool alt_screen_ = false;
    int alt_screen_exits_ = 0;
    bool cursor_visible_ = true;
    int bells_ = 0;
    std::string replies_;
};

// The PC colour number of an ANSI palette index (0-15).
int pc_color_of_ansi(int ansi_index);

}  // namespace zq::e2e
