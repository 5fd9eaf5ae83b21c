// The installation's shared files from anywhere: the same bytes as the settings file,
// the colour file and a help page. Each reader refuses them with a zq::Error or reads
// values in range; what it read writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../common/scratch_dir.h"
#include "platform/error.h"
#include "shared/settings/settings.h"

namespace {

namespace settings = zq::settings;

void check_settings(const std::filesystem::path& dir) {
    settings::DataType t;
    try {
        t = settings::read_settings(dir);
    } catch (const zq::Error&) {
        return;
    }
    // The digit goes into file names: one of 1-5 and nothing else.
    if (t.digit.size() != 1 || t.number < 1 || t.number > settings::kDataTypeCount ||
        t.digit[0] != '0' + t.number) {
        std::abort();
    }
    settings::write_settings(dir, t.number);
    const settings::DataType again = settings::read_settings(dir);
    if (again.digit != t.digit || again.number != t.number ||
        again.name != settings::data_type_name(t.number)) {
        std::abort();
    }
}

void check_colors(const std::filesystem::path& dir) {
    settings::Colors c;
    try {
        c = settings::read_colors(dir);
    } catch (const zq::Error&) {
        return;
    }
    if (c.background < 0 || c.background > 7 || c.foreground < 0 || c.foreground > 7) {
        std::abort();
    }
    // The first and fourth numbers keep seven digits on the way; after one trip they
    // must not change any more.
    settings::write_colors(dir, c);
    const settings::Colors once = settings::read_colors(dir);
    if (once.background != c.background || once.foreground != c.foreground) std::abort();
    settings::write_colors(dir, once);
    if (settings::read_colors(dir) != once) std::abort();
}

void check_help_page(const std::filesystem::path& dir) {
    std::vector<std::string> lines;
    try {
        lines = settings::read_help_page(dir, "2", 1);
    } catch (const zq::Error&) {
        return;
    }
    if (lines.size() > static_cast<size_t>(settings::kHelpLinesKept)) std::abort();
    for (const auto& line : lines) {
        if (line.find('\n') != std::string::npos) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& dir = zq::fuzz::scratch_dir();
    // Names in another case than the programs spell them, as a DOS copy leaves them.
    dir.put("QuorData", bytes);
    dir.put("colors", bytes);
    dir.put("quor2-1.doc", bytes);
    check_settings(dir.path());
    check_colors(dir.path());
    check_help_page(dir.path());
    return 0;
}
