// Code page 437, the PC's character set, as Unicode: what each text-memory byte looks
// like on a terminal, and the way back for readers of a terminal screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zq::platform {

// The glyph the PC shows for a byte. The control range shows the PC's symbols
// (16 is ►, 17 is ◄); bytes 0 and 255 show as blanks.
char32_t cp437_to_unicode(uint8_t byte);

// The byte whose glyph is `cp`; a blank gives 0x20. Besides the table itself a few
// look-alikes are accepted (the Greek beta for ß, the ohm sign for Ω, ...).
std::optional<uint8_t> unicode_to_cp437(char32_t cp);

void append_utf8(std::string& out, char32_t cp);
// The UTF-8 form of one byte's glyph, precomputed (1 to 3 bytes).
std::string_view cp437_utf8(uint8_t byte);
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace zq::platform
