// An installation's SCREEN file from anywhere: reading it never fails, a line that
// means nothing changes nothing, a line that means something changes one setting, and
// the file gives what its lines give one after the other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../common/scratch_dir.h"
#include "platform/console/screen_settings.h"

namespace {

using zq::platform::TerminalOptions;

int changed_fields(const TerminalOptions& a, const TerminalOptions& b) {
    return (a.sound != b.sound) + (a.blink != b.blink) + (a.mono != b.mono);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Only the file counts here, not the settings of the shell that runs the fuzzer.
    ::unsetenv("ZQ_BLINK");
    ::unsetenv("ZQ_SOUND");
    ::unsetenv("ZQ_MONO");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& dir = zq::fuzz::scratch_dir();
    dir.put("Screen", bytes);

    TerminalOptions expected;
    for (std::string_view rest = bytes; !rest.empty();) {
        const size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        TerminalOptions before = expected;
        const bool applied = zq::platform::apply_screen_setting(line, expected);
        const int changed = changed_fields(before, expected);
        if ((!applied && changed != 0) || changed > 1) std::abort();
    }
    if (zq::platform::read_screen_settings(dir.path()) != expected) std::abort();
    return 0;
}
