// The kit's own face: glyphs on a 5 x 8 grid (capitals and digits on rows 0-6, one row
// for descenders), placed in columns 1-5 of the 8-pixel cell. Drawn for this kit.
#include "platform/gfx/face.h"
#include "platform/gfx/font.h"

#include <algorithm>
#include <array>

namespace zq::platform::gfx {

namespace {

// With its blank each row takes six characters, so row r starts at r * 6 and the whole text is 47
// characters long. put_drawn relies on this spacing.
struct Drawn {
    uint8_t ch;
    const char* rows;  // 8 rows of 5, '#' set, a blank between rows
};

// clang-format off
constexpr Drawn kDrawn[] = {
    {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.. ....."},
    {'"', ".#.#. .#.#. .#.#. ..... ..... ..... ..... ....."},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#. ....."},
    {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.. ....."},
    {'%', "##... ##..# ...#. ..#.. .#... #..## ...## ....."},
    {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.# ....."},
    {'\'', "..#.. ..#.. .#... ..... ..... ..... ..... ....."},
    {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#. ....."},
    {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#... ....."},
    {'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ..... ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ..... ....."},
    {',', "..... ..... ..... ..... ..... .##.. ..#.. .#..."},
    {'-', "..... ..... ..... ##### ..... ..... ..... ....."},
    {'.', "..... ..... ..... ..... ..... .##.. .##.. ....."},
    {'/', "..... ....# ...#. ..#.. .#... #.... ..... ....."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###. ....."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###. ....."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... ##### ....."},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###. ....."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#. ....."},
    {'5', "##### #.... ####. ....# ....# #...# .###. ....."},
    {'6', "..##. .#... #.... ####. #...# #...# .###. ....."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#... ....."},
    {'8', ".###. #...# #...# .###. #...# #...# .###. ....."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.. ....."},
    {':', "..... .##.. .##.. ..... .##.. .##.. ..... ....."},
    {';', "..... .##.. .##.. ..... .##.. ..#.. .#... ....."},
    {'<', "...#. ..#.. .#... #.... .#... ..#.. ...#. ....."},
    {'=', "..... ..... ##### ..... ##### ..... ..... ....."},
    {'>', ".#... ..#.. ...#. ....# ...#. ..#.. .#... ....."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.. ....."},
    {'@', ".###. #...# ....# .##.# #.#.# #.#.# .###. ....."},
    {'A', ".###. #...# #...# ##### #...# #...# #...# ....."},
    {'B', "####. #...# #...# ####. #...# #...# ####. ....."},
    {'C', ".###. #...# #.... #.... #.... #...# .###. ....."},
    {'D', "###.. #..#. #...# #...# #...# #..#. ###.. ....."},
    {'E', "##### #.... #.... ####. #.... #.... ##### ....."},
    {'F', "##### #.... #.... ####. #.... #.... #.... ....."},
    {'G', ".###. #...# #.... #.### #...# #...# .#### ....."},
    {'H', "#...# #...# #...# ##### #...# #...# #...# ....."},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###. ....."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.. ....."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...# ....."},
    {'L', "#.... #.... #.... #.... #.... #.... ##### ....."},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...# ....."},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...# ....."},
    {'O', ".###. #...# #...# #...# #...# #...# .###. ....."},
    {'P', "####. #...# #...# ####. #.... #.... #.... ....."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.# ....."},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...# ....."},
    {'S', ".#### #.... #.... .###. ....# ....# ####. ....."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ....."},
    {'U', "#...# #...# #...# #...# #...# #...# .###. ....."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.. ....."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#. ....."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...# ....."},
    {'Y', "#...# #...# #...# .#.#. ..#.. ..#.. ..#.. ....."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... ##### ....."},
    {'[', ".###. .#... .#... .#... .#... .#... .###. ....."},
    {'\\', "..... #.... .#... ..#.. ...#. ....# ..... ....."},
    {']', ".###. ...#. ...#. ...#. ...#. ...#. .###. ....."},
    {'^', "..#.. .#.#. #...# ..... ..... ..... ..... ....."},
    {'_', "..... ..... ..... ..... ..... ..... ..... #####"},
    {'`', ".#... ..#.. ...#. ..... ..... ..... ..... ....."},
    {'a', "..... ..... .###. ....# .#### #...# .#### ....."},
    {'b', "#.... #.... #.##. ##..# #...# #...# ####. ....."},
    {'c', "..... ..... .###. #.... #.... #...# .###. ....."},
    {'d', "....# ....# .##.# #..## #...# #...# .#### ....."},
    {'e', "..... ..... .###. #...# ##### #.... .###. ....."},
    {'f', "..##. .#..# .#... ###.. .#... .#... .#... ....."},
    {'g', "..... ..... .#### #...# #...# .#### ....# .###."},
    {'h', "#.... #.... #.##. ##..# #...# #...# #...# ....."},
    {'i', "..#.. ..... .##.. ..#.. ..#.. ..#.. .###. ....."},
    {'j', "...#. ..... ..##. ...#. ...#. ...#. #..#. .##.."},
    {'k', "#.... #.... #..#. #.#.. ##... #.#.. #..#. ....."},
    {'l', ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###. ....."},
    {'m', "..... ..... ##.#. #.#.# #.#.# #...# #...# ....."},
    {'n', "..... ..... #.##. ##..# #...# #...# #...# ....."},
    {'o', "..... ..... .###. #...# #...# #...# .###. ....."},
    {'p', "..... ..... ####. #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# .#### ....# ....#"},
    {'r', "..... ..... #.##. ##..# #.... #.... #.... ....."},
    {'s', "..... ..... .#### #.... .###. ....# ####. ....."},
    {'t', ".#... .#... ###.. .#... .#... .#..# ..##. ....."},
    {'u', "..... ..... #...# #...# #...# #..## .##.# ....."},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.. ....."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#. ....."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...# ....."},
    {'y', "..... ..... #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... ##### ....."},
    {'{', "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#. ....."},
    {'|', "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ....."},
    {'}', ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#... ....."},
    {'~', "..... ..... .#... #.#.# ...#. ..... ..... ....."},
    {4, "..... ..#.. .###. ##### .###. ..#.. ..... ....."},  // diamond
    {7, "..... ..... ..... .##.. .##.. ..... ..... ....."},  // bullet
    {16, "#.... ##... ###.. ####. ###.. ##... #.... ....."},  // right pointer
    {17, "....# ...## ..### .#### ..### ...## ....# ....."},  // left pointer
    {24, "..#.. .###. #.#.# ..#.. ..#.. ..#.. ..#.. ....."},  // arrow up
    {25, "..#.. ..#.. ..#.. ..#.. #.#.# .###. ..#.. ....."},  // arrow down
    {26, "..... ..#.. ...#. ##### ...#. ..#.. ..... ....."},  // arrow right
    {27, "..... ..#.. .#... ##### .#... ..#.. ..... ....."},  // arrow left
    {30, "..... ..#.. ..#.. .###. .###. ##### ..... ....."},  // triangle up
    {31, "..... ##### .###. .###. ..#.. ..#.. ..... ....."},  // triangle down
    {241, "..#.. ..#.. ##### ..#.. ..#.. ..... ##### ....."},  // plus-minus
    {246, "..... ..#.. ..... ##### ..... ..#.. ..... ....."},  // division
    {248, ".##.. #..#. .##.. ..... ..... ..... ..... ....."},  // degree
    {249, "..... ..... ..... .##.. .##.. ..... ..... ....."},  // bullet operator
    {250, "..... ..... ..... ..#.. ..... ..... ..... ....."},  // middle dot
    {254, "..... ..... .###. .###. .###. ..... ..... ....."},  // small square
};
// clang-format on

// Accented letters of code page 437 drawn as their base letter with a mark above (on the
// free rows of small letters; capitals keep their base letter only).
struct Accented {
    uint8_t ch;
    // Looked up in kDrawn, so it needs an entry there; without one only the mark would be drawn.
    char base;
    const char* mark;  // rows 0 and 1, or nullptr
};
// Marks are two rows of five run together, with no blank between them as in kDrawn: here "...#."
// stands above "..#..", a stroke leaning to the right.
constexpr const char* kAcute = "...#...#..";
constexpr const char* kGrave = ".#.....#..";
constexpr const char* kCircumflex = "..#...#.#.";
// The second row is left empty, which keeps the two dots clear of the letter below.
constexpr const char* kDiaeresis = ".#.#......";
constexpr const char* kRing = "..#..#.#..";
constexpr const char* kTilde = ".#.#.#.#..";
// An entry with nullptr draws the plain base letter, so 142 and 143 both look like A. Bytes 145,
// 146 and 155 to 159 are in neither this table nor kDrawn, so they end as the hollow box.
constexpr Accented kAccented[] = {
    {128, 'C', nullptr},     {129, 'u', kDiaeresis}, {130, 'e', kAcute},
    {131, 'a', kCircumflex}, {132, 'a', kDiaeresis}, {133, 'a', kGrave},
    {134, 'a', kRing},       {135, 'c', nullptr},    {136, 'e', kCircumflex},
    {137, 'e', kDiaeresis},  {138, 'e', kGrave},     {139, 'i', kDiaeresis},
    {140, 'i', kCircumflex}, {141, 'i', kGrave},     {142, 'A', nullptr},
    {143, 'A', nullptr},     {144, 'E', nullptr},    {147, 'o', kCircumflex},
    {148, 'o', kDiaeresis},  {149, 'o', kGrave},     {150, 'u', kCircumflex},
    {151, 'u', kGrave},      {152, 'y', kDiaeresis}, {153, 'O', nullptr},
    {154, 'U', nullptr},     {160, 'a', kAcute},     {161, 'i', kAcute},
    {162, 'o', kAcute},      {163, 'u', kAcute},     {164, 'n', kTilde},
    {165, 'N', nullptr},
};

// Arms of the box-drawing characters 179 ... 218: up, down, left, right; 1 single, 2 double.
constexpr const char* kBoxArms[] = {
    "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200", "0220", "2020",  // 179-188
    "2010", "1020", "0110", "1001", "1011", "0111", "1101", "0011", "1111", "1102",  // 189-198
    "2201", "2002", "0202", "2022", "0222", "2202", "0022", "2222", "1022", "2011",  // 199-208
    "0122", "0211", "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101",  // 209-218
};

using Grid = std::array<std::array<bool, 8>, kMaxCellHeight>;

// Only switches pixels on, so whatever the grid already holds stays. Columns 0, 6 and 7 are left
// alone, which keeps neighbouring letters apart.
void put_drawn(Grid& g, const char* rows, int height) {
    // The 8 design rows are stretched to the cell height, nearest row first.
    for (int y = 0; y < height; ++y) {
        // Rounding down keeps src within 0 to 7. At height 16 each design row fills two lines; at
        // 14, rows 3 and 7 get one line and the others two; at 6, rows 3 and 7 are dropped.
        const int src = y * 8 / height;
        for (int x = 0; x < 5; ++x) {
            if (rows[src * 6 + x] == '#') g[y][x + 1] = true;
        }
    }
}

// Draws each arm from its own edge of the cell to the crossing at column 3, row height / 2. A
// single arm is one stroke through that point, a double arm two strokes one pixel to either side
// of it, in columns 2 and 4 or rows cy - 1 and cy + 1. Arms reach the very edge, so the lines of
// adjoining cells meet without a gap.
void put_box(Grid& g, const char* arms, int height) {
    const int up = arms[0] - '0', down = arms[1] - '0', left = arms[2] - '0', right = arms[3] - '0';
    // cy is computed the same way for each box character, so all of them at one height line up. At
    // the smallest height, 6, cy is 3 and the double strokes lie on rows 2 and 4, still inside the
    // cell.
    const int cx = 3, cy = height / 2;
    const bool vdouble = up == 2 || down == 2, hdouble = left == 2 || right == 2;
    // Both ends are included, and nothing is drawn when x1 is past x2. vline works the same way.
    auto hline = [&](int y, int x1, int x2) {
        for (int x = x1; x <= x2; ++x) g[y][x] = true;
    };
    auto vline = [&](int x, int y1, int y2) {
        for (int y = y1; y <= y2; ++y) g[y][x] = true;
    };
    // A double arm's two strokes stop where they meet the strokes across them, so that
    // corners and joints close without crossing; a single arm across a double line
    // stops at the near stroke where the double line goes on past it.
    auto near_end = [](int centre, int own_side, int other_side) {
        // own_side is the crossing arm on the same side of the centre as the stroke, other_side
        // the opposite one. Take 187, with double arms down and left: its upper left stroke has
        // nothing above and a double arm below, so it runs to column 4 and forms the outer corner;
        // the lower one meets the double arm at once and stops at column 2, the inner corner.
        if (own_side == 2) return centre - 1;
        if (other_side == 2) return centre + 1;
        // With no double line across, strokes run to the centre itself, so the two halves of 205
        // meet in column 3 and make unbroken lines.
        return centre;
    };
    // Tells a line that passes the centre from one that ends there, which decides how far a single
    // arm goes across a double one.
    const bool vthrough = up != 0 && down != 0, hthrough = left != 0 && right != 0;
    // In 182 the double line passes through, so the left arm stops at its near stroke, column 2.
    // In 183 the double line only goes down, so the arm runs on to column 4 and caps both strokes.
    // In 215 the left arm ends at column 2 and the right one starts at column 4, leaving column 3
    // open between the strokes.
    if (left == 1) hline(cy, 0, vdouble ? (vthrough ? cx - 1 : cx + 1) : cx);
    if (right == 1) hline(cy, vdouble ? (vthrough ? cx + 1 : cx - 1) : cx, 7);
    // The same rule turned by a quarter. In 207 the double line goes on to both sides, so the
    // upper arm ends at cy - 1; in 181 it only goes left, so the upper arm reaches cy + 1 and the
    // lower one starts at cy - 1, closing the ends of both strokes.
    if (up == 1) vline(cx, 0, hdouble ? (hthrough ? cy - 1 : cy + 1) : cy);
    if (down == 1) vline(cx, hdouble ? (hthrough ? cy + 1 : cy - 1) : cy, height - 1);
    if (left == 2) {
        // The upper stroke looks at the up arm first, the lower one at the down arm. Swapping
        // these arguments would cross the strokes at corners.
        hline(cy - 1, 0, near_end(cx, up, down));
        hline(cy + 1, 0, near_end(cx, down, up));
    }
    if (right == 2) {
        // near_end counts for an arm coming from the left or the top. Subtracting from 2 * cx
        // mirrors the result about the centre for the arm from the right: 2 becomes 4, and 4
        // becomes 2. In 201 the upper stroke therefore starts at column 2 and the lower one at
        // column 4.
        hline(cy - 1, 2 * cx - near_end(cx, up, down), 7);
        hline(cy + 1, 2 * cx - near_end(cx, down, up), 7);
    }
    if (up == 2) {
        // Here the left stroke goes with the left arm and the right stroke with the right arm. In
        // 206, with four double arms, each stroke stops at the near one across it, which gives
        // four separate corners around an open centre.
        vline(cx - 1, 0, near_end(cy, left, right));
        vline(cx + 1, 0, near_end(cy, right, left));
    }
    if (down == 2) {
        // Mirrored about cy, as the right arm is about cx: an end of cy - 1 becomes a start of cy
        // + 1.
        vline(cx - 1, 2 * cy - near_end(cy, left, right), height - 1);
        vline(cx + 1, 2 * cy - near_end(cy, right, left), height - 1);
    }
}

// Decides each pixel from its position alone and writes it whether on or off, so the earlier
// content of the grid is replaced. draw_face_glyph passes only the eight bytes that have a case
// here.
void put_block(Grid& g, uint8_t ch, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            switch (ch) {
                case 176:
                    // Lights one pixel in four: columns 0 and 4 on even rows, 2 and 6 on odd rows.
                    // The pattern repeats every four columns, so it runs on unbroken into the next
                    // cell of an 8-pixel row.
                    on = (x + 2 * (y % 2)) % 4 == 0;
                    break;  // light shade
                case 177:
                    on = (x + y) % 2 == 0;
                    break;  // medium shade
                case 178:
                    // The exact opposite of 176, so three pixels in four are lit.
                    on = (x + 2 * (y % 2)) % 4 != 0;
                    break;  // dark shade
                case 219:
                    on = true;
                    break;  // full block
                case 220:
                    // Uses the same split as 223, so the two halves together fill the cell without
                    // overlap. At an odd height the lower half has the extra row: at 15 it gets 8
                    // rows and the upper one 7.
                    on = y >= height / 2;
                    break;  // lower half
                case 221:
                    on = x < 4;
                    break;  // left half
                case 222:
                    on = x >= 4;
                    break;  // right half
                case 223:
                    on = y < height / 2;
                    break;  // upper half
                default:
                    break;
            }
            g[y][x] = on;
        }
    }
}

}  // namespace

// Builds the glyph in a Grid, by rule for lines and blocks and from the tables for the rest, then
// packs it into bytes. The height is not checked here and Grid has only kMaxCellHeight rows, so
// the caller must keep to the range, as builtin_font does by clamping.
bool draw_face_glyph(uint8_t ch, int height, uint8_t* rows) {
    Grid g{};
    bool known = false;
    if (ch == 0 || ch == ' ' || ch == 255) {
        // These bytes are blank on purpose. None of them is in the tables, so without this case
        // they would come out as hollow boxes.
        known = true;
    } else if (ch >= 179 && ch <= 218) {
        put_box(g, kBoxArms[ch - 179], height);
        known = true;
    } else if ((ch >= 176 && ch <= 178) || (ch >= 219 && ch <= 223)) {
        put_block(g, ch, height);
        known = true;
    } else {
        for (const Drawn& d : kDrawn) {
            if (d.ch == ch) {
                put_drawn(g, d.rows, height);
                known = true;
                break;
            }
        }
        if (!known) {
            for (const Accented& a : kAccented) {
                if (a.ch != ch) continue;
                for (const Drawn& d : kDrawn) {
                    if (d.ch == static_cast<uint8_t>(a.base)) put_drawn(g, d.rows, height);
                }
                // Without a mark the base letter stands as put_drawn left it.
                if (a.mark) {
                    // The mark replaces the top two design rows (the dot of an i).
                    const int mark_rows = std::max(2, height / 4);
                    // At height 16 the mark takes four lines, two for each of its rows; at 14 it
                    // takes three, split two and one; at 6 the minimum of two still shows both
                    // rows.
                    for (int y = 0; y < mark_rows; ++y) {
                        for (int x = 0; x < 5; ++x) {
                            // Assigns instead of only setting, so a '.' in the mark clears the
                            // pixel below it. Otherwise the dot of the i would show between the
                            // two dots of 139.
                            g[y][x + 1] = a.mark[(y * 2 / mark_rows) * 5 + x] == '#';
                        }
                    }
                }
                known = true;
                break;
            }
        }
    }
    if (!known) {
        // Anything else shows as a small hollow box: visibly a character, never a blank.
        const int top = height / 8, bottom = height - 1 - std::max(1, height / 8);
        // At height 16 the box covers rows 2 to 13, at 6 rows 0 to 4. The least value of 1 in
        // bottom keeps a blank row below even where height / 8 is 0, so boxes in successive lines
        // do not touch.
        for (int y = top; y <= bottom; ++y) {
            for (int x = 1; x <= 5; ++x) {
                g[y][x] = y == top || y == bottom || x == 1 || x == 5;
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        uint8_t bits = 0;
        for (int x = 0; x < 8; ++x) {
            // Column 0 goes to bit 7. The top bar of T, columns 1 to 5, becomes 0x7C.
            if (g[y][x]) bits |= static_cast<uint8_t>(0x80 >> x);
        }
        rows[y] = bits;
    }
    // False still comes with a full drawing in rows, the hollow box, so a caller may ignore the
    // result.
    return known;
}

}  // namespace zq::platform::gfx
