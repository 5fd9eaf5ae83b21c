// The catalogue BASENAME of a database from anywhere: the reader refuses it with a
// zq::Error or returns a catalogue that writes and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/error.h"
#include "shared/market/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zq::market;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Catalogue cat;
    try {
        cat = parse_catalogue(bytes);
    } catch (const zq::Error&) {
        return 0;
    }
    if (cat.m() > kMaxFiles || cat.labels.size() != cat.names.size()) std::abort();
    for (const auto& name : cat.names) {
        if (!valid_name(name)) std::abort();
    }
    std::string written;
    try {
        written = format_catalogue(cat);
    } catch (const zq::Error&) {
        return 0;  // a text item with a lone CR cannot be written back
    }
    const Catalogue again = parse_catalogue(written);
    if (again.names != cat.names || again.labels != cat.labels ||
        again.portfolio_labels != cat.portfolio_labels) {
        std::abort();
    }
    return 0;
}
