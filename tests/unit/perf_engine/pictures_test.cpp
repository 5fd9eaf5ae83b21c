// PRINT USING pictures and the choice of picture by size and item.
#include "perf/engine/pictures.h"

#include <gtest/gtest.h>

namespace zq::perf {
namespace {

// Checks how a number becomes the text of a fixed-width picture and how that picture is chosen.
// The first test gives print_using its picture directly; the others go through the choice by the
// size of the value and by the item number.
TEST(PrintUsing, RoundsAlignsAndOverflows) {
    // Halves round away from zero, a value rounded to zero loses its sign, and the zero before the
    // point is dropped when the sign needs its place. Too wide a number is printed whole after a
    // percent sign. Seven digits count, so 12345678 ends in 80.
    struct Case {
        const char* picture;
        float v;
        const char* out;
    } cases[] = {
        {"#####.##", 12.345F, "   12.35"},
        {"#####.##", 0.5F, "    0.50"},
        {"#####.##", -0.5F, "   -0.50"},
        {"#####.##", 0, "    0.00"},
        {"#####.##", -12.3F, "  -12.30"},
        {"#####.##", -0.001F, "    0.00"},
        {"#####.##", 99999.99F, "99999.99"},
        {"####.##", 12345.67F, "%12345.67"},
        {"##########", 1234567, "   1234567"},
        {"##########", 12345678, "  12345680"},
        {"##########", 2.5F, "         3"},
        {"##########", -2.5F, "        -3"},
        {"####.####", 0.00012F, "   0.0001"},
        {"####.####", 0.99996F, "   1.0000"},
        {"#######.#", 99999.96F, " 100000.0"},
        {"#.##", -0.5F, "-.50"},
        {"#", 9.5F, "%10"},
        {"#####.###", 1.005F, "    1.005"},
        {"######.##", 1.005F, "     1.01"},
        {"#########", 920315, "   920315"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(print_using(c.picture, c.v), c.out) << c.picture << " " << c.v;
}

TEST(Pictures, ChosenBySize) {
    // Magnitude decides, not sign. Decimals shrink at 1, 1000 and 10000; there the wide picture
    // turns to whole numbers, the narrow one only at 100000.
    struct Case {
        float v;
        const char* nine;
        const char* ten;
    } cases[] = {
        {100000, "#########", "##########"}, {-99999.9F, "#######.#", "##########"},
        {10000, "#######.#", "##########"},  {9999.9F, "######.##", "#######.##"},
        {1000, "######.##", "#######.##"},   {-1, "#####.###", "######.###"},
        {0.999F, "####.####", "#####.####"}, {0, "####.####", "#####.####"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture9(c.v), c.nine) << c.v;
        EXPECT_EQ(picture10(c.v), c.ten) << c.v;
    }
    EXPECT_EQ(format9(1234.5678F), "  1234.57");
    EXPECT_EQ(format10(0.25F), "    0.2500");
}

TEST(Pictures, WholeNumbersForVolumesAndMoneyItems) {
    for (int item : {8, 9, 10, 14, 18, 20, 21, 24})
        EXPECT_EQ(format_detail(item, 2.75F), "         3") << item;
    for (int item : {1, 7, 15, 16, 17, 19, 22, 23, 25, 28})
        EXPECT_EQ(format_detail(item, 2.75F), "     2.750") << item;
    // Unlike above, item 18 keeps its decimals here, and so does a ranking of two items, even 8
    // with 9.
    EXPECT_EQ(format_rank_value(8, 0, 2.75F), "         3");
    EXPECT_EQ(format_rank_value(14, 0, 2.75F), "         3");
    EXPECT_EQ(format_rank_value(8, 9, 2.75F), "     2.750");
    EXPECT_EQ(format_rank_value(18, 0, 2.75F), "     2.750");
    EXPECT_EQ(format_rank_value(1, 2, 2.75F), "     2.750");
}

}  // namespace
}  // namespace zq::perf
