/*
 * Turns the chart screen into printer bytes and hands them piece by piece to the caller's sink.
 * The direct dump looks up a fixed layout for the video mode, then reads packed pixel rows from
 * the kit and sends them either as turned dot-matrix bands or as upright raster rows. The strip
 * dump instead lets the kit cut the screen into strips and draws on the screen to show its
 * progress. A sink that raises ends either dump at once, so the closing printer commands are then
 * not sent.
 */
#include "chart/print/dump.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace zq::chart::print {

namespace {

constexpr char kEsc = 27;
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kFormFeed = 12;
constexpr int kHerculesMode = 8;  // the kit's number for the Hercules card
constexpr int kProgressMarkHeight = 10;

std::string escape(std::string_view rest) {
    std::string s(1, kEsc);
    s += rest;
    return s;
}

// Low byte first, as the bit-image commands expect: 400 becomes 144 and 1, since 1 * 256 + 144 =
// 400. Two bytes hold counts up to 65535.
std::string two_bytes(int count) {
    std::string s;
    s += static_cast<char>(count % 256);
    s += static_cast<char>(count / 256);
    return s;
}

// The printer byte of pixel row y for bytes 0 ... bytes_per_row - 1: 8 neighbouring
// pixels, the leftmost in bit 7. Rows the kit does not have are blank.
std::vector<uint8_t> row_bytes(const platform::gfx::Kit& kit, int y, int bytes_per_row) {
    std::vector<uint8_t> row = kit.packed_row(y);
    // Cut or padded to the exact count, because the printer takes as many data bytes as the
    // command announced; one too few and it would swallow the start of the next command.
    row.resize(static_cast<size_t>(bytes_per_row), 0);
    return row;
}

void dot_matrix(const platform::gfx::Kit& kit, const DirectLayout& l, const Sink& out) {
    // Line spacing of 24/216 inch, the height of the 8 dots in a band, so that neighbouring bands
    // touch.
    out(escape("3") + static_cast<char>(24));
    // All rows are read before the first band, since each band needs one byte from every row.
    std::vector<std::vector<uint8_t>> rows;
    rows.reserve(static_cast<size_t>(l.rows));
    for (int y = 0; y < l.rows; ++y) rows.push_back(row_bytes(kit, y, l.bytes_per_row));
    // A quarter turn clockwise: band b holds video byte b of every row, bottom row first,
    // so the screen's left edge comes out at the top of the paper.
    for (int b = 0; b < l.bytes_per_row; ++b) {
        std::string band(kLineEnd);
        band += escape("K") + two_bytes(l.band_dots);
        for (int y = l.rows - 1; y >= 0; --y) {
            band.append(static_cast<size_t>(l.repeat),
                        static_cast<char>(rows[static_cast<size_t>(y)][static_cast<size_t>(b)]));
        }
        out(band);
    }
}

void laser(const platform::gfx::Kit& kit, const DirectLayout& l, std::string_view resolution,
           const Sink& out) {
    out(escape("*t") + std::string(resolution) + "R" + escape("*r0A"));
    const std::string header = escape("*b") + std::to_string(l.bytes_per_row) + "W";
    for (int y = 0; y < l.rows; ++y) {
        const std::vector<uint8_t> row = row_bytes(kit, y, l.bytes_per_row);
        std::string line = header;
        line.append(row.begin(), row.end());
        out(line);
    }
    out(escape("*rB"));
}

}  // namespace

// In each layout band_dots equals rows * repeat, the number of bytes dot_matrix puts in a band; a
// new mode must keep this or the announced count is wrong. bytes_per_row is the pixel width over
// 8: mode 6 has 640 / 8 = 80, so 80 bands of 200 * 2 = 400 dots.
std::optional<DirectLayout> direct_layout(int video_mode) {
    switch (video_mode) {
        case 4:
        case 5:
        case 13:
            return DirectLayout{200, 40, 200, 1};
        case 6:
            return DirectLayout{200, 80, 400, 2};
        case kHerculesMode:
            return DirectLayout{350, 90, 350, 1};
        case 14:
            return DirectLayout{200, 80, 200, 1};
        case 15:
        case 16:
            return DirectLayout{350, 80, 350, 1};
        case 17:
        case 18:
            return DirectLayout{480, 80, 480, 1};
        default:
            return std::nullopt;
    }
}

std::optional<std::string_view> laser_resolution(int key_code) {
    switch (key_code) {
        case '1':
            return "300";
        case '2':
            return "150";
        case '3':
            return "100";
        case '4':
            return " 75";
        default:
            return std::nullopt;
    }
}

DumpEnd direct_dump(const platform::gfx::Kit& kit, std::string_view resolution, const Sink& out) {
    const std::optional<DirectLayout> layout =
        kit.graphics() ? direct_layout(kit.video_mode()) : std::nullopt;
    // Text screens and modes without a layout leave here, before the sink has had a byte.
    if (!layout) return DumpEnd::kUnsupported;
    if (resolution.empty()) {
        dot_matrix(kit, *layout, out);
    } else {
        laser(kit, *layout, resolution, out);
    }
    return DumpEnd::kPrinted;
}

char epson_letter(int video_mode, int density) {
    // Mode 64 is kept out of the open-ended range and, like 13 and the modes below 10, follows the
    // density.
    if ((video_mode >= 10 && video_mode <= 12) || (video_mode >= 15 && video_mode != 64))
        return 'Z';
    if (video_mode == 14) return 'L';
    return density == 2 ? 'L' : 'K';
}

int kit_dump(platform::gfx::Kit& kit, int density_argument, const Sink& out,
             const KitDumpHooks& hooks) {
    int density = std::abs(density_argument);
    // An argument of -2 gives density 2, while 0 or 5 falls back to 1. The sign matters only for
    // the return value.
    if (density < 1 || density > 2) density = 1;
    const int mode = kit.video_mode();
    const char letter = epson_letter(mode, density);
    // epson_letter gives mode 14 'L' at either density, so the density reported is 2 as well: an
    // argument of -1 returns -2.
    if (mode == 14) density = 2;
    // Exclusive-or lets the same line be drawn twice, once to show the mark and once to bring back
    // the pixels under it.
    kit.set_drawing(static_cast<int>(platform::gfx::WriteMode::exclusive_or));
    const int mark_colour = kit.graphics() ? kit.mode().colours - 1 : 1;

    // 8/72 inch between the strips' lines, so that they join.
    const std::string gap = escape("A") + static_cast<char>(8);
    // The spacing is set again after ESC 2 because on an Epson that command goes back to 1/6 inch.
    out(gap + escape("2") + gap);

    platform::gfx::StripReader reader(kit);
    while (std::optional<platform::gfx::PrinterStrip> strip = reader.next()) {
        // The mark goes on after the strip is read, so that it is never printed.
        const int x = strip->top;
        kit.line(x, 0, x, kProgressMarkHeight - 1, mark_colour);
        try {
            for (const std::vector<uint8_t>& buffer : strip->buffers) {
                const int count = static_cast<int>(buffer.size());
                std::string line = escape(std::string(1, letter)) + two_bytes(count);
                line.append(buffer.begin(), buffer.end());
                line += kLineEnd;
                out(line);
            }
        } catch (...) {
            // Takes the mark off before the failure goes on to the caller, or it would stay on the
            // chart.
            kit.line(x, 0, x, kProgressMarkHeight - 1, mark_colour);
            throw;
        }
        kit.line(x, 0, x, kProgressMarkHeight - 1, mark_colour);
        // Looked at only between strips, with the mark already gone. A stop still runs the tone,
        // the form feed and the spacing reset below.
        if (hooks.stop_requested && hooks.stop_requested()) break;
    }

    if (hooks.end_tone) hooks.end_tone();
    // Ejects the page and puts the line spacing back to 12/72, that is 1/6 inch, for whatever
    // prints next.
    out(std::string(1, kFormFeed) + escape("A") + static_cast<char>(12) + escape("2"));
    return density_argument < 0 ? -density : density;
}

}  // namespace zq::chart::print
