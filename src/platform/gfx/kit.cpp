/*
 * Keeps the chart's screen as one byte per pixel, row after row, and changes it through the
 * current write mode. Drawing calls do nothing until set_mode has chosen a graphics mode; then
 * they cut the colour to the mode's range and go through plot, which clips and combines. Palette
 * and background leave the stored pixels alone: they count only when display_colour turns a pixel
 * value into a PC colour. Changes to the picture raise generation_, which presenters compare, and
 * StripReader reads the finished screen through pixel() for the printer.
 */
#include <algorithm>
#include <cstdlib>

#include "platform/gfx/gfx.h"

namespace zq::platform::gfx {

namespace {

// Widths, heights and colours of the PC modes; the aspect makes each a 4:3 picture.
constexpr ModeInfo kModes[] = {
    {4, 320, 200, 4, 1.2},    {5, 320, 200, 4, 1.2},   {6, 640, 200, 2, 2.4},
    {8, 720, 348, 2, 1.55},   {13, 320, 200, 16, 1.2}, {14, 640, 200, 16, 2.4},
    {16, 640, 350, 16, 1.37}, {17, 640, 480, 2, 1.0},  {18, 640, 480, 16, 1.0},
    {64, 640, 400, 2, 1.2},
};

// Entries 8-15 are 0-7 with 85 added to each channel, except that entry 6 has its green halved to
// 85: brown instead of dark yellow.
constexpr Rgb kPcColours[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// The 4-colour modes' fixed colours 1-3 of palette 0 and 1 (the bright forms the EGA and
// VGA BIOS set).
constexpr uint8_t kCgaPalettes[2][3] = {{10, 12, 14}, {11, 13, 15}};

// Register i shows colour i; the 17th entry, the border, stays 0.
Palette default_palette() {
    Palette p{};
    for (int i = 0; i < 16; ++i) p[i] = static_cast<uint8_t>(i);
    return p;
}

// Coordinates the chart computes can be far outside; beyond this nothing is drawn anyway
// and a line's walk stays short.
constexpr int kFar = 1 << 15;

// An 8-bit pattern is doubled so that the 16-step walk in draw_line repeats it: 0x0F becomes
// 0x0F0F and 255 becomes 0xFFFF.
uint16_t full_pattern(int pattern) {
    const auto p = static_cast<uint16_t>(pattern);
    return p <= 0xFF ? static_cast<uint16_t>(p | (p << 8)) : p;
}

}  // namespace

std::optional<ModeInfo> mode_info(int video_mode) {
    for (const ModeInfo& m : kModes) {
        if (m.video_mode == video_mode) return m;
    }
    return std::nullopt;
}

Rgb pc_colour(int value) {
    return kPcColours[value & 15];
}

Kit::Kit() : palette_(default_palette()), font_(builtin_font(8)) {}

bool Kit::set_mode(int video_mode, int background, int palette_number) {
    if (video_mode == kColourTextMode || video_mode == kMonoTextMode) {
        graphics_ = false;
        video_mode_ = video_mode;
        // A default ModeInfo has width and height 0, which matches the emptied pixels_: loops over
        // the screen then run zero times.
        mode_ = ModeInfo{};
        pixels_.clear();
        marks_.clear();
        ++generation_;
        return true;
    }
    const auto info = mode_info(video_mode);
    // Checked before anything is assigned, so an unknown mode leaves the old screen, pen and
    // palette as they were.
    if (!info) return false;
    graphics_ = true;
    video_mode_ = video_mode;
    mode_ = *info;
    pixels_.assign(static_cast<size_t>(mode_.width) * mode_.height, 0);
    marks_.clear();
    palette_ = default_palette();
    select_colours(background, palette_number);
    write_mode_ = WriteMode::replace;
    pen_x_ = pen_y_ = 0;
    pattern_phase_ = 0;
    ++generation_;
    return true;
}

void Kit::set_palette(const Palette& values) {
    for (int i = 0; i < kPaletteSize; ++i) palette_[i] = values[i] & 15;
    ++generation_;
}

void Kit::select_colours(int background, int palette_number) {
    background_ = background & 15;
    // One bit is kept because the number indexes the two rows of kCgaPalettes.
    palette_number_ = palette_number & 1;
    ++generation_;
}

int Kit::set_drawing(int write_mode) {
    if (write_mode < 0 || write_mode > 3) return -1;
    write_mode_ = static_cast<WriteMode>(write_mode);
    return 0;
}

// Expects c already cut to the mode's colours. These are powers of two, so or, exclusive-or and
// and of two values in range stay in range.
void Kit::plot(int x, int y, uint8_t c) {
    if (x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return;
    uint8_t& p = pixels_[static_cast<size_t>(y) * mode_.width + x];
    switch (write_mode_) {
        case WriteMode::replace:
            p = c;
            break;
        case WriteMode::or_pixels:
            p |= c;
            break;
        case WriteMode::exclusive_or:
            p ^= c;
            break;
        case WriteMode::and_pixels:
            p &= c;
            break;
    }
}

void Kit::point(int x, int y, int colour) {
    if (!graphics_) return;
    plot(x, y, static_cast<uint8_t>(colour & (mode_.colours - 1)));
    // The pen moves even when the point itself was clipped, so a following line_to starts from the
    // true position.
    pen_x_ = x;
    pen_y_ = y;
    ++generation_;
}

// Bresenham's walk with one error term for both axes; dy is held negative. From (0, 0) to (3, 1):
// err starts at 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1). With the ends clamped a walk
// takes at most 65536 steps.
void Kit::draw_line(int x1, int y1, int x2, int y2, uint8_t c, uint16_t pattern, bool first) {
    x1 = std::clamp(x1, -kFar, kFar);
    y1 = std::clamp(y1, -kFar, kFar);
    x2 = std::clamp(x2, -kFar, kFar);
    y2 = std::clamp(y2, -kFar, kFar);
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    bool draw = first;
    for (;;) {
        if (draw) {
            if (pattern & (0x8000 >> pattern_phase_)) plot(x, y, c);
            // The phase moves on for clipped pixels and pattern gaps too, but not for the skipped
            // first pixel. After a 4-pixel line the phase is 4, so line_to begins with bit 11.
            pattern_phase_ = (pattern_phase_ + 1) & 15;
        }
        draw = true;
        // Tested after plotting, so the end is included. A line of zero length draws one pixel, a
        // line_to of zero length none.
        if (x == x2 && y == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Kit::line(int x1, int y1, int x2, int y2, int colour, int pattern) {
    if (!graphics_) return;
    pattern_phase_ = 0;
    draw_line(x1, y1, x2, y2, static_cast<uint8_t>(colour & (mode_.colours - 1)),
              full_pattern(pattern), true);
    pen_x_ = x2;
    pen_y_ = y2;
    ++generation_;
}

void Kit::line_to(int x2, int y2, int colour, int pattern) {
    if (!graphics_) return;
    draw_line(pen_x_, pen_y_, x2, y2, static_cast<uint8_t>(colour & (mode_.colours - 1)),
              full_pattern(pattern), false);
    pen_x_ = x2;
    pen_y_ = y2;
    ++generation_;
}

int Kit::text(std::string_view cp437, int x, int y, int /*style*/, int colour) {
    if (!graphics_) return x + 8 * static_cast<int>(cp437.size());
    const auto c = static_cast<uint8_t>(colour & (mode_.colours - 1));
    const Font& f = *font_;
    for (const char ch_signed : cp437) {
        const auto ch = static_cast<uint8_t>(ch_signed);
        const uint8_t* rows = f.glyph(ch);
        for (int gy = 0; gy < f.height; ++gy) {
            for (int gx = 0; gx < 8; ++gx) {
                // Unset glyph pixels are plotted as 0: replace and and clear the cell behind the
                // letter, or and exclusive-or leave it.
                plot(x + gx, y + gy, (rows[gy] >> (7 - gx)) & 1 ? c : 0);
            }
        }
        // The glyph list keeps one glyph per cell; a cell drawn over (even partly) by a
        // later glyph is that glyph's. Exclusive-or text leaves the list alone.
        if (write_mode_ != WriteMode::exclusive_or) {
            // Two cells overlap when they are less than 8 pixels apart across and less than the
            // font height down; neighbours exactly 8 apart both stay.
            std::erase_if(marks_, [&](const TextMark& m) {
                return std::abs(m.x - x) < 8 && std::abs(m.y - y) < f.height;
            });
            const bool blank = ch == 0 || ch == ' ' || ch == 255;
            if (!blank && c != 0) marks_.push_back({x, y, ch, c});
        }
        x += 8;
    }
    ++generation_;
    return x;
}

void Kit::set_font(std::shared_ptr<const Font> font) {
    // A null font brings back the built-in face, since text() and font() dereference font_
    // unchecked.
    font_ = font ? std::move(font) : builtin_font(8);
}

uint8_t Kit::pixel(int x, int y) const {
    if (!graphics_ || x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return 0;
    return pixels_[static_cast<size_t>(y) * mode_.width + x];
}

int Kit::display_colour(uint8_t value) const {
    switch (mode_.colours) {
        case 4:
            // Value 0 shows the background; 1-3 index the fixed colours from 0. With palette 0,
            // value 2 gives 12.
            value &= 3;
            return value == 0 ? background_ : kCgaPalettes[palette_number_][value - 1];
        case 2:
            // The 640 x 480 two-colour mode goes through the palette registers; the
            // others are black and white.
            if (video_mode_ == 17) return palette_[value & 1];
            return (value & 1) ? 15 : 0;
        default:
            return palette_[value & 15];
    }
}

std::vector<TextMark> Kit::text_marks() const {
    return marks_;
}

std::vector<uint8_t> Kit::packed_row(int y) const {
    std::vector<uint8_t> out(static_cast<size_t>((mode_.width + 7) / 8), 0);
    for (int x = 0; x < mode_.width; ++x) {
        // Pixel 10 lands in byte 1 as 0x80 >> 2 = 0x20. A row outside the screen comes out all
        // zero, because pixel() returns 0 there.
        if (pixel(x, y)) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return out;
}

int StripReader::strip_count() const {
    // Rounded up: 348 rows make 44 strips, the last with only 4 rows on the screen.
    return kit_.graphics() ? (kit_.height() + 7) / 8 : 0;
}

std::vector<uint8_t> StripReader::columns(int top, int rows, int repeat) const {
    std::vector<uint8_t> out(static_cast<size_t>(kit_.width()), 0);
    for (int x = 0; x < kit_.width(); ++x) {
        uint8_t b = 0;
        for (int r = 0; r < rows; ++r) {
            if (!kit_.pixel(x, top + r)) continue;
            // Each source row fills `repeat` bits from the top, so rows * repeat must not exceed
            // 8. With 4 rows doubled, row 1 sets 0x20 and 0x10. Rows below the screen read as 0
            // and leave no dots.
            for (int k = 0; k < repeat; ++k) b |= static_cast<uint8_t>(0x80 >> (r * repeat + k));
        }
        out[x] = b;
    }
    return out;
}

std::optional<PrinterStrip> StripReader::next() {
    if (!kit_.graphics() || top_ >= kit_.height()) return std::nullopt;
    PrinterStrip strip;
    strip.top = top_;
    if (kit_.video_mode() == 13) {
        strip.buffers.push_back(columns(top_, 4, 2));
        strip.buffers.push_back(columns(top_ + 4, 4, 2));
    } else {
        strip.buffers.push_back(columns(top_, 8, 1));
    }
    // Both forms use up 8 screen rows. Nothing rewinds top_, so a second dump needs a new reader.
    top_ += 8;
    return strip;
}

}  // namespace zq::platform::gfx
