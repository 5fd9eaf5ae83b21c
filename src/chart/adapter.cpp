/*
 * Turns an environment setting into a display adapter type and derives display defaults from that
 * type. detect_adapter reads the variable on each call and leaves the parsing to
 * adapter_from_text; unset and unrecognised text both end in the default adapter. The other two
 * functions depend on their argument alone.
 */
#include "chart/adapter.h"

#include <cstdlib>
#include <string>

namespace zq::chart {

std::optional<Adapter> adapter_from_text(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Text that was empty or all spaces has size 0 here and is refused before text[0] is read. " 5
    // " passes as 5, while "05" is refused.
    if (text.size() != 1) return std::nullopt;
    switch (text[0]) {
        case '1':
            return Adapter::kEgaMono;
        case '2':
            return Adapter::kHercules;
        case '3':
            return Adapter::kMonochrome;
        case '4':
            return Adapter::kCga;
        case '5':
            return Adapter::kEgaColour;
        case '7':
            return Adapter::kVgaMono;
        case '8':
            return Adapter::kVgaColour;
        default:
            return std::nullopt;
    }
}

Adapter detect_adapter() {
    // getenv needs a terminated string, which a string_view does not promise, hence the temporary
    // copy.
    const char* value = std::getenv(std::string(kAdapterVariable).c_str());
    if (value == nullptr) return kDefaultAdapter;
    return adapter_from_text(value).value_or(kDefaultAdapter);
}

int default_graphics_mode(Adapter adapter) {
    switch (adapter) {
        case Adapter::kEgaMono:
            return 6;
        case Adapter::kHercules:
            return 9;
        case Adapter::kMonochrome:
            return 0;
        case Adapter::kCga:
            return 3;
        case Adapter::kEgaColour:
            return 6;
        case Adapter::kVgaMono:
            return 8;
        case Adapter::kVgaColour:
            return 8;
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return 0;
}

bool keeps_text_colours(Adapter adapter) {
    return adapter == Adapter::kEgaColour || adapter == Adapter::kVgaColour;
}

}  // namespace zq::chart
