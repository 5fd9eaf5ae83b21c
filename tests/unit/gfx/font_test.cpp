/*
 * Checks the built-in font and the reader of PSF console fonts. The built-in glyphs are examined
 * pixel by pixel, for distinct characters and for line drawing that meets at the cell edges. For
 * the reader, psf1, psf2 and gzip build small fonts in memory whose glyphs can be told apart by
 * one row, and the tests look up which glyph each character received. The last test writes such a
 * font to a temporary folder and loads it from there.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/gfx/font.h"

namespace zq::platform::gfx {
namespace {

// A glyph has one byte per row, so height bytes hold all of it and can be compared or kept in a
// set.
std::string glyph_key(const Font& f, uint8_t ch) {
    return std::string(reinterpret_cast<const char*>(f.glyph(ch)), f.height);
}

int pixels_in(const Font& f, uint8_t ch) {
    int n = 0;
    for (int y = 0; y < f.height; ++y) n += __builtin_popcount(f.glyph(ch)[y]);
    return n;
}

TEST(GfxFace, PrintableCharactersAreDistinctAndInsideTheirColumns) {
    for (int h : {8, 14, 16}) {
        SCOPED_TRACE(h);
        const auto f = builtin_font(h);
        ASSERT_EQ(f->height, h);
        std::set<std::string> seen;
        for (int ch = '!'; ch <= '~'; ++ch) {
            SCOPED_TRACE(ch);
            EXPECT_GT(pixels_in(*f, static_cast<uint8_t>(ch)), 0);
            // insert reports false when an earlier character has the same pixels.
            EXPECT_TRUE(seen.insert(glyph_key(*f, static_cast<uint8_t>(ch))).second);
            // Letters keep a gap to the next cell: columns 0, 6 and 7 stay empty.
            for (int y = 0; y < h; ++y) EXPECT_EQ(f->glyph(static_cast<uint8_t>(ch))[y] & 0x83, 0);
        }
        for (uint8_t blank : {0, 32, 255}) EXPECT_EQ(pixels_in(*f, blank), 0);
        // The symbols the chart's status lines show, and an unknown byte, are visible.
        for (uint8_t sym : {16, 17, 24, 25, 26, 27, 249, 1, 157}) EXPECT_GT(pixels_in(*f, sym), 0);
    }
}

TEST(GfxFace, BoxDrawingJoinsAcrossCellsAtEveryHeight) {
    for (int h = kMinCellHeight; h <= kMaxCellHeight; ++h) {
        SCOPED_TRACE(h);
        const auto f = builtin_font(h);
        // Every glyph that reaches an edge reaches it at the rows (or columns) of the
        // plain line of its kind, so that neighbouring cells meet.
        auto left_edge = [&](uint8_t ch) {
            // One character per row, so two edges are equal only if they are lit at exactly the
            // same rows.
            std::string s;
            for (int y = 0; y < h; ++y) s += f->set(ch, 0, y) ? '#' : '.';
            return s;
        };
        auto right_edge = [&](uint8_t ch) {
            std::string s;
            for (int y = 0; y < h; ++y) s += f->set(ch, 7, y) ? '#' : '.';
            return s;
        };
        auto top_edge = [&](uint8_t ch) {
            std::string s;
            for (int x = 0; x < 8; ++x) s += f->set(ch, x, 0) ? '#' : '.';
            return s;
        };
        auto bottom_edge = [&](uint8_t ch) {
            std::string s;
            for (int x = 0; x < 8; ++x) s += f->set(ch, x, h - 1) ? '#' : '.';
            return s;
        };
        // The plain lines serve as reference: 196 and 205 are the single and double horizontal
        // ones, 179 and 186 the vertical ones.
        const std::string single_h = left_edge(196), double_h = left_edge(205);
        const std::string single_v = top_edge(179), double_v = top_edge(186);
        EXPECT_EQ(right_edge(196), single_h);
        EXPECT_EQ(bottom_edge(179), single_v);
        // The lists below sort characters by the line that reaches the given edge. A mixed
        // character stands in lists of both kinds: 181 has a double left edge but single top and
        // bottom edges.
        for (uint8_t ch : {180, 182, 183, 189, 191, 193, 194, 197, 208, 210, 215, 217})
            EXPECT_EQ(left_edge(ch), single_h) << int(ch);
        for (uint8_t ch : {181, 184, 185, 187, 188, 190, 202, 203, 206, 207, 209, 216})
            EXPECT_EQ(left_edge(ch), double_h) << int(ch);
        for (uint8_t ch : {192, 193, 194, 195, 196, 197, 199, 208, 210, 211, 214, 215, 218})
            EXPECT_EQ(right_edge(ch), single_h) << int(ch);
        for (uint8_t ch : {198, 200, 201, 202, 203, 204, 205, 206, 207, 209, 212, 213, 216})
            EXPECT_EQ(right_edge(ch), double_h) << int(ch);
        for (uint8_t ch : {180, 181, 190, 192, 193, 195, 197, 198, 207, 212, 216, 217})
            EXPECT_EQ(top_edge(ch), single_v) << int(ch);
        for (uint8_t ch : {182, 185, 186, 188, 189, 199, 200, 202, 204, 206, 208, 211, 215})
            EXPECT_EQ(top_edge(ch), double_v) << int(ch);
        for (uint8_t ch : {180, 181, 184, 191, 194, 195, 197, 198, 209, 213, 216, 218})
            EXPECT_EQ(bottom_edge(ch), single_v) << int(ch);
        for (uint8_t ch : {182, 183, 185, 186, 187, 199, 201, 203, 204, 206, 210, 214, 215})
            EXPECT_EQ(bottom_edge(ch), double_v) << int(ch);
        // Blocks and shades fill their share of the cell.
        EXPECT_EQ(pixels_in(*f, 219), 8 * h);
        // Only the sum of the lower and upper half is checked, because at an odd height they
        // cannot be equal: 9 rows split into 4 and 5, together 72 pixels.
        EXPECT_EQ(pixels_in(*f, 220) + pixels_in(*f, 223), 8 * h);
        EXPECT_EQ(pixels_in(*f, 221), 4 * h);
        EXPECT_EQ(pixels_in(*f, 177), 4 * h);
        EXPECT_EQ(pixels_in(*f, 176) + pixels_in(*f, 178), 8 * h);
    }
}

TEST(GfxFace, DoubleCornersCloseWithoutCrossing) {
    const auto f = builtin_font(8);
    std::string corner;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) corner += f->set(201, x, y) ? '#' : '.';
        corner += '/';
    }
    // The outer line turns at row 3, column 2 and the inner one at row 5, column 4. The blank row
    // and column between them show that the two never touch.
    EXPECT_EQ(corner, "......../......../......../..######/..#...../..#.####/..#.#.../..#.#.../");
}

// Console fonts made in the test: glyph g is a single row of value g + 1 at row g % h.
std::string psf1(int height, bool with_table, const std::vector<std::vector<uint16_t>>& table) {
    // The header is two magic bytes, a mode whose bit 2 announces a Unicode table, and the glyph
    // height.
    std::string b = {0x36, 0x04, static_cast<char>(with_table ? 2 : 0), static_cast<char>(height)};
    for (int g = 0; g < 256; ++g) {
        // The value is cut to a byte, so glyph 255 gets 256, which becomes 0, and is blank.
        for (int y = 0; y < height; ++y) b += static_cast<char>(y == g % height ? g + 1 : 0);
    }
    if (with_table) {
        // Every glyph needs its FFFF end mark, also those beyond the given table, because the
        // reader can match lists to glyphs only by counting the marks. Values are stored low byte
        // first.
        for (int g = 0; g < 256; ++g) {
            if (g < static_cast<int>(table.size())) {
                for (uint16_t v : table[g]) {
                    b += static_cast<char>(v & 0xFF);
                    b += static_cast<char>(v >> 8);
                }
            }
            b += "\xFF\xFF";
        }
    }
    return b;
}

void put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The header is eight 32-bit numbers, 32 bytes in all. An empty table clears the flag and leaves
// the table out altogether.
std::string psf2(int height, int width, int count, const std::vector<std::string>& table) {
    std::string b;
    put32(b, 0x864AB572);
    put32(b, 0);
    put32(b, 32);
    put32(b, table.empty() ? 0 : 1);
    put32(b, static_cast<uint32_t>(count));
    // Rows are padded to whole bytes: a width of 8 takes one byte, a width of 9 two.
    const int row_bytes = (width + 7) / 8;
    put32(b, static_cast<uint32_t>(height * row_bytes));
    put32(b, static_cast<uint32_t>(height));
    put32(b, static_cast<uint32_t>(width));
    for (int g = 0; g < count; ++g) {
        for (int y = 0; y < height; ++y) {
            for (int k = 0; k < row_bytes; ++k) {
                b += static_cast<char>(y == g % height && k == 0 ? g + 1 : 0);
            }
        }
    }
    for (int g = 0; g < count && !table.empty(); ++g) {
        // These lists are UTF-8, in which the byte FF cannot occur, so it can end a list.
        if (g < static_cast<int>(table.size())) b += table[g];
        b += '\xFF';
    }
    return b;
}

std::string gzip(const std::string& in) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The spare 1024 bytes leave room for the gzip framing and for small inputs that hardly
    // shrink, so that a single deflate call can finish.
    std::string out(in.size() + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(GfxConsoleFont, GlyphsAreFoundThroughTheirUnicodeValues) {
    // Glyph 0 is the font's light horizontal line, glyph 1 its letter A, glyph 2 an a
    // with a combining sequence that must not count; raw byte order means nothing.
    const std::vector<std::vector<uint16_t>> t1 = {{0x2500}, {'A', 0x0391}, {0xFFFE, 'a', 0x301}};
    // The UTF-8 form of U+2500, the same character that t1 gives as a number.
    const std::string psf2_a = std::string("\xE2\x94\x80", 3);
    // The last literal is split after FE because a hex escape would take the following a as one
    // more digit.
    const std::vector<std::string> t2 = {psf2_a, "A",
                                         "\xFE"
                                         "a\xCC\x81"};
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"psf1", psf1(14, true, t1)},
                          {"psf2", psf2(16, 8, 256, t2)},
                          {"psf1 gzip", gzip(psf1(16, true, t1))},
                          {"psf2 gzip", gzip(psf2(14, 8, 300, t2))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const auto f = parse_console_font(c.bytes, &why);
        ASSERT_TRUE(f) << why;
        // Characters that the font's table does not offer must come from the built-in font of the
        // same height.
        const auto own = builtin_font(f->height);
        EXPECT_EQ(f->glyph(196)[0], 1);  // ─ from glyph 0, not from glyph 196
        // Glyph 1 carries the value 2 in row 1, which proves that A was found through the table.
        EXPECT_EQ(f->glyph('A')[1], 2);
        EXPECT_EQ(glyph_key(*f, 'a'), glyph_key(*own, 'a'));  // only in a sequence
        EXPECT_EQ(glyph_key(*f, 'B'), glyph_key(*own, 'B'));  // not in the font
        EXPECT_EQ(glyph_key(*f, 0), glyph_key(*own, 0));
    }
    // Without a table a font is in code page order already.
    const auto plain = parse_console_font(psf1(8, false, {}), nullptr);
    ASSERT_TRUE(plain);
    // 'B' is 66, so at height 8 its mark is in row 66 % 8 = 2 with the value 67.
    EXPECT_EQ(plain->glyph('B')['B' % 8], 'B' + 1);
}

TEST(GfxConsoleFont, DamagedOrUnfitFontsAreRefusedWithAReason) {
    std::string cut_gzip = gzip(psf1(14, true, {}));
    cut_gzip.resize(cut_gzip.size() / 2);
    std::string bad_size = psf2(16, 8, 256, {});
    // Offset 20 is the sixth header number, which was 16 for a glyph of 16 one-byte rows.
    bad_size[20] = 7;  // bytes per glyph no longer height x row bytes
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The two shortened psf2 fonts differ in where they end: 20 bytes stop inside the header,
    // while 3000 bytes have a whole header but not the 4096 glyph bytes it promises.
    const Case cases[] = {
        {"empty", "", "not a PSF"},
        {"text", "hello, world", "not a PSF"},
        {"psf1 cut", psf1(16, false, {}).substr(0, 1000), "cut short"},
        {"psf2 header only", psf2(16, 8, 256, {}).substr(0, 20), "cut short"},
        {"psf2 cut", psf2(16, 8, 256, {}).substr(0, 3000), "does not fit"},
        {"psf2 wide", psf2(16, 9, 256, {}), "9 pixels wide"},
        {"psf2 sizes", bad_size, "does not fit"},
        {"psf1 tiny", psf1(4, false, {}), "height 4"},
        {"gzip cut", cut_gzip, "damaged"},
        {"gzip garbage", std::string("\x1f\x8b\x08\x00garbage", 11), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(parse_console_font(c.bytes, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(GfxConsoleFont, TerminusIsOptional) {
    const auto dir = std::filesystem::temp_directory_path() / "zq_gfx_fonts";
    // A font left by an earlier run would spoil the check for a missing one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_EQ(load_terminus(16, dir), nullptr);  // not installed
    {
        std::FILE* fp = std::fopen((dir / "Uni2-Terminus16.psf.gz").c_str(), "wb");
        ASSERT_TRUE(fp);
        const std::string bytes = gzip(psf1(16, true, {{0x2500}}));
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        // Closing writes out the buffered bytes, so it has to come before the font is loaded.
        std::fclose(fp);
    }
    const auto f = load_terminus(16, dir);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->height, 16);
    EXPECT_EQ(f->glyph(196)[0], 1);
    // The height selects the file, and a font of 16 rows does not stand in for one of 14.
    EXPECT_EQ(load_terminus(14, dir), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zq::platform::gfx
