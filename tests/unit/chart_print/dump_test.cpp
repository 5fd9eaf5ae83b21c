// The bytes of the chart dumps, on screens that hold a few known pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/print/dump.h"
#include "platform/error.h"

namespace zq::chart::print {
namespace {

using platform::gfx::Kit;

// Compares the byte streams of direct_dump and kit_dump with streams built by hand. A test draws a
// few pixels on a Kit, collects the chunks the dump sends, and builds the expected output as
// headers plus zero data, into which the few non-zero bytes are patched at computed offsets.
// Comparing whole streams also catches stray dots and wrong framing. The direct dump takes a const
// Kit, while the kit dump draws a progress mark on the screen it is reading, so its tests also
// compare the pixels before and after.
struct Pixel {
    int x, y, colour;
};

Kit screen(int video_mode, const std::vector<Pixel>& pixels) {
    Kit kit;
    // The mode has to be set before the points are drawn. EXPECT is used because ASSERT needs a
    // function that returns void.
    EXPECT_TRUE(kit.set_mode(video_mode));
    for (const Pixel& p : pixels) kit.point(p.x, p.y, p.colour);
    return kit;
}

std::string bytes(std::initializer_list<int> codes) {
    std::string s;
    // Appending code by code keeps zero bytes, such as the high byte of a count of 200, where a C
    // string would end.
    for (int c : codes) s += static_cast<char>(c);
    return s;
}

std::string direct(const Kit& kit, std::string_view resolution) {
    std::string out;
    // An empty resolution selects the dot-matrix form, and a three-character one the LaserJet
    // form.
    direct_dump(kit, resolution, [&](std::string_view b) { out += b; });
    return out;
}

// A set byte of the expected output: the band (or row) it lies in, its index there.
struct Dot {
    // The value is the whole byte, so pixels that share a byte make one entry: x = 0 and x = 7 on
    // the same row give 0x81.
    int group, index, value;
};

// A band covers 8 pixel columns, and its index runs up the screen from the bottom row. Pixel (10,
// 479) of the 480-row mode lies in band 10 / 8 = 1 at index 479 - 479 = 0, and x offset 2 gives
// 0x80 >> 2 = 0x20.
TEST(DirectDump, DotMatrixTurnsTheScreenAQuarterTurn) {
    struct Case {
        const char* what;
        int mode;
        std::vector<Pixel> pixels;
        int bands, dots;            // n: the bytes of every band
        std::vector<Dot> dots_set;  // index within a band's data
    };
    const Case cases[] = {
        // 2 bits a pixel: any colour but 0 is a dot; the leftmost pixel on the top pin;
        // the bottom row comes first in a band.
        {"4-colour",
         4,
         {{0, 0, 1}, {7, 0, 3}, {8, 199, 2}, {319, 100, 1}},
         40,
         200,
         {{0, 199, 0x81}, {1, 0, 0x80}, {39, 99, 0x01}}},
        // Each pixel row sent twice.
        {"640 x 200 two-colour",
         6,
         {{0, 199, 1}, {639, 0, 1}},
         80,
         400,
         {{0, 0, 0x80}, {0, 1, 0x80}, {79, 398, 0x01}, {79, 399, 0x01}}},
        {"16-colour planes",
         18,
         {{10, 479, 8}, {633, 2, 4}},
         80,
         480,
         {{1, 0, 0x20}, {79, 477, 0x40}}},
        // The card's memory has 350 rows; the two it does not show print blank.
        {"Hercules", 8, {{0, 347, 1}, {719, 0, 1}}, 90, 350, {{0, 2, 0x80}, {89, 349, 0x01}}},
        {"320 x 200 planes", 13, {{4, 50, 15}}, 40, 200, {{0, 149, 0x08}}},
        {"640 x 350 planes", 16, {{639, 349, 1}}, 80, 350, {{79, 0, 0x01}}},
        {"640 x 200 planes", 14, {{8, 0, 2}}, 80, 200, {{1, 199, 0x80}}},
    };
    for (const Case& c : cases) {
        const int data = c.dots;
        // ESC 3 sets the line feed in 1/216 inch on nine-pin printers; 24 of these make 8/72 inch,
        // the height of 8 pins, so the bands join without a gap.
        std::string expected = bytes({27, '3', 24});
        for (int b = 0; b < c.bands; ++b) {
            // The line end comes before the band, not after it, so the stream stops at the last
            // data byte. The count goes low byte first: 400 is sent as 144, 1.
            expected += bytes({13, 10, 27, 'K', c.dots % 256, c.dots / 256});
            expected += std::string(static_cast<size_t>(data), '\0');
        }
        for (const Dot& d : c.dots_set) {
            // Skips the 3 opening bytes, the earlier bands and this band's 6-byte header. Band 1,
            // index 0 with 200 dots is at 3 + 206 + 6 = 215.
            const size_t at = 3 + static_cast<size_t>(d.group) * (6 + data) + 6 + d.index;
            expected[at] = static_cast<char>(d.value);
        }
        EXPECT_EQ(direct(screen(c.mode, c.pixels), ""), expected) << c.what;
    }
}

TEST(DirectDump, LaserJetPrintsUprightRowsAtTheResolution) {
    struct Case {
        int mode;
        std::string_view resolution;
        std::vector<Pixel> pixels;
        int rows, width;
        std::vector<Dot> dots_set;  // row, byte
    };
    const Case cases[] = {
        {18, "150", {{9, 1, 3}, {639, 479, 15}}, 480, 80, {{1, 1, 0x40}, {479, 79, 0x01}}},
        {4, " 75", {{0, 0, 2}, {1, 0, 1}}, 200, 40, {{0, 0, 0xC0}}},
        {8, "300", {{8, 347, 1}}, 350, 90, {{347, 1, 0x80}}},
        {6, "100", {{320, 100, 1}}, 200, 80, {{100, 40, 0x80}}},
    };
    for (const Case& c : cases) {
        const std::string row_header = "\x1b*b" + std::to_string(c.width) + "W";
        std::string expected = "\x1b*t" + std::string(c.resolution) + "R\x1b*r0A";
        const size_t start = expected.size();
        for (int y = 0; y < c.rows; ++y)
            expected += row_header + std::string(static_cast<size_t>(c.width), '\0');
        expected += "\x1b*rB";
        for (const Dot& d : c.dots_set) {
            // In the first case, row 1, byte 1 is at 12 + 86 + 6 + 1 = 105: the opening takes 12
            // bytes, and a row is a 6-byte header and 80 data bytes.
            const size_t at = start + static_cast<size_t>(d.group) * (row_header.size() + c.width) +
                              row_header.size() + d.index;
            expected[at] = static_cast<char>(d.value);
        }
        EXPECT_EQ(direct(screen(c.mode, c.pixels), c.resolution), expected) << c.mode;
    }
}

TEST(DirectDump, ModesWithoutALayoutPrintNothing) {
    Kit text_screen;  // text mode
    EXPECT_EQ(direct_dump(text_screen, "", [](std::string_view) { FAIL(); }),
              DumpEnd::kUnsupported);
    // The pixel makes sure that the silence comes from the mode and not from a blank screen. The
    // kit dump does accept mode 64.
    const Kit att = screen(64, {{0, 0, 1}});
    EXPECT_EQ(direct_dump(att, "150", [](std::string_view) { FAIL(); }), DumpEnd::kUnsupported);
    // A blank screen in a supported mode still counts as printed.
    EXPECT_EQ(direct_dump(screen(5, {}), "", [](std::string_view) {}), DumpEnd::kPrinted);
}

TEST(DirectDump, LaserResolutionKeys) {
    EXPECT_EQ(laser_resolution('1'), "300");
    EXPECT_EQ(laser_resolution('2'), "150");
    EXPECT_EQ(laser_resolution('3'), "100");
    // The leading blank is part of the value and reaches the printer inside the resolution
    // command.
    EXPECT_EQ(laser_resolution('4'), " 75");
    for (int key : {int{'0'}, int{'5'}, int{'A'}, 13, 27}) EXPECT_FALSE(laser_resolution(key)) << key;
}

// The kit dump's output split into its parts.
struct KitOutput {
    std::string all;
    int density = 0;
};

KitOutput kit_output(Kit& kit, int density, const KitDumpHooks& hooks = {}) {
    KitOutput out;
    out.density = kit_dump(
        kit, density, [&](std::string_view b) { out.all += b; }, hooks);
    return out;
}

// ESC A sets the line spacing in 1/72 inch and ESC 2 puts it into effect; 8 makes the 8-dot strips
// touch.
const std::string kStart = bytes({27, 'A', 8, 27, '2', 27, 'A', 8});
// Ejects the page, then returns to 12/72 inch, six lines to the inch.
const std::string kEnd = bytes({12, 27, 'A', 12, 27, '2'});

// Strips run across the screen, 8 rows each, with the count of strips rounded up: 350 rows need
// 44. Row 347 is the fourth row of strip 43, hence 0x80 >> 3 = 0x10. In the doubled mode, row 5 is
// row 1 of the second buffer and fills two bits, 0x30.
TEST(KitDump, StripsAsEpsonBitImageLines) {
    struct Case {
        const char* what;
        int mode;
        std::vector<Pixel> pixels;
        char letter;
        int strips, buffers, count;
        std::vector<Dot> dots_set;  // buffer number over the whole dump, byte
    };
    const Case cases[] = {
        // Double density on the 4-colour screen; the top row in bit 7.
        {"4-colour", 4, {{0, 0, 1}, {5, 15, 3}}, 'L', 25, 1, 320, {{0, 0, 0x80}, {1, 5, 0x01}}},
        // Quadruple density for the 640-pixel planar modes.
        {"640 x 480", 18, {{639, 479, 9}}, 'Z', 60, 1, 640, {{59, 639, 0x01}}},
        {"640 x 350", 16, {{1, 8, 1}}, 'Z', 44, 1, 640, {{1, 1, 0x80}}},
        // Two buffers a strip, each of 4 rows printed twice as high.
        {"320 x 200 planes",
         13,
         {{0, 0, 1}, {2, 5, 1}},
         'L',
         25,
         2,
         320,
         {{0, 0, 0xC0}, {1, 2, 0x30}}},
        {"Hercules", 8, {{719, 347, 1}}, 'L', 44, 1, 720, {{43, 719, 0x10}}},
    };
    for (const Case& c : cases) {
        Kit kit = screen(c.mode, c.pixels);
        const std::vector<uint8_t> before = kit.pixels();
        const KitOutput out = kit_output(kit, 2);
        const std::string header = bytes({27, c.letter, c.count % 256, c.count / 256});
        // The 4 header bytes, the data and the closing CR LF.
        const size_t line = header.size() + c.count + 2;
        std::string expected = kStart;
        for (int b = 0; b < c.strips * c.buffers; ++b)
            expected += header + std::string(static_cast<size_t>(c.count), '\0') + "\r\n";
        expected += kEnd;
        for (const Dot& d : c.dots_set)
            expected[kStart.size() + d.group * line + header.size() + d.index] =
                static_cast<char>(d.value);
        EXPECT_EQ(out.all, expected) << c.what;
        // The progress mark is gone again, and the kit is left in exclusive-or.
        EXPECT_EQ(kit.pixels(), before) << c.what;
        EXPECT_EQ(kit.write_mode(), platform::gfx::WriteMode::exclusive_or);
    }
}

// The size of the argument picks the density and its sign survives in the return value; 0 and 3
// fall back to 1. Mode 14 returns 2 even when asked for 1, and modes 16 to 18 use Z whatever the
// argument.
TEST(KitDump, DensityArgumentAndLetter) {
    struct Case {
        int mode, argument;
        char letter;
        int returned;
    };
    const Case cases[] = {
        {4, 1, 'K', 1},  {4, 2, 'L', 2},  {4, -2, 'L', -2}, {4, -1, 'K', -1}, {4, 0, 'K', 1},
        {4, 3, 'K', 1},  {6, 1, 'K', 1},  {13, 2, 'L', 2},  {14, 1, 'L', 2},  {16, 1, 'Z', 1},
        {17, 2, 'Z', 2}, {18, 1, 'Z', 1}, {64, 1, 'K', 1},  {64, 2, 'L', 2},  {8, 2, 'L', 2},
    };
    for (const Case& c : cases) {
        Kit kit = screen(c.mode, {});
        const KitOutput out = kit_output(kit, c.argument);
        ASSERT_GT(out.all.size(), kStart.size() + 2) << c.mode << " " << c.argument;
        EXPECT_EQ(out.all[kStart.size() + 1], c.letter) << c.mode << " " << c.argument;
        EXPECT_EQ(out.density, c.returned) << c.mode << " " << c.argument;
    }
    for (int mode : {10, 11, 12, 15, 19}) EXPECT_EQ(epson_letter(mode, 1), 'Z') << mode;
}

TEST(KitDump, ProgressMarkShowsWhileAStripIsSentAndIsNeverPrinted) {
    Kit kit = screen(18, {});
    std::vector<int> marked;
    int strip = 0;
    kit_dump(kit, 2, [&](std::string_view b) {
        // Only a chunk that opens with ESC Z is strip data; the size check keeps b[1] within the
        // view.
        if (b.size() > 1 && b[1] == 'Z') {
            int lit = 0;
            // The mark for strip n is looked for in pixel column 8 n. The screen is blank, so any
            // lit pixel there belongs to the mark.
            for (int y = 0; y < 12; ++y) lit += kit.pixel(strip * 8, y) != 0;
            marked.push_back(lit);
            ++strip;
        }
    });
    ASSERT_EQ(marked.size(), 60u);
    for (int lit : marked) EXPECT_EQ(lit, 10);
}

TEST(KitDump, EscStopsAfterTheCurrentStripAndStillEndsThePage) {
    Kit kit = screen(4, {});
    int looks = 0, tones = 0;
    KitDumpHooks hooks;
    // The third look answers yes, so three strips go out. The count staying at 3 shows that the
    // hook is asked once after a strip and not again after the stop.
    hooks.stop_requested = [&] { return ++looks == 3; };
    hooks.end_tone = [&] { ++tones; };
    const KitOutput out = kit_output(kit, 2, hooks);
    const size_t line = 4 + 320 + 2;
    EXPECT_EQ(out.all.size(), kStart.size() + 3 * line + kEnd.size());
    EXPECT_EQ(out.all.substr(out.all.size() - kEnd.size()), kEnd);
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(tones, 1);
}

TEST(KitDump, APrinterFailureLeavesNoMarkBehind) {
    Kit kit = screen(16, {{3, 3, 5}});
    const std::vector<uint8_t> before = kit.pixels();
    int sends = 0;
    EXPECT_THROW(kit_dump(kit, 2,
                          [&](std::string_view) {
                              // Throws from inside the sink, in the middle of the dump, so the
                              // pixels match afterwards only if the mark is removed on the way out
                              // of the exception.
                              if (++sends == 4) raise(err::kDeviceTimeout, "LPT1:");
                          }),
                 Error);
    EXPECT_EQ(kit.pixels(), before);
}

}  // namespace
}  // namespace zq::chart::print
