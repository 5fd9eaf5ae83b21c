/*
 * Checks the mapping between PC screen bytes and Unicode in both directions. A table fixes the
 * glyphs of chosen bytes, and a loop over bytes 1 to 255 shows that the mapping is one to one and
 * agrees with the UTF-8 helpers. The rest covers characters that share a byte with another or have
 * none.
 */
#include "platform/console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace zq::platform {
namespace {

TEST(Cp437, GlyphsTheScreensUse) {
    struct Case {
        uint8_t byte;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x10, U'►'}, {0x11, U'◄'}, {0x18, U'↑'}, {0x19, U'↓'}, {0x1E, U'▲'}, {0x1F, U'▼'},
        {0x01, U'☺'}, {0x7F, U'⌂'}, {'A', U'A'},  {'~', U'~'},  {0x80, U'Ç'}, {0x9B, U'¢'},
        {0xB0, U'░'}, {0xB1, U'▒'}, {0xB2, U'▓'}, {0xDB, U'█'}, {0xDC, U'▄'}, {0xDF, U'▀'},
        {0xB3, U'│'}, {0xC4, U'─'}, {0xDA, U'┌'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xD9, U'┘'},
        {0xC3, U'├'}, {0xB4, U'┤'}, {0xCD, U'═'}, {0xBA, U'║'}, {0xC9, U'╔'}, {0xBB, U'╗'},
        {0xC8, U'╚'}, {0xBC, U'╝'}, {0xC6, U'╞'}, {0xB5, U'╡'}, {0xFE, U'■'}, {0xE1, U'ß'},
        {0xE3, U'π'}, {0xF1, U'±'}, {0xF8, U'°'}, {0xFD, U'²'}, {0x00, U' '}, {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph);
    }
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> seen;
    // Byte 0 is left out because it shows the same blank as 0x20: the insert below would count it
    // as a duplicate, and the reverse lookup gives 0x20 for it.
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char32_t g = cp437_to_unicode(static_cast<uint8_t>(b));
        EXPECT_TRUE(seen.insert(g).second) << "glyph used twice";
        // 0x7F to 0x9F are controls as well, so byte 0x7F passes only because it maps to a drawn
        // glyph.
        EXPECT_TRUE(g >= 0x20 && (g < 0x7F || g > 0x9F)) << "a control character on screen";
        EXPECT_EQ(unicode_to_cp437(g), b);
        std::string utf8;
        append_utf8(utf8, g);
        EXPECT_EQ(cp437_utf8(static_cast<uint8_t>(b)), utf8);
    }
}

TEST(Cp437, ReverseLookupOfOthersAndStrangers) {
    EXPECT_EQ(unicode_to_cp437(U' '), 0x20);       // not byte 0, which also shows blank
    EXPECT_EQ(unicode_to_cp437(U'β'), 0xE1);       // other tables' sharp s
    EXPECT_EQ(unicode_to_cp437(U'\u2126'), 0xEA);  // ohm sign for Omega
    EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(U'\u4E2D'), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(0x1F600), std::nullopt);
}

TEST(Cp437, TextToUtf8) {
    EXPECT_EQ(cp437_to_utf8("<\x11\xC4\xD9>"), "<◄─┘>");
    EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB"), "╔═╗");
    EXPECT_EQ(cp437_to_utf8(""), "");
    std::string four;
    // 0x1F600 needs four bytes: its bits split into 0, 0x1F, 0x18 and 0, giving F0, 9F, 98, 80.
    append_utf8(four, 0x1F600);
    EXPECT_EQ(four, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace zq::platform
