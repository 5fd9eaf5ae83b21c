// Console fonts come from the host's font folder: any bytes must give a font or a
// reason, never a crash or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const auto font = zq::platform::gfx::parse_console_font(
        std::string_view(reinterpret_cast<const char*>(data), size), &why);
    if (font && font->rows.size() != static_cast<size_t>(256) * font->height) __builtin_trap();
    if (!font && why.empty()) __builtin_trap();
    return 0;
}
