// An installation's DRIVES file from anywhere: whatever it holds, every drive maps a
// letter A-Z to an absolute, tidy host directory, letters the file never names keep
// their directories, and the programs still start with a current drive they can use.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "../common/scratch_dir.h"
#include "platform/dos/dos.h"
#include "platform/error.h"

namespace {

namespace fs = std::filesystem;
using zq::platform::Dos;

bool tidy(const fs::path& p) {
    if (!p.is_absolute() || p != p.lexically_normal()) return false;
    // The library keeps "//" and "////" as they are; each is the root all the same.
    const std::string& s = p.native();
    return s.find_first_not_of('/') == std::string::npos || s.back() != '/';
}

// Whether the text could name `letter` as a drive at all ("X:" in either case).
bool may_name(std::string_view text, char letter) {
    const char lower = static_cast<char>(letter - 'A' + 'a');
    for (size_t at = text.find(':'); at != std::string_view::npos; at = text.find(':', at + 1)) {
        if (at > 0 && (text[at - 1] == letter || text[at - 1] == lower)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& dir = zq::fuzz::scratch_dir();
    dir.put("Drives", bytes);

    const Dos::DriveMap base = {{'A', "/mnt/floppy"}, {'C', "/home/user"}, {'D', "/"}};
    const Dos::DriveMap drives = Dos::read_drives_file(dir.path() / "Drives", base);
    for (const auto& [letter, root] : drives) {
        if (letter < 'A' || letter > 'Z' || !tidy(root)) std::abort();
    }
    for (const auto& [letter, root] : base) {
        if (may_name(bytes, letter)) continue;
        auto it = drives.find(letter);
        if (it == drives.end() || it->second != root) std::abort();
    }

    // The way the programs start: the file found in any case, the defaults under it.
    try {
        Dos dos = Dos::from_start_dir(dir.path());
        if (!dos.drives().contains(dos.current_letter())) std::abort();
        for (const auto& [letter, root] : dos.drives()) {
            if (letter < 'A' || letter > 'Z' || !tidy(root)) std::abort();
        }
        (void)dos.current_dir();
        (void)dos.current_drive();
    } catch (const zq::Error&) {
    }
    return 0;
}
