// A header file NAME.HDR from anywhere: refused with a zq::Error, or read into F set names
// and labels and 19 items that write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "shared/market/formats.h"

namespace {

// Items keep no blanks at their ends in the file; a default label built from an empty set
// name ("FUZZ2 - ") loses its last blank on the way, as any text would.
std::vector<std::string> trimmed(std::vector<std::string> texts) {
    for (auto& t : texts) {
        while (!t.empty() && t.back() == ' ') t.pop_back();
    }
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zq::market;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto file = std::make_unique<DataFile>();
    try {
        parse_header(bytes, "FUZZ2", *file);
        if (parse_header_count(bytes) != file->f) std::abort();
    } catch (const zq::Error&) {
        return 0;
    }
    const auto f = static_cast<size_t>(file->f);
    if (file->f < kMinSets || file->f > kMaxSets || file->set_names.size() != f ||
        file->set_labels.size() != f) {
        std::abort();
    }
    std::string written;
    try {
        written = format_header(*file);
    } catch (const zq::Error&) {
        return 0;
    }
    auto again = std::make_unique<DataFile>();
    parse_header(written, "FUZZ2", *again);
    if (again->f != file->f || again->set_names != file->set_names ||
        again->set_labels != trimmed(file->set_labels) || again->items != file->items) {
        std::abort();
    }
    return 0;
}
