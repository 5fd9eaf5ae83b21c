/*
 * Wraps a libvterm emulator so that tests can read a program's output as characters and PC
 * colours. Bytes go in through feed(), and libvterm updates its cells and calls back for bells,
 * replies and changes of the cursor or alternate screen, which are kept in members. cell()
 * translates one libvterm cell, and the row and search functions are built on it. Rows and columns
 * count from 1 here and from 0 in libvterm, so the conversion is made wherever a position crosses
 * over.
 */
#include "vt_screen.h"

#include <vterm.h>

#include "platform/console/cp437.h"

namespace zq::e2e {

namespace {

// ANSI orders colours red-green-blue, the PC blue-green-red.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Gives -1 for the default colour, for palette indexes from 16 up and for RGB values that match
// none of the first 16 palette entries.
int color_of(VTerm* vt, VTermColor c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        return c.indexed.idx < 16 ? pc_color_of_ansi(c.indexed.idx) : -1;
    }
    // An RGB colour: find it in the 16-colour palette.
    VTermState* state = vterm_obtain_state(vt);
    for (int i = 0; i < 16; ++i) {
        VTermColor p;
        vterm_state_get_palette_color(state, i, &p);
        vterm_state_convert_color_to_rgb(state, &p);
        if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue) {
            return pc_color_of_ansi(i);
        }
    }
    return -1;
}

}  // namespace

// The low three bits pick the hue and bit 3 the bright half: ANSI 12 gives entry 4, which is 1,
// plus 8, so PC colour 9.
int pc_color_of_ansi(int ansi_index) {
    return kAnsiToPc[ansi_index & 7] + (ansi_index & 8);
}

VtScreen::VtScreen(int rows, int cols) : rows_(rows), cols_(cols) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &VtScreen::on_output, this);
    screen_ = vterm_obtain_screen(vt_);
    // libvterm keeps the pointer to this table, so it must outlive the emulator. All instances can
    // share it because each callback gets its own object through user.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks cb{};
        cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
            return on_prop(static_cast<int>(prop), val, user);
        };
        cb.bell = &VtScreen::on_bell;
        return cb;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // Without this libvterm keeps no second buffer and ignores a program's switch to the alternate
    // screen.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() {
    vterm_free(vt_);
}

int VtScreen::on_prop(int prop, void* value, void* user) {
    auto* self = static_cast<VtScreen*>(user);
    const auto* val = static_cast<const VTermValue*>(value);
    if (prop == VTERM_PROP_ALTSCREEN) {
        // Compared before the new value is stored, so only a real change from on to off counts.
        if (self->alt_screen_ && !val->boolean) ++self->alt_screen_exits_;
        self->alt_screen_ = val->boolean;
    } else if (prop == VTERM_PROP_CURSORVISIBLE) {
        self->cursor_visible_ = val->boolean;
    }
    return 1;
}

int VtScreen::on_bell(void* user) {
    ++static_cast<VtScreen*>(user)->bells_;
    return 1;
}

void VtScreen::on_output(const char* s, size_t len, void* user) {
    static_cast<VtScreen*>(user)->replies_.append(s, len);
}

void VtScreen::feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

void VtScreen::resize(int rows, int cols) {
    // cell() checks its bounds against these, so they must change together with the emulator's
    // size.
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    vterm_screen_flush_damage(screen_);
}

CellView VtScreen::cell(int row, int col) const {
    CellView v;
    v.utf8 = " ";
    v.cp437 = ' ';
    if (row < 1 || row > rows_ || col < 1 || col > cols_) return v;
    VTermScreenCell c{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c)) return v;
    if (c.chars[0] != 0) {
        v.utf8.clear();
        // A cell can hold a base character and combining marks; a zero ends the list early. The
        // code page 437 byte comes from the base character alone.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) {
            platform::append_utf8(v.utf8, c.chars[i]);
        }
        auto b = platform::unicode_to_cp437(c.chars[0]);
        v.cp437 = b ? *b : '?';
    }
    // Colours and attributes are read for empty cells too, so a blank still shows its background.
    v.fg = color_of(vt_, c.fg, true);
    v.bg = color_of(vt_, c.bg, false);
    v.bold = c.attrs.bold;
    v.blink = c.attrs.blink;
    v.reverse = c.attrs.reverse;
    v.underline = c.attrs.underline != 0;
    return v;
}

std::string VtScreen::row_text(int row) const {
    std::string out;
    // A character can take several bytes here, so an offset into this string is not a column;
    // row_cp437() has one byte per column.
    for (int col = 1; col <= cols_; ++col) out += cell(row, col).utf8;
    return out;
}

std::string VtScreen::row_cp437(int row) const {
    std::string out;
    for (int col = 1; col <= cols_; ++col) out.push_back(static_cast<char>(cell(row, col).cp437));
    return out;
}

// Searches row by row, so text that wraps onto the next row is not found.
bool VtScreen::contains(std::string_view utf8) const {
    for (int row = 1; row <= rows_; ++row) {
        if (row_text(row).find(utf8) != std::string::npos) return true;
    }
    return false;
}

int VtScreen::cursor_row() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

int VtScreen::cursor_col() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

std::string VtScreen::take_replies() {
    std::string r;
    // The swap leaves replies_ empty, so no answer is handed out twice.
    r.swap(replies_);
    return r;
}

}  // namespace zq::e2e
