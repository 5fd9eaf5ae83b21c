/*
 * Turns the kit's screen into bytes for a terminal or into a PNG file. choose_presenter settles
 * the kind and make_presenter builds it. For terminals, TerminalPresenter::show skips unchanged
 * pictures, lets place_picture fit the rest and sends what the subclass's picture() returns in one
 * write. Kitty and iTerm wrap a PNG in base64, sixel scales the pixels to the target size, and
 * blocks reduces them to coloured half cells with the text laid over as characters. Each encoder
 * looks colours up through the kit when it runs, so a palette change needs only a new showing.
 */
#include "platform/gfx/presenter.h"

#include <png.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/console/cp437.h"
#include "platform/console/presenter.h"
#include "platform/dos/files.h"

#ifdef ZQ_HAVE_SIXEL
#include <sixel.h>
#endif

namespace zq::platform::gfx {

namespace {

// In the order of PresenterKind's values: presenter_from_text and presenter_name turn an index
// into a kind and back by a plain cast.
constexpr std::array<std::string_view, 5> kNames = {"png", "kitty", "sixel", "iterm", "blocks"};

// Cells of a terminal that does not tell its pixel size: the usual 8 x 16.
constexpr int kDefaultCellWidth = 8;
constexpr int kDefaultCellHeight = 16;

std::string lower(std::string_view s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 can be.
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

double displayed_shape(const ModeInfo& mode) {
    // Height over width as seen on the display: 640 x 200 with aspect 2.4 gives 480 / 640 = 0.75.
    return mode.height * mode.pixel_aspect / mode.width;
}

// The source pixels of output pixel i of n over a source of `size`: [first, last).
std::pair<int, int> source_span(int i, int n, int size) {
    const int first = static_cast<int>(static_cast<long long>(i) * size / n);
    const int last = static_cast<int>(static_cast<long long>(i + 1) * size / n);
    // A span holds at least one pixel, even when there are more outputs than sources: 40 pixels
    // over 100 outputs give [0, 1) for i = 1. Shrinking 640 to 80 gives [24, 32) for i = 3.
    return {first, std::max(last, first + 1)};
}

}  // namespace

std::optional<PresenterKind> presenter_from_text(std::string_view text) {
    const std::string t = lower(text);
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (t == kNames[i]) return static_cast<PresenterKind>(i);
    }
    return std::nullopt;
}

std::string_view presenter_name(PresenterKind kind) {
    return kNames[static_cast<size_t>(kind)];
}

TermSize terminal_size(int fd) {
    TermSize t;
    winsize ws{};
    // When the call fails or reports no cells, TermSize's defaults stand. The pixel sizes may be 0
    // on success, which place_picture replaces by the usual cell.
    if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        t.cols = ws.ws_col;
        t.rows = ws.ws_row;
        t.width_px = ws.ws_xpixel;
        t.height_px = ws.ws_ypixel;
    }
    return t;
}

Placement place_picture(const ModeInfo& mode, const TermSize& term) {
    // One terminal row is kept free of the picture, unless there is only one.
    const int cols = std::max(term.cols, 1), rows = std::max(term.rows - 1, 1);
    const double cw =
        term.width_px > 0 ? static_cast<double>(term.width_px) / term.cols : kDefaultCellWidth;
    const double ch =
        term.height_px > 0 ? static_cast<double>(term.height_px) / term.rows : kDefaultCellHeight;
    const double shape = displayed_shape(mode);
    // Starts from the full width and shrinks both sides if that is too high. For 640 x 480 on 80 x
    // 24 cells of 8 x 16: 640 x 480 exceeds 23 rows = 368 pixels, so h = 368 and w = 490.67, which
    // makes 61 x 23 cells and 490 x 368 pixels.
    double w = cols * cw, h = w * shape;
    if (h > rows * ch) {
        h = rows * ch;
        w = h / shape;
    }
    Placement p;
    p.cols = std::clamp(static_cast<int>(std::lround(w / cw)), 1, cols);
    p.rows = std::clamp(static_cast<int>(std::lround(h / ch)), 1, rows);
    p.width_px = std::max(1, static_cast<int>(w));
    p.height_px = std::max(1, static_cast<int>(h));
    return p;
}

TerminalReplies parse_replies(std::string_view in, std::string* rest) {
    // Walks the input once, taking out graphics replies and device attributes and passing other
    // bytes to `rest` in order. An escape with fewer than two bytes after it also goes to `rest`,
    // so a lone Esc key survives.
    TerminalReplies r;
    size_t i = 0;
    while (i < in.size()) {
        if (in[i] == '\x1b' && i + 2 < in.size() && in[i + 1] == '_' && in[i + 2] == 'G') {
            const size_t end = in.find("\x1b\\", i);
            if (end == std::string_view::npos) break;  // unfinished: dropped
            const std::string_view body = in.substr(i + 3, end - i - 3);
            if (body.find(";OK") != std::string_view::npos) r.kitty = true;
            i = end + 2;
            continue;
        }
        if (in[i] == '\x1b' && i + 2 < in.size() && in[i + 1] == '[' && in[i + 2] == '?') {
            size_t j = i + 3;
            while (j < in.size() &&
                   (std::isdigit(static_cast<unsigned char>(in[j])) || in[j] == ';'))
                ++j;
            if (j >= in.size()) break;  // unfinished: dropped
            // A sequence with another final letter is not a device attributes reply; it falls
            // through and reaches `rest` byte by byte.
            if (in[j] == 'c') {
                r.da1 = true;
                std::string_view params = in.substr(i + 3, j - i - 3);
                while (!params.empty()) {
                    const size_t semi = params.find(';');
                    // Whole parameters are compared, so 64 does not count as 4, the mark for
                    // sixel. The reply ESC [ ? 62 ; 4 c sets both da1 and sixel.
                    if (params.substr(0, semi) == "4") r.sixel = true;
                    if (semi == std::string_view::npos) break;
                    params.remove_prefix(semi + 1);
                }
                i = j + 1;
                continue;
            }
        }
        if (rest) rest->push_back(in[i]);
        ++i;
    }
    return r;
}

PresenterKind choose_presenter(std::string_view override_text, bool terminal,
                               const TerminalReplies& replies, std::string_view term_program) {
    // An explicit choice beats what the terminal answered. Sixel is the exception: a build without
    // the library gets blocks.
    if (auto k = presenter_from_text(override_text)) {
        if (*k != PresenterKind::sixel || sixel_available()) return *k;
        return PresenterKind::blocks;
    }
    if (!terminal) return PresenterKind::png;
    // The order is a ranking: a terminal that answers both queries gets kitty. Program names count
    // only when neither reply settled it.
    if (replies.kitty) return PresenterKind::kitty;
    if (replies.sixel && sixel_available()) return PresenterKind::sixel;
    if (term_program == "iTerm.app" || term_program == "WezTerm" || term_program == "vscode") {
        return PresenterKind::iterm;
    }
    return PresenterKind::blocks;
}

// --- encoders ---------------------------------------------------------------------

std::string base64(std::string_view in) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        // The bytes go through uint8_t so that values above 127 do not spread their sign over the
        // other two.
        const uint32_t v = (static_cast<uint8_t>(in[i]) << 16) |
                           (static_cast<uint8_t>(in[i + 1]) << 8) | static_cast<uint8_t>(in[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < in.size()) {
        // One or two bytes are left over; missing ones count as zero bits and '=' fills the group
        // to four. The single byte 'M' (77) gives "TQ==".
        uint32_t v = static_cast<uint8_t>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

int square_height(const ModeInfo& mode) {
    // The row count that gives the picture its right shape with square pixels at full width: 480
    // for 640 x 200, 240 for 320 x 200.
    return static_cast<int>(std::lround(mode.width * displayed_shape(mode)));
}

namespace {

void png_append(png_structp png, png_bytep data, png_size_t size) {
    // The pointer given to png_set_write_fn comes back here: it is encode_png's output string.
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), size);
}

// Passed explicitly because libpng, given a null flush function, falls back on one that takes the
// pointer for a FILE.
void png_no_flush(png_structp) {}

}  // namespace

namespace {

// libpng reports errors by longjmp: everything it may skip lives in the caller.
bool write_png(png_structp png, png_infop info, const Kit& kit, const int width, const int height,
               std::vector<uint8_t>& row, const std::vector<int>& src_x, std::string& out) {
    // An error in a libpng call below returns here a second time, with a nonzero value, and ends
    // the function.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, png_append, png_no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    // All 16 entries are filled in modes with fewer colours too; display_colour cuts the value to
    // what the mode has.
    for (int i = 0; i < 16; ++i) {
        const Rgb c = kit.colour_of(static_cast<uint8_t>(i));
        palette[i] = {c.r, c.g, c.b};
    }
    png_set_PLTE(png, info, palette, 16);
    // The pictures are flat colours: fast compression loses little here.
    png_set_compression_level(png, 3);
    png_set_filter(png, 0, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
    png_write_info(png, info);
    const int sw = kit.width(), sh = kit.height();
    const uint8_t* pixels = kit.pixels().data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* src =
            pixels + static_cast<size_t>(static_cast<long long>(y) * sh / height) * sw;
        for (int x = 0; x < width; ++x) row[x] = src[src_x[x]] & 15;
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string encode_png(const Kit& kit, int width, int height) {
    if (!kit.graphics()) return {};
    // A width or height of 0 or less stands for the screen's own.
    if (width <= 0) width = kit.width();
    if (height <= 0) height = kit.height();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::string out;
    std::vector<uint8_t> row(static_cast<size_t>(width));
    std::vector<int> src_x(static_cast<size_t>(width));
    // Nearest source column for each output column, worked out once for all rows: at 640 from 320,
    // output 5 reads column 2.
    for (int x = 0; x < width; ++x)
        src_x[x] = static_cast<int>(static_cast<long long>(x) * kit.width() / width);
    const bool ok = png && info && write_png(png, info, kit, width, height, row, src_x, out);
    // Runs on success and on failure, also when one of the two structures could not be made. After
    // an error the partly written output is dropped for an empty string.
    png_destroy_write_struct(&png, &info);
    return ok ? out : std::string();
}

std::string encode_kitty(std::string_view png, int cols, int rows, int image_id) {
    const std::string data = base64(png);
    // A multiple of 4, so that each chunk holds whole base64 groups. 10000 letters go as 4096,
    // 4096 and 1808.
    constexpr size_t kChunk = 4096;
    std::string out;
    size_t at = 0;
    bool first = true;
    do {
        const size_t n = std::min(kChunk, data.size() - at);
        const bool more = at + n < data.size();
        out += "\x1b_G";
        if (first) {
            // Only the first chunk carries the picture's settings; later ones have just the m
            // flag. q=2 keeps the terminal from answering, as an answer would arrive among the
            // keys, and C=1 leaves the cursor where it is.
            out += "a=T,f=100,q=2,C=1,i=" + std::to_string(image_id) +
                   ",c=" + std::to_string(cols) + ",r=" + std::to_string(rows) + ",";
        }
        out += more ? "m=1;" : "m=0;";
        out.append(data, at, n);
        out += "\x1b\\";
        at += n;
        // The loop runs at least once, so empty data still gives a complete message with m=0.
        first = false;
    } while (at < data.size());
    return out;
}

std::string kitty_delete(int image_id) {
    return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(image_id) + "\x1b\\";
}

std::string encode_iterm(std::string_view png, int cols, int rows) {
    // `size` counts the PNG's bytes before base64. The plain width and height are cells, and the
    // terminal may stretch the picture to them because place_picture has already kept its shape.
    return "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
           ";width=" + std::to_string(cols) + ";height=" + std::to_string(rows) +
           ";preserveAspectRatio=0:" + base64(png) + "\x07";
}

namespace {

// The PC colour a half cell shows.
int half_cell_colour(const Kit& kit, int x1, int x2, int y1, int y2) {
    std::array<int, 16> count{};
    const int w = kit.width();
    const uint8_t* pixels = kit.pixels().data();
    for (int y = y1; y < y2; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * w;
        for (int x = x1; x < x2; ++x) ++count[row[x] & 15];
    }
    int best = 0;
    for (int v = 1; v < 16; ++v) {
        // The commonest value other than 0 wins, and 0 only when nothing else is there, so a thin
        // line on an empty background does not vanish. With 150 pixels of 0, 6 of value 2 and 4 of
        // value 3 the result is 2. On a tie the lower value stays.
        if (count[v] > count[best] || (best == 0 && count[v] > 0)) best = v;
    }
    return kit.display_colour(static_cast<uint8_t>(best));
}

// Comparable as a whole, because render_blocks finds changed cells by equality.
struct BlockCell {
    int fg = 0;
    int bg = 0;
    char32_t ch = U'\u2580';  // upper half block: fg on top, bg below
    bool operator==(const BlockCell&) const = default;
};

}  // namespace

// The chart's text as characters. A terminal cell holds more than one 8-pixel text cell
// here, so text placed by pixel would lose letters and whole lines (the chart's top and
// bottom rows are 8 pixels apart): each line of text gets a row of its own below the
// line above it where they would meet, and each run of letters stays whole, moved right
// past what is already in its row.
void place_text(const Kit& kit, int cols, int rows, std::vector<BlockCell>& cells) {
    std::vector<TextMark> marks = kit.text_marks();
    if (marks.empty()) return;
    // Sorted by row, then column, so that the marks of one text line lie side by side and lines
    // run from top to bottom.
    std::sort(marks.begin(), marks.end(), [](const TextMark& a, const TextMark& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    const int w = kit.width(), h = kit.height(), fh = kit.font().height;
    const int background = kit.display_colour(0);
    struct Line {
        size_t first, last;  // marks [first, last)
        int row, col1, col2;
    };
    std::vector<Line> lines;
    for (size_t i = 0; i < marks.size();) {
        size_t j = i;
        while (j < marks.size() && marks[j].y == marks[i].y) ++j;
        Line line{i, j, 0, 0, 0};
        // The glyph's middle decides the row. With 23 rows over 480 pixels, text at y = 0 and at y
        // = 8 both land in row 0; the loop further down parts them.
        line.row = std::clamp((marks[i].y + fh / 2) * rows / h, 0, rows - 1);
        line.col1 = (marks[i].x + 4) * cols / w;
        line.col2 = line.col1 + static_cast<int>(j - i);
        lines.push_back(line);
        i = j;
    }
    auto overlap = [](const Line& a, const Line& b) {
        // col2 is one past the last glyph and the test includes it, so lines that merely touch
        // also count as meeting.
        return a.col1 <= b.col2 && b.col1 <= a.col2;
    };
    // Lines above are settled before line i is compared with them, so pushes add up: three
    // overlapping lines that all fall in row 0 end in rows 0, 1 and 2.
    for (size_t i = 1; i < lines.size(); ++i) {
        for (size_t k = 0; k < i; ++k) {
            if (overlap(lines[k], lines[i]) && lines[i].row <= lines[k].row &&
                marks[lines[k].first].y < marks[lines[i].first].y) {
                lines[i].row = lines[k].row + 1;
            }
        }
    }
    // Lines pushed past the bottom push the ones above them up instead.
    for (size_t i = lines.size(); i-- > 0;) {
        // Goes from the last line upwards. With 23 rows, lines at 22, 23 and 24 become 20, 21 and
        // 22. Row 0 is the limit, where lines may still share a row.
        lines[i].row = std::min(lines[i].row, rows - 1);
        for (size_t k = i + 1; k < lines.size(); ++k) {
            if (overlap(lines[k], lines[i]) && lines[i].row >= lines[k].row) {
                lines[i].row = std::max(0, lines[k].row - 1);
            }
        }
    }
    // Marks cells taken by a letter or by a blank between words, so that later text moves past
    // them instead of writing over them.
    std::vector<bool> used(cells.size(), false);
    for (const Line& line : lines) {
        int col = -1, last_x = 0;
        for (size_t m = line.first; m < line.last; ++m) {
            const TextMark& mark = marks[m];
            // Letters follow on; after a gap at least one blank stays, and text that
            // starts further right starts there.
            const int natural = (mark.x + 4) * cols / w;
            const int prev = col;
            // The first glyph takes its scaled column, later ones at least the next free one. At
            // 61 columns over 640 pixels, glyphs at x = 0, 8 and 16 scale to columns 0, 1 and 1
            // but are put in 0, 1 and 2.
            if (col < 0)
                col = natural;
            else
                col = std::max(col + (mark.x - last_x > 8 ? 2 : 1), natural);
            // The blanks between words of a line stay blank (the picture's pixels under
            // them are the letters' neighbours).
            if (prev >= 0 && mark.x - last_x <= 4 * 8) {
                // Covers gaps of up to three empty text cells; across wider ones the picture stays
                // visible. The bound on cols keeps the blanks from running into the next row.
                for (int c = prev + 1; c < std::min(col, cols); ++c) {
                    const size_t at = static_cast<size_t>(line.row) * cols + c;
                    if (used[at]) continue;
                    used[at] = true;
                    cells[at].ch = U' ';
                    cells[at].bg = background;
                }
            }
            last_x = mark.x;
            while (col < cols && used[static_cast<size_t>(line.row) * cols + col]) ++col;
            // At the right edge the rest of this line is dropped; the next line goes on as usual.
            if (col >= cols) break;
            const size_t at = static_cast<size_t>(line.row) * cols + col;
            used[at] = true;
            cells[at].ch = cp437_to_unicode(mark.ch);
            cells[at].fg = kit.display_colour(mark.colour);
            cells[at].bg = background;
        }
    }
}

namespace {

std::vector<BlockCell> block_cells(const Kit& kit, int cols, int rows) {
    std::vector<BlockCell> cells(static_cast<size_t>(cols) * rows);
    for (int r = 0; r < rows; ++r) {
        // Each cell row covers two spans of the screen. With 24 rows over 480 pixels, row 0 has
        // [0, 10) on top and [10, 20) below.
        const auto [ty1, ty2] = source_span(2 * r, 2 * rows, kit.height());
        const auto [by1, by2] = source_span(2 * r + 1, 2 * rows, kit.height());
        for (int c = 0; c < cols; ++c) {
            const auto [x1, x2] = source_span(c, cols, kit.width());
            BlockCell& cell = cells[static_cast<size_t>(r) * cols + c];
            cell.fg = half_cell_colour(kit, x1, std::min(x2, kit.width()), ty1,
                                       std::min(ty2, kit.height()));
            cell.bg = half_cell_colour(kit, x1, std::min(x2, kit.width()), by1,
                                       std::min(by2, kit.height()));
        }
    }
    // Comes after the colours, which it overwrites where letters go, and before the loop that
    // brings blanks to one form.
    place_text(kit, cols, rows, cells);
    for (BlockCell& cell : cells) {
        // Both steps give cells that look alike equal contents, so render_blocks does not send
        // them again. The order counts: a cell turned blank here has its foreground reset by the
        // next line.
        if (cell.ch == U'\u2580' && cell.fg == cell.bg) cell.ch = U' ';  // one colour
        if (cell.ch == U' ') cell.fg = 0;  // a blank's foreground does not show
    }
    return cells;
}

// The cells that differ from `before` (all of them without it), each run of them after
// one cursor move.
std::string render_blocks(const std::vector<BlockCell>& cells, const std::vector<BlockCell>* before,
                          int cols, int rows) {
    std::string out;
    out.reserve(before ? 256 : cells.size() * 8);
    // -1 matches no colour, so the first cell sent sets its own. That fits the reset at the end of
    // each output: no call relies on colours left by the one before.
    int fg = -1, bg = -1;
    int at_row = -1, at_col = -1;  // where the terminal's cursor is
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const size_t i = static_cast<size_t>(r) * cols + c;
            const BlockCell& cell = cells[i];
            if (before && (*before)[i] == cell) continue;
            // Writing a cell moves the cursor one to the right, so a move is needed only after a
            // gap or on a new row. If cells 3, 4 and 7 of the top row changed, there are two
            // moves, to columns 4 and 8 as the terminal counts from 1.
            if (r != at_row || c != at_col) {
                out += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
            }
            // A blank shows only its background, so a foreground change waits until a visible
            // character needs it.
            const bool needs_fg = cell.ch != U' ';
            if ((needs_fg && cell.fg != fg) || cell.bg != bg) {
                out += "\x1b[";
                if (needs_fg && cell.fg != fg) {
                    out += std::to_string(sgr_foreground(cell.fg));
                    fg = cell.fg;
                    if (cell.bg != bg) out += ';';
                }
                if (cell.bg != bg) {
                    out += std::to_string(sgr_background(cell.bg));
                    bg = cell.bg;
                }
                out += 'm';
            }
            append_utf8(out, cell.ch);
            at_row = r;
            at_col = c + 1;
        }
    }
    // With no changed cell the string stays empty, without even the reset.
    if (!out.empty()) out += "\x1b[0m";
    return out;
}

}  // namespace

std::string encode_blocks(const Kit& kit, int cols, int rows) {
    if (!kit.graphics() || cols <= 0 || rows <= 0) return {};
    return render_blocks(block_cells(kit, cols, rows), nullptr, cols, rows);
}

bool sixel_available() {
#ifdef ZQ_HAVE_SIXEL
    // Fixed when the program is built; whether the terminal takes sixel is a separate matter, read
    // from its replies.
    return true;
#else
    return false;
#endif
}

#ifdef ZQ_HAVE_SIXEL
namespace {
int sixel_append(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
    return size;
}
}  // namespace
#endif

std::optional<std::string> encode_sixel(const Kit& kit, int width_px, int height_px) {
#ifdef ZQ_HAVE_SIXEL
    // An empty string means there is nothing to draw; nullopt means there is no sixel library or
    // it failed.
    if (!kit.graphics() || width_px <= 0 || height_px <= 0) return std::string();
    std::vector<unsigned char> scaled(static_cast<size_t>(width_px) * height_px);
    const int sw = kit.width(), sh = kit.height();
    std::vector<int> src_x(static_cast<size_t>(width_px));
    for (int x = 0; x < width_px; ++x)
        src_x[x] = static_cast<int>(static_cast<long long>(x) * sw / width_px);
    // The picture is scaled here by nearest row and column, still as pixel values, so no colours
    // outside the 16 arise.
    for (int y = 0; y < height_px; ++y) {
        const uint8_t* src = kit.pixels().data() +
                             static_cast<size_t>(static_cast<long long>(y) * sh / height_px) * sw;
        unsigned char* dst = scaled.data() + static_cast<size_t>(y) * width_px;
        for (int x = 0; x < width_px; ++x) dst[x] = src[src_x[x]] & 15;
    }
    unsigned char palette[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const Rgb c = kit.colour_of(static_cast<uint8_t>(i));
        unsigned char* entry = palette + static_cast<size_t>(3) * i;
        entry[0] = c.r;
        entry[1] = c.g;
        entry[2] = c.b;
    }
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, sixel_append, &out, nullptr))) return std::nullopt;
    if (SIXEL_FAILED(sixel_dither_new(&dither, 16, nullptr))) {
        // The output object already exists when the dither fails, so it has to be released on this
        // way out.
        sixel_output_unref(output);
        return std::nullopt;
    }
    sixel_dither_set_palette(dither, palette);
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    const SIXELSTATUS status = sixel_encode(scaled.data(), width_px, height_px, 8, dither, output);
    // Both are released before the status is looked at, so failure and success free the same
    // things.
    sixel_dither_unref(dither);
    sixel_output_unref(output);
    if (SIXEL_FAILED(status)) return std::nullopt;
    return out;
#else
    (void)kit;
    (void)width_px;
    (void)height_px;
    return std::nullopt;
#endif
}

// --- presenters -------------------------------------------------------------------

namespace {

// One number for every picture sent, so that kitty_delete finds the one shown before.
constexpr int kImageId = 4721;

// What every terminal presenter shares: redraw only when the picture or the terminal's
// size changed since the last showing.
class TerminalPresenter : public Presenter {
  public:
    explicit TerminalPresenter(PresenterSetup setup) : setup_(std::move(setup)) {}

    void show(const Kit& kit) override {
        if (!kit.graphics()) return;
        const TermSize size = setup_.size ? setup_.size() : TermSize{};
        // The kit's address is compared as well, because two kits can have the same generation
        // count.
        if (shown_ && kit.generation() == generation_ && &kit == kit_ && size.cols == size_.cols &&
            size.rows == size_.rows && size.width_px == size_.width_px &&
            size.height_px == size_.height_px) {
            return;
        }
        // The text screen goes when the picture comes, and what a resize left behind.
        const bool clear = !shown_ || size.cols != size_.cols || size.rows != size_.rows;
        kit_ = &kit;
        generation_ = kit.generation();
        size_ = size;
        std::string out = "\x1b[?25l";
        if (clear) out += "\x1b[0m\x1b[2J";
        out += picture(kit, place_picture(kit.mode(), size), clear);
        shown_ = true;
        setup_.write(out);
    }

    void hide() override {
        if (!shown_) return;
        // Forgetting the showing makes the next show() clear the screen and draw in full, even if
        // the kit has not changed.
        shown_ = false;
        setup_.write(removal());
    }

  protected:
    // The bytes that draw the picture at the top left; `fresh` after the screen was
    // cleared.
    virtual std::string picture(const Kit& kit, const Placement& at, bool fresh) = 0;
    virtual std::string removal() { return "\x1b[0m\x1b[2J"; }

  private:
    PresenterSetup setup_;
    const Kit* kit_ = nullptr;
    uint64_t generation_ = 0;
    TermSize size_;
    bool shown_ = false;
};

class KittyPresenter : public TerminalPresenter {
  public:
    using TerminalPresenter::TerminalPresenter;
    PresenterKind kind() const override { return PresenterKind::kitty; }

  protected:
    std::string picture(const Kit& kit, const Placement& at, bool /*fresh*/) override {
        // The terminal scales the picture; it is sent at the screen's own size.
        return kitty_delete(kImageId) + "\x1b[H" +
               encode_kitty(encode_png(kit), at.cols, at.rows, kImageId);
    }
    std::string removal() override { return kitty_delete(kImageId) + "\x1b[0m\x1b[2J"; }
};

class ItermPresenter : public TerminalPresenter {
  public:
    using TerminalPresenter::TerminalPresenter;
    PresenterKind kind() const override { return PresenterKind::iterm; }

  protected:
    std::string picture(const Kit& kit, const Placement& at, bool /*fresh*/) override {
        // No delete is needed: the new picture is drawn from the top left over the old one.
        return "\x1b[H" + encode_iterm(encode_png(kit), at.cols, at.rows);
    }
};

class SixelPresenter : public TerminalPresenter {
  public:
    using TerminalPresenter::TerminalPresenter;
    PresenterKind kind() const override { return PresenterKind::sixel; }

  protected:
    std::string picture(const Kit& kit, const Placement& at, bool /*fresh*/) override {
        // When encoding fails only the cursor move is sent.
        return "\x1b[H" + encode_sixel(kit, at.width_px, at.height_px).value_or("");
    }
};

class BlocksPresenter : public TerminalPresenter {
  public:
    using TerminalPresenter::TerminalPresenter;
    PresenterKind kind() const override { return PresenterKind::blocks; }

  protected:
    // Only the cells that changed since the last picture are sent: a cursor step costs
    // a column of cells, not a screen.
    std::string picture(const Kit& kit, const Placement& at, bool fresh) override {
        std::vector<BlockCell> cells = block_cells(kit, at.cols, at.rows);
        // The remembered cells match the terminal only if the screen was not cleared and the grid
        // is the same; otherwise every cell is sent.
        const bool same_grid = !fresh && at.cols == cols_ && at.rows == rows_;
        std::string out = render_blocks(cells, same_grid ? &shown_ : nullptr, at.cols, at.rows);
        // Replaced only after render_blocks has compared the old cells with the new. This shown_
        // is the grid of cells, apart from the base class's private flag of the same name.
        shown_ = std::move(cells);
        cols_ = at.cols;
        rows_ = at.rows;
        return out;
    }

  private:
    std::vector<BlockCell> shown_;
    int cols_ = 0;
    int rows_ = 0;
};

class PngPresenter : public Presenter {
  public:
    explicit PngPresenter(PresenterSetup setup) : setup_(std::move(setup)) {}
    PresenterKind kind() const override { return PresenterKind::png; }

    void show(const Kit& kit) override {
        if (!kit.graphics() || (&kit == kit_ && kit.generation() == generation_)) return;
        kit_ = &kit;
        generation_ = kit.generation();
        // Written at the screen's width with square_height rows, so a viewer with square pixels
        // shows the right shape: 640 x 200 becomes 640 x 480.
        write_file_atomic(setup_.png_path, encode_png(kit, kit.width(), square_height(kit.mode())));
    }
    // The file stays; forgetting the kit only makes the next show() write it again.
    void hide() override { kit_ = nullptr; }

  private:
    PresenterSetup setup_;
    const Kit* kit_ = nullptr;
    uint64_t generation_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> make_presenter(PresenterKind kind, PresenterSetup setup) {
    switch (kind) {
        case PresenterKind::png:
            return std::make_unique<PngPresenter>(std::move(setup));
        case PresenterKind::kitty:
            return std::make_unique<KittyPresenter>(std::move(setup));
        case PresenterKind::sixel:
            // Repeats choose_presenter's fallback for a kind that was asked for directly.
            if (sixel_available()) return std::make_unique<SixelPresenter>(std::move(setup));
            return std::make_unique<BlocksPresenter>(std::move(setup));
        case PresenterKind::iterm:
            return std::make_unique<ItermPresenter>(std::move(setup));
        case PresenterKind::blocks:
            break;
    }
    return std::make_unique<BlocksPresenter>(std::move(setup));
}

}  // namespace zq::platform::gfx
