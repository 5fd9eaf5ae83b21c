#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/gfx.h"

namespace zq::platform::gfx {
namespace {

// The screen as text, one string per row, '.' for 0 and the digit/letter of a value.
std::string row_text(const Kit& kit, int y, int x1, int x2) {
    std::string s;
    for (int x = x1; x <= x2; ++x) {
        const int v = kit.pixel(x, y);
        s += v == 0 ? '.' : static_cast<char>(v < 10 ? '0' + v : 'a' + v - 10);
    }
    return s;
}

int count_set(const Kit& kit) {
    int n = 0;
    for (uint8_t p : kit.pixels()) n += p != 0;
    return n;
}

Kit kit_in(int video_mode) {
    Kit kit;
    EXPECT_TRUE(kit.set_mode(video_mode));
    return kit;
}

TEST(GfxModes, EveryChartModeHasItsSizeAndColours) {
    struct Case {
        int video_mode, width, last_row, colours;
    };
    // The last pixel rows are those the chart's layout is built on.
    const Case cases[] = {{4, 320, 199, 4},   {6, 640, 199, 2},   {13, 320, 199, 16},
                          {14, 640, 199, 16}, {16, 640, 349, 16}, {17, 640, 479, 2},
                          {18, 640, 479, 16}, {8, 720, 347, 2},   {64, 640, 399, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video_mode);
        Kit kit;
        ASSERT_TRUE(kit.set_mode(c.video_mode));
        EXPECT_TRUE(kit.graphics());
        EXPECT_EQ(kit.width(), c.width);
        EXPECT_EQ(kit.height() - 1, c.last_row);
        EXPECT_EQ(kit.mode().colours, c.colours);
        EXPECT_EQ(kit.pixels().size(), static_cast<size_t>(c.width) * (c.last_row + 1));
        // Every mode fills a 4:3 display.
        EXPECT_NEAR(kit.height() * kit.mode().pixel_aspect / kit.width(), 0.75, 0.01);
    }
}

TEST(GfxModes, TextModeLeavesGraphicsAndUnknownModeChangesNothing) {
    Kit kit = kit_in(16);
    kit.point(3, 3, 5);
    EXPECT_FALSE(kit.set_mode(99));
    EXPECT_EQ(kit.video_mode(), 16);
    EXPECT_EQ(kit.pixel(3, 3), 5);

    ASSERT_TRUE(kit.set_mode(kColourTextMode));
    EXPECT_FALSE(kit.graphics());
    EXPECT_EQ(kit.pixel(3, 3), 0);
    kit.line(0, 0, 10, 10, 1);  // ignored outside graphics, no crash
    EXPECT_EQ(kit.text("AB", 9, 0, 0, 1), 25);

    // Entering a mode again starts from a blank screen in replace mode.
    ASSERT_TRUE(kit.set_mode(16));
    kit.set_drawing(2);
    ASSERT_TRUE(kit.set_mode(16));
    EXPECT_EQ(count_set(kit), 0);
    EXPECT_EQ(kit.write_mode(), WriteMode::replace);
}

TEST(GfxDrawing, LinesIncludeBothEndsAndFollowThePattern) {
    Kit kit = kit_in(16);
    kit.line(2, 1, 9, 1, 3);
    EXPECT_EQ(row_text(kit, 1, 0, 11), "..33333333..");
    kit.line(9, 2, 2, 2, 4, 0xAAAA);  // drawn from its first end
    EXPECT_EQ(row_text(kit, 2, 0, 11), "...4.4.4.4..");
    kit.line(0, 3, 15, 3, 5, 0x0F);  // 8 bits, repeated
    EXPECT_EQ(row_text(kit, 3, 0, 15), "....5555....5555");
    kit.line(0, 4, 3, 4, 6, 0);  // an empty pattern draws nothing
    EXPECT_EQ(row_text(kit, 4, 0, 3), "....");

    // A steep line has one pixel per row, vertical lines one per row too.
    kit.line(20, 10, 22, 16, 1);
    for (int y = 10; y <= 16; ++y) {
        SCOPED_TRACE(y);
        int n = 0;
        for (int x = 19; x <= 23; ++x) n += kit.pixel(x, y) != 0;
        EXPECT_EQ(n, 1);
    }
    EXPECT_EQ(kit.pixel(20, 10), 1);
    EXPECT_EQ(kit.pixel(22, 16), 1);
}

TEST(GfxDrawing, ColoursAreTakenModuloTheModesColours) {
    struct Case {
        int video_mode, colour, stored;
    };
    const Case cases[] = {{16, 17, 1}, {16, 15, 15}, {4, 6, 2}, {6, 3, 1}, {6, 2, 0}, {17, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video_mode * 100 + c.colour);
        Kit kit = kit_in(c.video_mode);
        kit.point(1, 1, c.colour);
        EXPECT_EQ(kit.pixel(1, 1), c.stored);
    }
}

TEST(GfxDrawing, ExclusiveOrTwiceLeavesThePictureAsItWas) {
    Kit kit = kit_in(18);
    kit.line(0, 100, 639, 100, 2);
    kit.text("PRICE", 8, 96, 0, 1);
    const std::vector<uint8_t> before = kit.pixels();
    ASSERT_EQ(kit.set_drawing(2), 0);
    for (int pass = 0; pass < 2; ++pass) {
        kit.line(300, 27, 300, 461, 1);  // a date mark across the line and the text
        kit.line(40, 90, 41, 110, 3);    // a cursor line
        kit.point(300, 100, 7);          // on the mark's own pixel
        kit.line(10, 20, 60, 40, 5);     // the polyline of an overlay
        kit.line_to(90, 10, 5);
        kit.line_to(120, 40, 5);
        if (pass == 0) {
            EXPECT_NE(kit.pixels(), before);
            EXPECT_EQ(kit.pixel(300, 100), 2 ^ 1 ^ 7);
        }
    }
    EXPECT_EQ(kit.pixels(), before);
}

TEST(GfxDrawing, LineToDoesNotDrawTheJointTwice) {
    Kit kit = kit_in(16);
    kit.set_drawing(2);
    kit.line(0, 0, 5, 0, 1);
    kit.line_to(5, 5, 1);
    kit.line_to(0, 5, 1);
    EXPECT_EQ(kit.pixel(5, 0), 1);  // in exclusive-or a second drawing would clear it
    EXPECT_EQ(kit.pixel(5, 5), 1);
    EXPECT_EQ(count_set(kit), 6 + 5 + 5);
}

TEST(GfxDrawing, OtherWriteModesAndStatus) {
    Kit kit = kit_in(16);
    kit.point(0, 0, 0b1010);
    kit.set_drawing(1);
    kit.point(0, 0, 0b0101);
    EXPECT_EQ(kit.pixel(0, 0), 0b1111);
    kit.set_drawing(3);
    kit.point(0, 0, 0b0110);
    EXPECT_EQ(kit.pixel(0, 0), 0b0110);
    EXPECT_EQ(kit.set_drawing(4), -1);
    EXPECT_EQ(kit.write_mode(), WriteMode::and_pixels);
}

TEST(GfxDrawing, FarCoordinatesAreClippedQuickly) {
    Kit kit = kit_in(16);
    kit.line(-2000000000, 7, 2000000000, 7, 2);
    EXPECT_EQ(row_text(kit, 7, 0, 3), "2222");
    EXPECT_EQ(kit.pixel(639, 7), 2);
    kit.line(5, -100000, 5, 100000, 3);
    EXPECT_EQ(kit.pixel(5, 0), 3);
    EXPECT_EQ(kit.pixel(5, 349), 3);
    kit.point(-1, 0, 4);
    kit.point(640, 0, 4);
    kit.point(0, 350, 4);
    EXPECT_EQ(kit.pixel(-1, 0), 0);
    EXPECT_EQ(count_set(kit), 640 + 350 - 1);
}

TEST(GfxText, GlyphsAreOpaqueCellsAndAdvanceEightPixels) {
    Kit kit = kit_in(16);
    EXPECT_EQ(kit.text("IL", 1, 10, 0, 14), 17);
    // The kit's 'I': a bar with serifs in columns 1-5 of its cell.
    EXPECT_EQ(row_text(kit, 10, 1, 8), "..eee...");
    EXPECT_EQ(row_text(kit, 13, 1, 8), "...e....");
    EXPECT_EQ(row_text(kit, 16, 9, 16), ".eeeee..");  // foot of the 'L'
    EXPECT_EQ(row_text(kit, 17, 1, 16), "................");

    // A row blanked with character 0 in item 0, as the chart blanks its rows.
    kit.line(0, 12, 639, 12, 2);
    kit.text(std::string(80, '\0'), 1, 8, 0, 0);
    kit.text(std::string(80, '\0'), 5, 8, 0, 0);
    for (int y = 8; y < 16; ++y) EXPECT_EQ(row_text(kit, y, 1, 639), std::string(639, '.'));
    EXPECT_EQ(kit.pixel(0, 12), 2);                   // left of the first cell
    EXPECT_EQ(row_text(kit, 16, 9, 16), ".eeeee..");  // the row below is untouched
}

TEST(GfxText, TextMarksFollowWhatIsOnTheScreen) {
    Kit kit = kit_in(16);
    kit.text("AB", 1, 0, 0, 1);
    kit.text("Z", 9, 0, 0, 2);  // over the B
    kit.text(" ", 1, 0, 0, 1);  // blanks the A
    const auto marks = kit.text_marks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].ch, 'Z');
    EXPECT_EQ(marks[0].x, 9);
    EXPECT_EQ(marks[0].colour, 2);
    kit.set_mode(16);
    EXPECT_TRUE(kit.text_marks().empty());
}

TEST(GfxPalette, ColoursOfEachKindOfMode) {
    Kit kit = kit_in(16);
    EXPECT_EQ(kit.colour_of(6), (Rgb{170, 85, 0}));  // the default palette: brown
    Palette p{};
    p[0] = 1;
    p[2] = 14;
    kit.set_palette(p);
    EXPECT_EQ(kit.colour_of(0), pc_colour(1));
    EXPECT_EQ(kit.colour_of(2), pc_colour(14));

    ASSERT_TRUE(kit.set_mode(4, 1, 1));
    EXPECT_EQ(kit.colour_of(0), pc_colour(1));
    EXPECT_EQ(kit.colour_of(3), pc_colour(15));
    kit.select_colours(0, 0);
    EXPECT_EQ(kit.colour_of(1), pc_colour(10));

    ASSERT_TRUE(kit.set_mode(8));
    EXPECT_EQ(kit.colour_of(1), pc_colour(15));
    EXPECT_EQ(kit.colour_of(0), pc_colour(0));
}

TEST(GfxStrips, StripsAreEpsonColumnsFromTheTop) {
    Kit kit = kit_in(16);
    kit.point(10, 0, 1);  // top row of strip 0: bit 7
    kit.point(10, 7, 9);  // bottom row: bit 0
    kit.point(11, 3, 2);
    kit.point(639, 349, 3);  // the last, partial strip
    StripReader reader(kit);
    EXPECT_EQ(reader.strip_count(), 44);
    auto first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->top, 0);
    ASSERT_EQ(first->buffers.size(), 1u);
    ASSERT_EQ(first->buffers[0].size(), 640u);
    EXPECT_EQ(first->buffers[0][10], 0x81);
    EXPECT_EQ(first->buffers[0][11], 0x10);
    EXPECT_EQ(first->buffers[0][12], 0x00);
    std::optional<PrinterStrip> last;
    int n = 1;
    while (auto s = reader.next()) {
        last = s;
        ++n;
    }
    EXPECT_EQ(n, 44);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->top, 344);
    EXPECT_EQ(last->buffers[0][639], 0x80 >> 5);
    EXPECT_FALSE(reader.next());
}

TEST(GfxStrips, LowResolutionSixteenColourModeGivesTwoDoubledBuffers) {
    Kit kit = kit_in(13);
    kit.point(0, 0, 1);
    kit.point(0, 5, 1);
    StripReader reader(kit);
    EXPECT_EQ(reader.strip_count(), 25);
    auto s = reader.next();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->buffers.size(), 2u);
    EXPECT_EQ(s->buffers[0][0], 0xC0);  // row 0 on two pins
    EXPECT_EQ(s->buffers[1][0], 0x30);  // row 5 = row 1 of the lower half
    EXPECT_EQ(s->buffers[0].size(), 320u);

    Kit text_mode;
    EXPECT_FALSE(StripReader(text_mode).next());
}

TEST(GfxStrips, PackedRowsHaveABitPerPixel) {
    Kit kit = kit_in(18);
    kit.point(0, 4, 1);
    kit.point(9, 4, 8);
    kit.point(639, 4, 2);
    const auto row = kit.packed_row(4);
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(row[0], 0x80);
    EXPECT_EQ(row[1], 0x40);
    EXPECT_EQ(row[79], 0x01);
}

}  // namespace
}  // namespace zq::platform::gfx
