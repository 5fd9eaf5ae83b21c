// The chart screen as printer graphics: the kit's strip dump in Epson bit-image lines,
// and the direct dump of the screen's pixels, turned a quarter turn for a dot-matrix
// printer or upright as LaserJet raster rows. Both only produce bytes; where they go
// (and what a printer failure does) is the caller's.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/gfx/gfx.h"

namespace zq::chart::print {

// Takes the dump's bytes as they are made; raises zq::Error when the printer fails.
using Sink = std::function<void(std::string_view bytes)>;

// How the direct dump reads one graphics mode: the screen it covers (a Hercules card's
// memory holds 350 rows, two more than it shows), the printer bytes of one pixel row, and
// the dot-matrix bands' dot count n and the times r each pixel row is sent (the 200-row
// 640-pixel mode is sent twice so that its picture is not squashed).
struct DirectLayout {
    int rows = 0;
    int bytes_per_row = 0;
    int band_dots = 0;
    int repeat = 1;
};

// The layout of a video mode; nullopt for the modes the direct dump does not print.
std::optional<DirectLayout> direct_layout(int video_mode);

// Text of the LaserJet resolutions by the key typed after Ctrl-L ('1' ... '4'); nullopt
// for any other key.
std::optional<std::string_view> laser_resolution(int key_code);

enum class DumpEnd { kPrinted, kUnsupported };

// The direct dump: an empty `resolution` gives the dot-matrix form, a three-character one
// ("300", "150", "100", " 75") the LaserJet form. A mode without a layout sends nothing.
DumpEnd direct_dump(const platform::gfx::Kit& kit, std::string_view resolution, const Sink& out);

// What the kit dump needs besides the printer: whether Esc was pressed (looked at after
// each strip) and the end-of-dump tone.
struct KitDumpHooks {
    std::function<bool()> stop_requested;
    std::function<void()> end_tone;
};

// The kit dump with a density argument (1 or 2; its absolute value, anything else 1).
// Leaves the kit in exclusive-or drawing (it draws the progress mark that way) and
// returns the density used with the argument's sign.
int kit_dump(platform::gfx::Kit& kit, int density_argument, const Sink& out,
             const KitDumpHooks& hooks = {});

// The Epson graphics command letter the kit dump uses for a video mode and density.
char epson_letter(int video_mode, int density);

}  // namespace zq::chart::print
