// The kit's own glyphs, drawn for any cell height.
#pragma once

#include <cstdint>

namespace zq::platform::gfx {

// Draws the code page 437 glyph `ch` for an 8-pixel-wide cell of `height` rows
// (6 ... 32) into rows[0 .. height - 1], bit 7 leftmost. False when the face has no
// drawing of its own for the byte (it then shows a small hollow box).
bool draw_face_glyph(uint8_t ch, int height, uint8_t* rows);

}  // namespace zq::platform::gfx
