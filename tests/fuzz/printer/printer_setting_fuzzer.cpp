// An installation's PRINTER file from anywhere: no printer, a command with nothing
// around it, or an absolute host path; read from the program directory it gives what
// its text gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../common/scratch_dir.h"
#include "platform/printer/host_printer.h"

namespace {

using zq::platform::PrinterDestination;

// Parses the input as a printer setting and checks that the destination is well formed for its
// kind. It then writes the same bytes to a scratch directory and compares what the file reader
// returns with a direct parse. Both sides of that comparison get the scratch path, because the
// result may depend on the directory.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Folds ASCII letters whatever the locale: "lpt1:" matches, "LPT1" without its colon does not.
bool names_the_port(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return folded.find("LPT1:") != std::string::npos;
}

void check(const PrinterDestination& d, std::string_view text) {
    switch (d.kind) {
        case PrinterDestination::Kind::kNone:
            if (!d.path.empty() || !d.command.empty()) std::abort();
            // Returns before the port test below, as a text may mention LPT1: and still give no
            // printer.
            return;
        case PrinterDestination::Kind::kCommand:
            // The empty test comes first because front() and back() need at least one character.
            if (d.command.empty() || blank(d.command.front()) || blank(d.command.back()) ||
                d.command.find('\n') != std::string::npos || !d.path.empty()) {
                std::abort();
            }
            break;
        case PrinterDestination::Kind::kPath: {
            const std::string& p = d.path.native();
            // An absolute path is not empty, so testing that first makes back() valid.
            if (!d.path.is_absolute() || blank(p.back()) || p.find('\n') != std::string::npos ||
                !d.command.empty()) {
                std::abort();
            }
            break;
        }
    }
    if (!names_the_port(text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PrinterDestination parsed = zq::platform::parse_printer_setting(bytes, "/opt/quor");
    check(parsed, bytes);

    const auto& dir = zq::fuzz::scratch_dir();
    dir.put("Printer", bytes);
    const PrinterDestination read = zq::platform::read_printer_setting(dir.path());
    if (read != zq::platform::parse_printer_setting(bytes, dir.path())) std::abort();
    return 0;
}
