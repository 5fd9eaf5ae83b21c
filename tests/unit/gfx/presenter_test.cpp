/*
 * Checks the terminal graphics output from end to end: reading the terminal's replies, choosing a
 * presenter, fitting a picture into the character grid, encoding it, and sending it only when
 * needed. Encoded output is mostly read back rather than compared byte for byte: small readers
 * here, with libpng and libsixel, turn it into pixels, payloads or character cells, which are then
 * held against the drawn screen. Presenter tests replace the terminal with a collector of writes
 * whose size can be changed between calls. The sixel decoding test is built only when
 * ZQ_HAVE_SIXEL is defined.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/dos/files.h"
#include "platform/gfx/output.h"
#include "platform/gfx/presenter.h"

#ifdef ZQ_HAVE_SIXEL
#include <sixel.h>
#endif

namespace zq::platform::gfx {
namespace {

TEST(GfxReplies, RepliesAreTakenOutOfTheInput) {
    struct Case {
        const char* name;
        std::string input;
        bool kitty, da1, sixel;
        std::string rest;
    };
    // Sixel support is the whole parameter 4, wherever it stands in the list; 14 and 44 contain
    // the digit but must not count. Keys around a reply, including the arrow key "\x1b[A", have to
    // come through in their order. A reply cut off halfway sets no flag, yet its bytes are still
    // dropped: "q\x1b[?62;4" leaves just "q".
    const Case cases[] = {
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, true, false, ""},
        {"sixel", "\x1b[?62;4;9;22c", false, true, true, ""},
        {"sixel last", "\x1b[?64;4c", false, true, true, ""},
        {"plain vt", "\x1b[?1;2c", false, true, false, ""},
        {"not 4 but 14", "\x1b[?62;14;44c", false, true, false, ""},
        {"kitty refuses", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", false, true, false, ""},
        {"keys around", "a\x1b[A\x1b[?62;4c\r", false, true, true, "a\x1b[A\r"},
        {"no answer yet", "x", false, false, false, "x"},
        {"cut reply", "q\x1b[?62;4", false, false, false, "q"},
        {"cut kitty", "\x1b_Gi=31;O", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rest;
        const TerminalReplies r = parse_replies(c.input, &rest);
        EXPECT_EQ(r.kitty, c.kitty);
        EXPECT_EQ(r.da1, c.da1);
        EXPECT_EQ(r.sixel, c.sixel);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(GfxReplies, PresenterChoiceFollowsTheOrder) {
    TerminalReplies none, kitty, sixel, both;
    kitty.kitty = kitty.da1 = true;
    sixel.sixel = sixel.da1 = true;
    both.kitty = both.sixel = both.da1 = true;
    // What a sixel-capable terminal should get depends on the build, so the expected value asks
    // sixel_available() instead of being fixed.
    const PresenterKind sixel_or_blocks =
        sixel_available() ? PresenterKind::sixel : PresenterKind::blocks;
    struct Case {
        const char* name;
        const char* override_text;
        bool terminal;
        TerminalReplies replies;
        const char* program;
        PresenterKind want;
    };
    // The rows pin the order of precedence. A known override wins whatever its letter case and
    // even without a terminal, while an unknown one such as "svga" is passed over and the replies
    // decide. Without a terminal the result is png, even if replies and program name would allow
    // more. Kitty goes before sixel, and the program name is consulted when neither was reported.
    const Case cases[] = {
        {"override", "Kitty", true, none, "", PresenterKind::kitty},
        {"override without terminal", "blocks", false, none, "", PresenterKind::blocks},
        {"bad override ignored", "svga", true, kitty, "", PresenterKind::kitty},
        {"no terminal", "", false, both, "iTerm.app", PresenterKind::png},
        {"kitty first", "", true, both, "WezTerm", PresenterKind::kitty},
        {"sixel", "", true, sixel, "vscode", sixel_or_blocks},
        {"iterm", "", true, none, "iTerm.app", PresenterKind::iterm},
        {"wezterm", "", true, none, "WezTerm", PresenterKind::iterm},
        {"vscode", "", true, none, "vscode", PresenterKind::iterm},
        {"other", "", true, none, "Apple_Terminal", PresenterKind::blocks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose_presenter(c.override_text, c.terminal, c.replies, c.program), c.want);
    }
}

TEST(GfxPlacement, PicturesKeepTheirShapeAndLeaveTheLastRow) {
    struct Case {
        int mode;
        TermSize term;
        int cols, rows;
    };
    // Columns follow from the 4:3 width divided by the cell width. In the mode 18 row, 1040 / 9 =
    // 115.6 gives 116 columns; in the mode 4 row, 42 / 8 = 5.25 gives 5. The mode 8 row is limited
    // the other way: 59 free rows are 944 pixels high and would need about 1259 in width, so the
    // 640 available give 480 in height, which is 30 rows of 16.
    const Case cases[] = {
        {16, {80, 25, 640, 400}, 64, 24},     // height-bound: 384 px high, 512 wide
        {6, {80, 25, 0, 0}, 64, 24},          // no pixel size: 8 x 16 cells
        {18, {200, 40, 1800, 800}, 116, 39},  // 780 high, 1040 wide of 9 x 20 cells
        {8, {80, 60, 640, 960}, 80, 30},      // width-bound
        {4, {10, 3, 80, 48}, 5, 2},           // 32 high, 42 wide
    };
    for (const Case& c : cases) {
        // Packs mode and terminal width into one number for the failure message: mode 16 on 80
        // columns reads 16080.
        SCOPED_TRACE(c.mode * 1000 + c.term.cols);
        const Placement p = place_picture(*mode_info(c.mode), c.term);
        EXPECT_EQ(p.cols, c.cols);
        EXPECT_EQ(p.rows, c.rows);
        EXPECT_LT(p.rows, c.term.rows);
        // Whole pixels cannot always hold 4:3 exactly, hence the tolerance: 42 x 32 is off by half
        // a pixel, as 42 * 0.75 = 31.5.
        EXPECT_NEAR(p.height_px, p.width_px * 0.75, 1.0);
    }
}

// A separate decoder, so that the encoder is not checked against itself. Each character adds 6
// bits, and a byte is taken from the top as soon as 8 are waiting. For "Zg==", Z is 25 and g is
// 32, together 1632 in 12 bits; shifted right by 4 that is 102, the letter f, and the 4 bits left
// over are dropped.
std::string unbase64(std::string_view in) {
    std::string out;
    int bits = 0, value = 0;
    for (char ch : in) {
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = std::strchr(alphabet, ch);
        // Decoding ends at the first padding sign or foreign character, so a line break inside the
        // encoded text would yield a short result and fail the comparison.
        if (ch == '=' || !at) break;
        value = (value << 6) | static_cast<int>(at - alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

TEST(GfxEncoders, Base64) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
    for (auto [in, out] : cases) EXPECT_EQ(base64(in), out);
    // Every byte value once, which covers the bytes from 0x80 up that are negative where char is
    // signed. 256 is not a multiple of 3, so padding is exercised too.
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
        return s;
    }();
    EXPECT_EQ(unbase64(base64(all)), all);
}

// A small chart-like screen: palette colours, a 1-pixel line, a point, text.
Kit sample_kit(int mode = 16) {
    Kit kit;
    kit.set_mode(mode);
    // Pixel values and PC colours differ on purpose: the line is drawn with 2 and expected as
    // colour 14, the point with 3 and expected as 12. An encoder that skipped the palette would
    // fail the tests that use this screen.
    Palette p{};
    p[0] = 1;   // blue background
    p[1] = 15;  // white text and axes
    p[2] = 14;  // yellow prices
    p[3] = 12;
    kit.set_palette(p);
    kit.line(0, 100, kit.width() - 1, 100, 2);
    kit.point(5, 7, 3);
    kit.text("QUOR", 9, 0, 0, 1);
    return kit;
}

// A failed decode leaves the size at 0 x 0 and no pixels. at() does no range check, so x and y
// must lie inside the picture.
struct Decoded {
    int width = 0, height = 0;
    std::vector<Rgb> rgb;
    Rgb at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// Reads through libpng's simplified interface and asks for plain RGB, so however the file stores
// its pixels, the tests compare the colours a viewer would see.
Decoded decode_png(const std::string& bytes) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
    // The format has to be set between the two read calls: PNG_IMAGE_SIZE works out the buffer
    // from it, and the second call converts to it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return d;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    for (size_t i = 0; i + 2 < buf.size(); i += 3)
        d.rgb.push_back({buf[i], buf[i + 1], buf[i + 2]});
    return d;
}

TEST(GfxEncoders, PngDecodesToTheScreensColours) {
    const Kit kit = sample_kit();
    const Decoded d = decode_png(encode_png(kit));
    ASSERT_EQ(d.width, 640);
    ASSERT_EQ(d.height, 350);
    EXPECT_EQ(d.at(0, 0), pc_colour(1));
    EXPECT_EQ(d.at(300, 100), pc_colour(14));
    EXPECT_EQ(d.at(5, 7), pc_colour(12));
    for (int x = 0; x < 640; ++x) {
        for (int y = 0; y < 350; ++y) {
            if (d.at(x, y) != kit.colour_of(kit.pixel(x, y))) {
                // Stops at the first wrong pixel; otherwise a broken picture could report up to
                // 224000 failures.
                ADD_FAILURE() << x << "," << y;
                return;
            }
        }
    }

    // Square pixels: 350 rows become 480, each from its nearest source row.
    const Decoded sq = decode_png(encode_png(kit, 640, square_height(kit.mode())));
    ASSERT_EQ(sq.height, 480);
    // 100 * 480 / 350 truncates to 137, but scaled back that row is 99.9 and still belongs to
    // source row 99. Row 138 scales back to 100.6, so the added 1 is what lands on the line.
    EXPECT_EQ(sq.at(10, 100 * 480 / 350 + 1), pc_colour(14));
    EXPECT_EQ(sq.at(10, 0), pc_colour(1));

    // No mode has been set on this Kit, so there is no picture to encode and the result has to be
    // empty.
    Kit text_mode;
    EXPECT_TRUE(encode_png(text_mode).empty());
}

// The escape sequences of a kitty transmission: keys and payload of each.
struct KittyChunk {
    std::string keys, payload;
};
// Splits the stream into its sequences, each made of ESC _ G, the keys, a semicolon, the payload
// and ESC \. Anything between two sequences fails the prefix check. On bad framing it records a
// failure and returns the chunks read so far, so callers should assert the count before indexing.
std::vector<KittyChunk> kitty_chunks(std::string_view s) {
    std::vector<KittyChunk> out;
    while (!s.empty()) {
        EXPECT_EQ(s.substr(0, 3), "\x1b_G");
        const size_t semi = s.find(';'), end = s.find("\x1b\\");
        // A semicolon found after the terminator belongs to a later sequence, which means this one
        // has no payload separator.
        if (semi == std::string_view::npos || end == std::string_view::npos || semi > end) {
            ADD_FAILURE() << "bad framing";
            break;
        }
        out.push_back(
            {std::string(s.substr(3, semi - 3)), std::string(s.substr(semi + 1, end - semi - 1))});
        s.remove_prefix(end + 2);
    }
    return out;
}

TEST(GfxEncoders, KittyFramingCarriesThePngInChunks) {
    std::string png;
    // 7 is odd, so the pattern runs through all 256 byte values. 7000 bytes make 2334 groups of
    // three, the last one incomplete, hence 9336 characters sent as 4096 + 4096 + 1144.
    for (int i = 0; i < 7000; ++i) png += static_cast<char>(i * 7 % 256);
    const auto chunks = kitty_chunks(encode_kitty(png, 64, 24, 9));
    ASSERT_EQ(chunks.size(), 3u);  // 9336 base64 characters
    // Only the first chunk carries the full keys, with the size in cells and the image number
    // taken from the arguments; the later ones just say whether more follows (m=1) or not (m=0).
    EXPECT_EQ(chunks[0].keys, "a=T,f=100,q=2,C=1,i=9,c=64,r=24,m=1");
    EXPECT_EQ(chunks[1].keys, "m=1");
    EXPECT_EQ(chunks[2].keys, "m=0");
    std::string payload;
    for (const auto& c : chunks) {
        EXPECT_LE(c.payload.size(), 4096u);
        // Whole groups of four in each chunk keep the padding at the very end, so the joined
        // payload decodes in one go.
        EXPECT_EQ(c.payload.size() % 4, 0u);
        payload += c.payload;
    }
    EXPECT_EQ(unbase64(payload), png);

    const auto one = kitty_chunks(encode_kitty("abc", 2, 1, 1));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].keys, "a=T,f=100,q=2,C=1,i=1,c=2,r=1,m=0");
    EXPECT_EQ(kitty_delete(9), "\x1b_Ga=d,d=I,q=2,i=9\x1b\\");
}

TEST(GfxEncoders, ItermFramingCarriesThePng) {
    const std::string png = encode_png(sample_kit());
    const std::string out = encode_iterm(png, 64, 24);
    // The size announced is that of the raw PNG, not of its longer base64 form.
    const std::string head = "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
                             ";width=64;height=24;preserveAspectRatio=0:";
    ASSERT_EQ(out.substr(0, head.size()), head);
    ASSERT_EQ(out.back(), '\x07');
    // The last character is the closing BEL and is left out of the payload.
    EXPECT_EQ(unbase64(out.substr(head.size(), out.size() - head.size() - 1)), png);
}

// The half-block output read back: per cell its character and PC colours.
struct BlockScreen {
    // A ch of 0 marks a cell that was never written, and -1 a colour that was not set.
    struct Cell {
        char32_t ch = 0;
        int fg = -1, bg = -1;
    };
    std::map<std::pair<int, int>, Cell> cells;
    // With equal counts it is enough to look up this screen's cells in the other one: a cell
    // missing there comes back with ch 0 and so differs from a written character.
    bool operator==(const BlockScreen& o) const {
        if (cells.size() != o.cells.size()) return false;
        for (const auto& [pos, c] : cells) {
            const Cell d = o.at(pos.first, pos.second);
            if (c.ch != d.ch || c.fg != d.fg || c.bg != d.bg) return false;
        }
        return true;
    }
    Cell at(int row, int col) const {
        auto it = cells.find({row, col});
        return it == cells.end() ? Cell{} : it->second;
    }
};

// ANSI and PC numbering swap the red and blue bits: 31 (red) becomes 4 and 34 (blue) becomes 1.
// The bright ranges add 8, so 93 is 3, then 6, then 14. Codes outside the four ranges give -1.
int pc_of_sgr(int code) {
    static const int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (code >= 30 && code <= 37) return kAnsiToPc[code - 30];
    if (code >= 90 && code <= 97) return kAnsiToPc[code - 90] + 8;
    if (code >= 40 && code <= 47) return kAnsiToPc[code - 40];
    if (code >= 100 && code <= 107) return kAnsiToPc[code - 100] + 8;
    return -1;
}

// Reads what the half-block presenter sends onto `screen` (cursor moves, colours,
// screen clears, characters).
void apply_blocks(BlockScreen& screen, const std::string& s) {
    // Positions count from 1, as in the cursor sequences. Position and colours start afresh on
    // each call and only the cells carry over, so a string that relied on colours left by the one
    // before would read back wrong.
    int row = 1, col = 1, fg = -1, bg = -1;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\x1b') {
            // Skips ESC and the bracket, then runs to the final byte that names the command.
            // Commands other than H, J and m, such as the "\x1b[?25l" that hides the cursor, are
            // consumed without effect.
            size_t end = i + 2;
            while (end < s.size() && !(s[end] >= '@' && s[end] <= '~')) ++end;
            const std::string params = s.substr(i + 2, end - i - 2);
            if (s[end] == 'H') {
                row = std::atoi(params.c_str());
                col = std::atoi(params.c_str() + params.find(';') + 1);
            } else if (s[end] == 'J') {
                screen.cells.clear();
            } else if (s[end] == 'm') {
                size_t at = 0;
                // The comparison includes the end of the string so that an empty parameter list
                // still gives one round, reads as 0 and resets both colours. "0;34;103" resets,
                // then sets foreground 1 and background 14.
                while (at <= params.size()) {
                    const int code = std::atoi(params.c_str() + at);
                    if (code == 0)
                        fg = bg = -1;
                    else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97))
                        fg = pc_of_sgr(code);
                    else
                        bg = pc_of_sgr(code);
                    const size_t semi = params.find(';', at);
                    if (semi == std::string::npos) break;
                    at = semi + 1;
                }
            }
            i = end + 1;
            continue;
        }
        // One UTF-8 character.
        const auto b0 = static_cast<uint8_t>(s[i]);
        // The lead byte tells the length and supplies the top bits. The upper half block is E2 96
        // 80: three bytes, 2 from the first, then 0x16 and 0 shifted in, which gives U+2580.
        const int len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? b0 : len == 2 ? b0 & 31 : len == 3 ? b0 & 15 : b0 & 7;
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 63);
        // A blank shows no foreground, so it is stored as 0; otherwise two screens that look the
        // same could compare as different.
        screen.cells[{row, col}] = {cp, cp == U' ' ? 0 : fg, bg};
        ++col;
        i += static_cast<size_t>(len);
    }
}

BlockScreen read_blocks(const std::string& s) {
    BlockScreen screen;
    apply_blocks(screen, s);
    return screen;
}

TEST(GfxEncoders, HalfBlocksKeepOnePixelLinesAndShowTextAsCharacters) {
    Kit kit;
    kit.set_mode(16);               // default palette: pixel value = PC colour
    kit.line(0, 100, 639, 100, 2);  // 1-pixel line across
    kit.line(333, 0, 333, 349, 4);  // 1-pixel line down
    kit.text("PRICE", 8, 200, 0, 14);
    const int cols = 64, rows = 24;
    const BlockScreen screen = read_blocks(encode_blocks(kit, cols, rows));
    // 350 rows over 48 half cells: row 100 lies in half cell 13, the bottom of cell 7.
    const int line_row = 100 * 2 * rows / 350 / 2 + 1;
    // 333 * 64 / 640 truncates to 33, which is terminal column 34 counted from 1.
    const int line_col = 333 * cols / 640 + 1;
    for (int c = 1; c <= cols; ++c) {
        SCOPED_TRACE(c);
        const auto cell = screen.at(line_row, c);
        if (c == line_col) continue;
        // The upper half block paints its top half in the foreground and leaves the bottom to the
        // background, so a line in the lower half appears as bg. It fills only about one of the
        // 7.3 pixel rows in that half cell; choosing simply the most frequent colour would lose
        // it.
        EXPECT_EQ(cell.ch, U'\u2580');
        EXPECT_EQ(cell.fg, 0);
        EXPECT_EQ(cell.bg, 2);
    }
    for (int r = 1; r <= rows; ++r) {
        SCOPED_TRACE(r);
        const auto cell = screen.at(r, line_col);
        // Where the lines cross, the cell shows the more frequent colour of each half.
        if (r == line_row) continue;
        // Both halves have the line's colour here, and a blank on that background looks the same
        // as a half block, so either form is accepted.
        EXPECT_EQ(cell.ch == U' ' ? cell.bg : cell.fg, 4);
    }
    // Empty cells are blanks in the background colour.
    EXPECT_EQ(screen.at(2, 2).ch, U' ');
    EXPECT_EQ(screen.at(2, 2).bg, 0);
    // The text's first letter sits in the cell of its glyph's middle.
    const int text_row = (200 + 4) * rows / 350 + 1, text_col = (8 + 4) * cols / 640 + 1;
    // With the numbers put in, 204 * 24 / 350 is 13 and 12 * 64 / 640 is 1, so the letter is
    // expected at row 14, column 2.
    EXPECT_EQ(screen.at(text_row, text_col).ch, U'P');
    EXPECT_EQ(screen.at(text_row, text_col).fg, 14);
    EXPECT_EQ(screen.at(text_row, text_col).bg, 0);
    // Every row was placed by a cursor move and nothing was written past the grid.
    for (const auto& [pos, cell] : screen.cells) {
        EXPECT_LE(pos.first, rows);
        EXPECT_LE(pos.second, cols);
    }
}

// Half blocks and unwritten cells turn into '#', so a search succeeds only if the text stands
// there unbroken, with real blanks between its words.
std::string row_string(const BlockScreen& screen, int row, int cols) {
    std::string s;
    for (int c = 1; c <= cols; ++c) {
        const char32_t ch = screen.at(row, c).ch;
        s += ch < 128 && ch >= 32 ? static_cast<char>(ch) : '#';
    }
    return s;
}

TEST(GfxEncoders, HalfBlockTextLinesStayWholeWhereTerminalRowsAreFewer) {
    // The chart's rows 1-2 and 24-25 are 8 pixels apart; a terminal row here is 14.6.
    Kit kit;
    kit.set_mode(16);
    kit.line(0, 4, 639, 4, 3);  // pixels under the text's blanks
    kit.text("QUOR Plot Program", 8 * 31 + 1, 0, 0, 1);
    kit.text("IBM", 8 * 38 + 1, 8, 0, 1);
    kit.text("LAST: 118.25", 1, 333, 0, 2);
    kit.text("VOL: 5000", 8 * 14 + 1, 333, 0, 3);
    kit.text("M>enu A>verage S>mooth C>ursor N>ext", 8 * 21 + 1, 341, 0, 1);
    const int cols = 64, rows = 24;
    const BlockScreen screen = read_blocks(encode_blocks(kit, cols, rows));
    struct Want {
        const char* text;
        int row;
    };
    // Scaling alone would make these lines collide. The glyph middles at 4 and 12 both fall in
    // terminal row 1, those at 337 and 345 both in row 24, yet each line must keep a row of its
    // own. Sideways, VOL scales to column 12, where the last digit of LAST already stands, and
    // still has to follow after one blank.
    const Want wants[] = {{"QUOR Plot Program", 1},
                          {"IBM", 2},
                          {"LAST: 118.25 VOL: 5000", 23},
                          {"M>enu A>verage S>mooth C>ursor N>ext", 24}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.text);
        EXPECT_NE(row_string(screen, w.row, cols).find(w.text), std::string::npos)
            << row_string(screen, w.row, cols);
    }
}

#ifdef ZQ_HAVE_SIXEL
TEST(GfxEncoders, SixelDecodesToTheScreen) {
    const Kit kit = sample_kit(14);
    const auto data = encode_sixel(kit, 320, 240);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->substr(0, 2), "\x1bP");
    // The decoder takes a pointer to writable bytes, so it works on a copy.
    std::string bytes = *data;
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int w = 0, h = 0, ncolors = 0;
    ASSERT_FALSE(SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                               static_cast<int>(bytes.size()), &pixels, &w, &h,
                                               &palette, &ncolors, nullptr)));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // The decoded pixels are indexes into a palette with three bytes for each colour.
    auto rgb_at = [&](int x, int y) {
        const unsigned char* c = palette + 3 * pixels[y * w + x];
        return Rgb{c[0], c[1], c[2]};
    };
    // Sixel colours are percentages: each channel within a step of 255 / 100.
    auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    };
    // Row 100 of 200 lands on row 120 of 240; the background elsewhere.
    EXPECT_TRUE(near(rgb_at(50, 120), pc_colour(14)));
    // Row 119 scales back to 99.2, just above the line, so the line must not have spread upwards.
    EXPECT_TRUE(near(rgb_at(50, 119), pc_colour(1)));
    EXPECT_TRUE(near(rgb_at(50, 60), pc_colour(1)));
    // No allocator was passed, so the decoder's buffers come from malloc and are the caller's to
    // free.
    std::free(pixels);
    std::free(palette);
}
#endif

// A presenter's bytes, collected.
struct Captured {
    std::vector<std::string> writes;
    TermSize size{80, 25, 640, 400};
    // Both callbacks hold a pointer to this object, so it must outlive the presenter and stay
    // where it is; the tests declare it first. The size is read at the time of the call, which
    // lets a test resize the terminal by assigning to it.
    PresenterSetup setup() {
        PresenterSetup s;
        s.write = [this](std::string_view b) { writes.emplace_back(b); };
        s.size = [this] { return size; };
        return s;
    }
};

TEST(GfxPresenters, UnchangedPicturesAreNotSentAgainAndHidingClears) {
    for (PresenterKind kind : {PresenterKind::kitty, PresenterKind::iterm, PresenterKind::blocks}) {
        SCOPED_TRACE(std::string(presenter_name(kind)));
        Captured cap;
        auto p = make_presenter(kind, cap.setup());
        EXPECT_EQ(p->kind(), kind);
        Kit kit = sample_kit();
        p->show(kit);
        p->show(kit);
        ASSERT_EQ(cap.writes.size(), 1u);
        // From the top left, cursor hidden; the terminal never asked to scroll.
        EXPECT_EQ(cap.writes[0].substr(0, 6), "\x1b[?25l");
        EXPECT_EQ(cap.writes[0].find('\n'), std::string::npos);
        // A single changed pixel has to be enough for a new write.
        kit.point(1, 1, 2);
        p->show(kit);
        EXPECT_EQ(cap.writes.size(), 2u);
        cap.size = {100, 30, 800, 480};  // a resize shows it again
        p->show(kit);
        EXPECT_EQ(cap.writes.size(), 3u);
        p->hide();
        ASSERT_EQ(cap.writes.size(), 4u);
        EXPECT_NE(cap.writes[3].find("\x1b[2J"), std::string::npos);
        if (kind == PresenterKind::kitty) {
            // Searching back from position 0 matches only at the very start, so the image must be
            // deleted before the screen is cleared.
            EXPECT_EQ(cap.writes[3].rfind("\x1b_Ga=d", 0), 0u);
        }
        p->hide();
        EXPECT_EQ(cap.writes.size(), 4u);
    }
}

TEST(GfxPresenters, HalfBlocksSendOnlyTheCellsThatChanged) {
    Captured cap;
    auto p = make_presenter(PresenterKind::blocks, cap.setup());
    Kit kit = sample_kit();
    p->show(kit);
    BlockScreen terminal;
    apply_blocks(terminal, cap.writes.back());
    const size_t full = cap.writes.back().size();
    // A cursor line drawn and removed again in exclusive-or, then a new label.
    kit.set_drawing(2);
    // At 64 columns the line touches one column and about 22 of 1536 cells, so an update holding
    // only the changed cells stays far below a quarter of the full picture.
    kit.line(300, 25, 300, 322, 1);
    p->show(kit);
    apply_blocks(terminal, cap.writes.back());
    EXPECT_LT(cap.writes.back().size(), full / 4);
    // The second exclusive-or puts the old pixels back, so the same cells must be sent again with
    // their earlier content.
    kit.line(300, 25, 300, 322, 1);
    kit.set_drawing(0);
    kit.text("LAST:", 1, 333, 0, 2);
    p->show(kit);
    apply_blocks(terminal, cap.writes.back());
    EXPECT_LT(cap.writes.back().size(), full / 4);
    // What the terminal shows now is what a full picture would show.
    const Placement at = place_picture(kit.mode(), cap.size);
    // The terminal's cells were built up from three writes; a cell that a partial update left out
    // would differ from the picture encoded afresh.
    EXPECT_TRUE(terminal == read_blocks(encode_blocks(kit, at.cols, at.rows)));
}

TEST(GfxPresenters, PngPresenterWritesTheFileWithSquarePixels) {
    const auto dir = std::filesystem::temp_directory_path() / "zq_gfx_png";
    // Clears what an earlier run may have left, so the file read below was written by this one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    PresenterSetup setup;
    setup.png_path = dir / "CHART.PNG";
    GraphicsOutput out(make_presenter(PresenterKind::png, setup), nullptr);
    EXPECT_EQ(out.kind(), PresenterKind::png);
    Kit kit = sample_kit(14);  // 640 x 200
    out.begin(kit);
    EXPECT_TRUE(out.active());
    // The file must be complete once begin() returns, before end() is called.
    const Decoded d = decode_png(platform::read_file(setup.png_path));
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 480);
    // 200 rows become 480, so source row 100 covers output rows 240 to 242.4: 241 is on the line,
    // and 239 still belongs to row 99.
    EXPECT_EQ(d.at(0, 241), pc_colour(14));  // row 100 of 200
    EXPECT_EQ(d.at(0, 239), pc_colour(1));
    out.end();
    EXPECT_FALSE(out.active());
    // Ending again when nothing is active has to be harmless.
    out.end();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zq::platform::gfx
