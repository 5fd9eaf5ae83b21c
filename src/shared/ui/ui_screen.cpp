// Drawing: colours, direct writes, centring, the status line, title bars, boxes, frames.
#include <algorithm>

#include "shared/number.h"
#include "shared/ui/ui.h"

namespace zq::ui {

namespace {
constexpr int kWidth = 80;  // the status-line helpers centre on this width
constexpr int kStatusRow = 25;

// Box pieces in the order top-left, top-right, bottom-left, bottom-right, across, down.
constexpr char kSingle[] = {glyph::kTopLeft,     glyph::kTopRight, glyph::kBottomLeft,
                            glyph::kBottomRight, glyph::kH,        glyph::kV};
constexpr char kDouble[] = {glyph::kTopLeft2,     glyph::kTopRight2, glyph::kBottomLeft2,
                            glyph::kBottomRight2, glyph::kHH,        glyph::kVV};

int text_length(std::string_view text) {
    return static_cast<int>(text.size());
}

// A text too long for its row would start left of column 1; it starts at column 1.
int centred_col(double numerator) {
    // The numerator is the row width less the text length: centre passes 81 - length, so 17
    // characters give 64 / 2 = column 32. With 90 characters the result is negative, and the
    // maximum lifts it to 1.
    return static_cast<int>(std::max(1L, num::round(numerator / 2.0)));
}
}  // namespace

Ui::Ui(platform::Console& console, const platform::Clock& clock, Style style)
    : con_(console), clock_(clock), style_(std::move(style)) {}

// Dropping any pending colour here makes the new user colours take effect with the next write.
void Ui::set_user_colors(int fg, int bg) {
    fg_ = fg;
    bg_ = bg;
    reset_color();
}

// The choice stays pending until reset_color runs, which write and draw_box do after drawing.
// color_set_ lets title_box tell a chosen colour from the user's own.
void Ui::color(int c, int p) {
    c_ = c;
    p_ = p;
    color_set_ = true;
}

void Ui::reset_color() {
    c_ = fg_;
    p_ = bg_;
    color_set_ = false;
}

// Colour 23 on background 1 gives 7 + 128 + 16 = 151: grey 7, blinking, on background 1.
uint8_t Ui::attr_of(int c, int p) {
    // Bit 4 of the colour is the blink bit 7 of the attribute.
    return static_cast<uint8_t>((c & 15) + (c & 16) * 8 + (p & 7) * 16);
}

void Ui::write(std::string_view text, int row, int col) {
    // Text memory is one run of cells, row after row: a text that passes column 80 goes
    // on at column 1 of the next row, and whatever falls outside the screen is lost.
    const uint8_t attr = print_attr();
    // Cells count from 0: row 1, column 80 is cell 79, and the next character lands in cell 80,
    // which is row 2, column 1.
    long at = static_cast<long>(row - 1) * platform::kCols + (col - 1);
    for (char ch : text) {
        if (at >= 0 && at < platform::kRows * platform::kCols) {
            mem().set(static_cast<int>(at / platform::kCols) + 1,
                      static_cast<int>(at % platform::kCols) + 1,
                      platform::Cell{static_cast<uint8_t>(ch), attr});
        }
        // Advances for characters off the screen too, so a text starting before cell 0 shows its
        // later part at the right place.
        ++at;
    }
    // A chosen colour lasts for one write. Callers must set it again before each coloured text.
    reset_color();
}

// The cursor ends on the first character of the text, not behind it, because write itself sets no
// cursor position. A caller that reads input next has to locate first.
void Ui::centre(std::string_view text, int row) {
    int col = centred_col(81.0 - text_length(text));
    write(text, row, col);
    mem().cursor_row = row;
    mem().cursor_col = col;
    message_ = std::string(text);
    message_row_ = row;
}

// The colours are set first because the write inside centre uses them and then resets them.
void Ui::title_bar(std::string_view text, int row) {
    inverse();
    centre(text, row);
}

void Ui::clear() {
    mem().clear(normal_attr());
}

void Ui::clear_title(std::string_view text) {
    clear();
    title_bar(text, 1);
}

// A pending colour is meant for the title alone, so it is taken aside before the screen is cleared
// and the box drawn. Without one, the title takes the user's foreground plus 8, such as 15 for 7.
void Ui::title_box(std::string_view text) {
    int c = color_set_ ? c_ : fg_ + 8;
    int p = color_set_ ? p_ : bg_;
    reset_color();
    clear();
    // For 18 characters h is 9, and the box spans columns 29 to 52, or 29 to 51 with launcher_box.
    int h = static_cast<int>(num::round(text_length(text) / 2.0));
    int right = (style_.launcher_box ? 42 : 43) + h;
    box_double(1, 38 - h, 3, right);
    // Must follow box_double, which resets the colours when it is done.
    color(c, p);
    centre(text, 2);
}

// The two rules come after the box because their end pieces replace its sides in rows 3 and 5.
// Each is 1 + 78 + 1 = 80 characters, so it fills the row without running into the next.
void Ui::menu_frame() {
    box_single(1, 1, kStatusRow, kWidth);
    write(glyph::kTeeLeft2 + std::string(78, glyph::kHH) + glyph::kTeeRight2, 3, 1);
    write(glyph::kTeeLeft + std::string(78, glyph::kH) + glyph::kTeeRight, 5, 1);
}

// g holds the six pieces in the order of kSingle and kDouble. Only the border is written; whatever
// stands inside the box stays.
void Ui::draw_box(int top, int left, int bottom, int right, const char* g) {
    uint8_t attr = print_attr();
    // Columns 1 to 80 leave 78 pieces between the corners. The clamp keeps a very narrow box from
    // turning a negative count into a huge string size.
    int inner = std::max(0, right - left - 1);
    auto& m = mem();
    m.put(top, left, g[0] + std::string(static_cast<size_t>(inner), g[4]) + g[1], attr);
    for (int r = top + 1; r < bottom; ++r) {
        m.put(r, left, std::string(1, g[5]), attr);
        m.put(r, right, std::string(1, g[5]), attr);
    }
    m.put(bottom, left, g[2] + std::string(static_cast<size_t>(inner), g[4]) + g[3], attr);
    reset_color();
}

void Ui::box_single(int top, int left, int bottom, int right) {
    draw_box(top, left, bottom, right, kSingle);
}

void Ui::box_double(int top, int left, int bottom, int right) {
    draw_box(top, left, bottom, right, kDouble);
}

void Ui::clear_row(int row) {
    // Covers columns 1 to 79; column 80 keeps its content.
    mem().put(row, 1, std::string(79, ' '), normal_attr());
    mem().cursor_row = row;
    mem().cursor_col = 1;
}

void Ui::status_text(std::string_view text) {
    // Starts from 80, not 81 as centre does: 64 characters begin at column (80 - 64) / 2 = 8.
    write(text, kStatusRow, centred_col(kWidth - text_length(text)));
    // Each status text parks the cursor at the top left and hides it, so a caller that wants it
    // elsewhere calls locate and show_cursor afterwards, as pause_check does.
    mem().cursor_row = 1;
    mem().cursor_col = 1;
    mem().cursor_visible = false;
    message_ = std::string(text);
    message_row_ = kStatusRow;
}

void Ui::status(std::string_view text) {
    // Blanks the old text with the normal attribute directly, which leaves a pending colour for
    // the new text.
    mem().put(kStatusRow, 1, std::string(kWidth - 2, ' '), normal_attr());
    status_text(text);
}

void Ui::status_rule(std::string_view text) {
    // Redraws the rule in columns 2 to 79 only, so the frame corners in columns 1 and 80 survive.
    mem().put(kStatusRow, 2, std::string(78, glyph::kH), normal_attr());
    status_text(text);
}

void Ui::working() {
    // A negative working_color stands for the user's foreground with the blink bit, 16, added.
    color(style_.working_color < 0 ? fg_ + 16 : style_.working_color);
    status("working");
}

void Ui::working_rule() {
    color(style_.working_color < 0 ? fg_ + 16 : style_.working_color);
    status_rule(" working ");
}

void Ui::locate(int row, int col) {
    mem().cursor_row = row;
    mem().cursor_col = col;
}

void Ui::show_cursor(bool visible) {
    mem().cursor_visible = visible;
}

// Unlike write, this leaves the chosen colours in force, so several prints in a row share them.
void Ui::print(std::string_view text) {
    mem().print(text, print_attr());
}

void Ui::newline() {
    mem().newline(print_attr());
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        // Where char is signed, codes from 128 up would be negative; the unsigned copy keeps the
        // range test plain.
        auto code = static_cast<unsigned char>(ch);
        // The range reaches past "z", as in finish_key: "{" (123) becomes "[" (91).
        if (code >= 97 && code < 128) ch = static_cast<char>(code - 32);
    }
    return out;
}

}  // namespace zq::ui
