// The display adapter. There is no video BIOS to ask here, so the type comes from the
// environment (ZQ_ADAPTER = 1, 2, 3, 4, 5, 7 or 8); without it the adapter is a VGA with
// a colour display, which offers every graphics mode.
#pragma once

#include <optional>
#include <string_view>

namespace zq::chart {

enum class Adapter : int {
    kEgaMono = 1,
    kHercules = 2,
    kMonochrome = 3,  // no graphics
    kCga = 4,
    kEgaColour = 5,
    kVgaMono = 7,
    kVgaColour = 8,
};

inline constexpr std::string_view kAdapterVariable = "ZQ_ADAPTER";
constexpr Adapter kDefaultAdapter = Adapter::kVgaColour;

// The type a setting names; nullopt for anything but the seven type numbers.
std::optional<Adapter> adapter_from_text(std::string_view text);
// ZQ_ADAPTER when it names a type, else the default.
Adapter detect_adapter();
// The graphics mode used while none has been chosen: 0 for the monochrome adapter.
int default_graphics_mode(Adapter adapter);
// Whether the text colours stay the user's on a first start (else 7 on 0).
bool keeps_text_colours(Adapter adapter);

}  // namespace zq::chart
