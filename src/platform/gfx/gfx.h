// The graphics kit the chart analyzer draws with: an in-memory indexed-colour screen per
// PC graphics mode, the palette, replace and exclusive-or drawing, patterned lines,
// points, text at pixel positions and the printer-strip reader of the screen dump. A
// presenter (presenter.h) shows the screen on the terminal.
//
// Coordinates are pixels from the top left (0, 0); anything outside the screen is
// clipped. Colours are pixel values, taken modulo the mode's number of colours as the
// adapters' bit planes do.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gfx/font.h"

namespace zq::platform::gfx {

// A graphics mode by its video BIOS number (Hercules is 8, the AT&T 640 x 400 mode 64).
struct ModeInfo {
    int video_mode = 0;
    int width = 0;
    int height = 0;
    int colours = 2;          // 2, 4 or 16
    double pixel_aspect = 1;  // a pixel's height over its width on a 4:3 display
};

// The graphics modes the kit knows: 4, 5, 6, 8, 13, 14, 16, 17, 18 and 64. Text modes
// and unknown numbers give nullopt.
std::optional<ModeInfo> mode_info(int video_mode);

// Text modes: setting one of these leaves graphics.
inline constexpr int kColourTextMode = 3;
inline constexpr int kMonoTextMode = 7;

// 16 palette registers and the border, as the chart's colour settings hold them. A
// palette value is a PC colour number 0-15 (the text colours: 6 brown, 7 light grey ...).
inline constexpr int kPaletteSize = 17;
using Palette = std::array<uint8_t, kPaletteSize>;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// The PC's 16 colours (value taken modulo 16).
Rgb pc_colour(int value);

enum class WriteMode : uint8_t { replace = 0, or_pixels = 1, exclusive_or = 2, and_pixels = 3 };

// A solid line. A pattern up to 255 is 8 bits repeated (so 255 is solid as the chart
// expects); a larger one is 16 bits. Bit 15 goes with the first pixel of a line.
inline constexpr int kSolid = 255;

// One text glyph as drawn, so that a presenter that cannot show pixels finely (the
// half-block one) can show the chart's text as real characters.
struct TextMark {
    int x = 0;
    int y = 0;
    uint8_t ch = 0;  // code page 437
    uint8_t colour = 0;
};

// One strip of the printer dump: 8 pixel rows from `top`, read as Epson bit-image
// columns (one byte per pixel column, the top row in bit 7, a dot wherever the colour is
// not 0). A strip can have more than one buffer; the printer gets them one after another.
struct PrinterStrip {
    int top = 0;
    std::vector<std::vector<uint8_t>> buffers;
};

class Kit {
  public:
    Kit();

    // "set mode": a graphics mode clears the screen to 0 with the mode's default palette,
    // the colours `background` and `palette_number` (see select_colours), replace
    // drawing and the pen at (0, 0). A text mode (3 or 7) leaves graphics. Returns false
    // (and changes nothing) for a mode the kit does not know.
    bool set_mode(int video_mode, int background = 0, int palette_number = 0);
    bool graphics() const { return graphics_; }
    int video_mode() const { return video_mode_; }
    const ModeInfo& mode() const { return mode_; }
    int width() const { return mode_.width; }
    int height() const { return mode_.height; }

    // "set palette": the 17 palette values of the mode's colour settings.
    void set_palette(const Palette& values);
    const Palette& palette() const { return palette_; }
    // "select colours": the background colour (a PC colour shown for pixel 0 in the
    // 4-colour modes) and the palette number of those modes (0 green/red/yellow,
    // 1 cyan/magenta/white).
    void select_colours(int background, int palette_number);

    // "set drawing": write mode 0 replace, 1 or, 2 exclusive-or, 3 and. Returns the
    // status: 0, or -1 for another value (the mode is kept).
    int set_drawing(int write_mode);
    WriteMode write_mode() const { return write_mode_; }

    // "line" from (x1, y1) to (x2, y2), both ends included; the pen moves to (x2, y2).
    void line(int x1, int y1, int x2, int y2, int colour, int pattern = kSolid);
    // "line to": from the pen on, without drawing the pen's pixel again (a polyline in
    // exclusive-or would otherwise lose every joint); the pattern runs on.
    void line_to(int x2, int y2, int colour, int pattern = kSolid);
    // "point".
    void point(int x, int y, int colour);
    // "text": code page 437 text in 8-pixel-wide cells of the current font with the cell's
    // top left at (x, y); set glyph pixels take the colour, the rest of the cell 0, each
    // through the write mode. `style` 0 is the only style. Returns the x after the text.
    int text(std::string_view cp437, int x, int y, int style, int colour);

    // The font of text; the kit's own 8 x 8 face unless set (the chart's text rows are 8
    // pixels apart in every mode).
    void set_font(std::shared_ptr<const Font> font);
    const Font& font() const { return *font_; }

    // The pixel value at (x, y); 0 outside the screen.
    uint8_t pixel(int x, int y) const;
    // The PC colour number (0-15) a pixel value shows in this mode and palette, and its
    // red, green and blue.
    int display_colour(uint8_t value) const;
    Rgb colour_of(uint8_t value) const { return pc_colour(display_colour(value)); }
    // All pixels, row by row (width x height).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // The text glyphs on the screen: a later glyph over a cell replaces it, a blank or a
    // glyph in colour 0 removes it, exclusive-or text leaves the list as it is.
    std::vector<TextMark> text_marks() const;
    // Counts every change to the picture, so that a presenter skips unchanged frames.
    uint64_t generation() const { return generation_; }

    // One pixel row as 1-bit bytes (leftmost pixel in bit 7, a bit wherever the colour
    // is not 0), as the direct screen dumps send rows.
    std::vector<uint8_t> packed_row(int y) const;

  private:
    void plot(int x, int y, uint8_t c);
    void draw_line(int x1, int y1, int x2, int y2, uint8_t c, uint16_t pattern, bool first);

    bool graphics_ = false;
    int video_mode_ = kColourTextMode;
    ModeInfo mode_;
    Palette palette_{};
    int background_ = 0;
    int palette_number_ = 0;
    WriteMode write_mode_ = WriteMode::replace;
    std::vector<uint8_t> pixels_;
    int pen_x_ = 0;
    int pen_y_ = 0;
    int pattern_phase_ = 0;
    std::shared_ptr<const Font> font_;
    std::vector<TextMark> marks_;
    uint64_t generation_ = 0;
};

// The printer dump's reader of the screen: strips of 8 pixel rows from the top. The
// 320-pixel 16-colour mode 13 gives two buffers a strip, each of 4 pixel rows printed
// twice as high, so that its picture keeps its height beside the 640-pixel modes.
class StripReader {
  public:
    explicit StripReader(const Kit& kit) : kit_(kit) {}
    // The next strip, or nullopt after the last (or when the kit is not in graphics).
    std::optional<PrinterStrip> next();
    // Strips in the whole screen.
    int strip_count() const;

  private:
    std::vector<uint8_t> columns(int top, int rows, int repeat) const;
    const Kit& kit_;
    int top_ = 0;
};

}  // namespace zq::platform::gfx
