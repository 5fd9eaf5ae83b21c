// Fonts for text on the graphics screen: 256 code page 437 glyphs, 8 pixels wide, of any
// cell height. The kit's own face is drawn here (letters, digits and the symbols the
// suite shows on a 5 x 8 grid; box drawing, blocks and shades made for the cell height);
// a console font (PSF1 or PSF2, optionally gzip'd) can be loaded instead, its glyphs
// found through their Unicode values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq::platform::gfx {

struct Font {
    int height = 8;
    // 256 glyphs of `height` rows each; bit 7 of a row is the leftmost pixel.
    std::vector<uint8_t> rows;

    const uint8_t* glyph(uint8_t ch) const { return rows.data() + ch * height; }
    bool set(uint8_t ch, int x, int y) const { return (glyph(ch)[y] >> (7 - x)) & 1; }
};

inline constexpr int kMinCellHeight = 6;
inline constexpr int kMaxCellHeight = 32;

// The kit's own face for a cell height (clamped to 6 ... 32); the 8-row one for the
// 200-line modes and the chart's text. Shared and made once per height.
std::shared_ptr<const Font> builtin_font(int height = 8);

// A console font from its file bytes (PSF1 or PSF2, plain or gzip'd). The font must be
// 8 pixels wide; each code page 437 byte takes the glyph the font's Unicode table gives
// for that byte's character, and a byte the font lacks keeps the kit's own glyph of the
// same height. nullopt with the reason in `why_not` for anything else.
std::optional<Font> parse_console_font(std::string_view bytes, std::string* why_not);

// Where Debian's console-setup-linux puts its fonts.
inline constexpr const char* kConsoleFontDir = "/usr/share/consolefonts";
// A Terminus font of the cell height (14 or 16) from `dir` when installed there;
// nullptr otherwise.
std::shared_ptr<const Font> load_terminus(int height,
                                          const std::filesystem::path& dir = kConsoleFontDir);

}  // namespace zq::platform::gfx
