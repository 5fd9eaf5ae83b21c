/*
 * Tells the kind of database in a directory from the marker file found there, and gives the name
 * each program's table has for it. A directory with neither of the two markers tested yields
 * kNone.
 */
#include "shared/foreign/kind.h"

#include <system_error>

#include "platform/dos/dos.h"

namespace zq::foreign {

bool has_marker(const std::filesystem::path& dir, std::string_view marker) {
    auto found = platform::find_entry_nocase(dir, marker);
    // With an error code passed in, a failed status query gives false instead of throwing. A
    // directory bearing the marker's name does not count.
    std::error_code ec;
    return found && std::filesystem::is_regular_file(*found, ec);
}

Kind recognise(const std::filesystem::path& dir) {
    if (has_marker(dir, kNativeMarker)) return Kind::kNative;
    if (has_marker(dir, kCompuTracMarker)) return Kind::kCompuTrac;
    return Kind::kNone;
}

std::string_view exporter_kind_name(Kind kind) {
    switch (kind) {
        case Kind::kNative:
            return "KESTRILON QUOR";
        case Kind::kCompuTrac:
            return "COMPUTRAC";
        case Kind::kNone:
            break;
    }
    return "";
}

std::string_view downloader_kind_name(Kind kind) {
    switch (kind) {
        case Kind::kNative:
            return "KESTRILON DATA";
        case Kind::kCompuTrac:
            return "COMPUTRAC DATA";
        case Kind::kNone:
            break;
    }
    return "";
}

}  // namespace zq::foreign
