/*
 * Turns the text of a COM open statement into a PortFormat, or raises an error that quotes the
 * text as given. The text is trimmed and put in capitals, the device is checked, and the rest is
 * cut at the commas into parts read by position: speed, parity, data bits, stop bits, then options
 * in any order. An empty part keeps the default.
 */
#include "platform/serial/port_format.h"

#include <array>
#include <string>
#include <vector>

#include "platform/error.h"

namespace zq::platform {

namespace {

std::string upper_trimmed(std::string_view s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    std::string out(s.substr(a, b - a + 1));
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// A whole unsigned number of at most 6 digits, -1 otherwise.
int whole(std::string_view s) {
    // Six digits reach at most 999999, so the sum below cannot overflow an int.
    if (s.empty() || s.size() > 6) return -1;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

constexpr std::array kSpeeds = {75, 110, 150, 300, 600, 1200, 1800, 2400, 4800, 9600, 19200};

[[noreturn]] void refuse(std::string_view text, std::string_view why) {
    raise(err::kBadFileName, std::string(why) + ": " + std::string(text));
}

// CS, DS and CD may carry a time-out in milliseconds ("CS500"); any value is accepted,
// since the port never waits for these lines anyway.
bool option_with_time(std::string_view opt, std::string_view name) {
    // The names passed in have two letters, so a length of 2 means the bare option. "CS500" leaves
    // "500" and passes; "CSX" makes whole() return -1 and is refused.
    return opt.starts_with(name) && (opt.size() == 2 || whole(opt.substr(2)) >= 0);
}

}  // namespace

PortFormat parse_port_format(std::string_view text) {
    const std::string s = upper_trimmed(text);
    PortFormat format;
    // The length is tested first because s[3] and s[4] are read in the same condition.
    if (s.size() < 5 || !s.starts_with("COM") || s[4] != ':' || (s[3] != '1' && s[3] != '2')) {
        refuse(text, "not a serial port");
    }
    format.port = s[3] - '0';

    std::vector<std::string> parts;
    std::string rest = s.substr(5);
    size_t start = 0;
    while (true) {
        size_t comma = rest.find(',', start);
        // For the last part comma is npos; npos - start is still larger than what is left, so
        // substr runs to the end.
        parts.push_back(upper_trimmed(rest.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() == 1 && parts[0].empty()) parts.clear();

    if (!parts.empty() && !parts[0].empty()) {
        int speed = whole(parts[0]);
        bool known = false;
        // Malformed text gives -1, which is not in the table, so this search refuses it along with
        // unlisted speeds.
        for (int k : kSpeeds) known = known || k == speed;
        if (!known) refuse(text, "unsupported speed");
        format.speed = speed;
    }
    if (parts.size() > 1 && !parts[1].empty()) {
        if (parts[1].size() != 1 ||
            std::string_view("NEOMS").find(parts[1][0]) == std::string_view::npos) {
            refuse(text, "unsupported parity");
        }
        format.parity = parts[1][0];
    }
    if (parts.size() > 2 && !parts[2].empty()) {
        int bits = whole(parts[2]);
        if (bits < 5 || bits > 8) refuse(text, "unsupported data bits");
        format.data_bits = bits;
    }
    // This must follow the speed and precede the explicit value: "COM1:110" gets 2 stop bits,
    // "COM1:110,,,1" gets 1.
    format.stop_bits = format.speed <= 110 ? 2 : 1;
    if (parts.size() > 3 && !parts[3].empty()) {
        int bits = whole(parts[3]);
        if (bits != 1 && bits != 2) refuse(text, "unsupported stop bits");
        format.stop_bits = bits;
    }
    for (size_t i = 4; i < parts.size(); ++i) {
        const std::string& opt = parts[i];
        if (opt.empty()) continue;
        if (opt == "RS") {
            format.rts_off = true;
        } else if (option_with_time(opt, "CS")) {
            format.ignore_cts = true;
        } else if (option_with_time(opt, "DS")) {
            format.ignore_dsr = true;
        } else if (option_with_time(opt, "CD")) {
            format.ignore_cd = true;
        } else if (opt == "LF" || opt == "PE" || opt == "ASC" || opt == "BIN") {
            // Text-mode and parity-check options change nothing on this port.
        } else {
            refuse(text, "unknown option");
        }
    }
    return format;
}

}  // namespace zq::platform
