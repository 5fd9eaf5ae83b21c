/*
 * Finds out where a COM port leads: to a device path, a TCP address or nowhere. The setting file
 * is looked up in the program directory and its lines are scanned for the port; without a readable
 * file or a usable line the built-in device applies. Bad lines are skipped without an error, so a
 * caller learns of trouble only when it opens the port.
 */
#include "platform/serial/serial_setting.h"

#include <system_error>

#include "platform/dos/files.h"

namespace zq::platform {

namespace fs = std::filesystem;

namespace {

// Also removes "\r", so files with DOS line ends work.
std::string_view trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool names_port(std::string_view line, int port) {
    // The five characters compared below must exist.
    if (line.size() < 5) return false;
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return up(line[0]) == 'C' && up(line[1]) == 'O' && up(line[2]) == 'M' &&
           line[3] == static_cast<char>('0' + port) && line[4] == ':';
}

// "host:port" or "[v6 host]:port"; false when either part is missing or the port is
// not a number.
bool split_tcp(std::string_view s, SerialDestination& d) {
    std::string_view host;
    std::string_view service;
    if (s.starts_with("[")) {
        size_t close = s.find(']');
        if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != ':') {
            return false;
        }
        // In "[::1]:23" the bracket closes at index 4, so the host is the 3 characters from index
        // 1, "::1", and the service starts at index 6, "23".
        host = s.substr(1, close - 1);
        service = s.substr(close + 2);
    } else {
        // The last colon separates the port, so colons further left stay in the host.
        size_t colon = s.rfind(':');
        if (colon == std::string_view::npos) return false;
        host = s.substr(0, colon);
        service = s.substr(colon + 1);
    }
    if (host.empty() || service.empty() || service.size() > 5) return false;
    for (char c : service) {
        if (c < '0' || c > '9') return false;
    }
    // The destination gets its host and service only after all checks have passed.
    d.host = std::string(host);
    d.service = std::string(service);
    return true;
}

}  // namespace

SerialDestination default_serial_destination(int port) {
    SerialDestination d;
    if (port == 1 || port == 2) {
        d.kind = SerialDestination::Kind::kDevice;
        d.device = port == 1 ? "/dev/ttyS0" : "/dev/ttyS1";
    }
    return d;
}

SerialDestination parse_serial_setting(std::string_view text, int port,
                                       const fs::path& program_dir) {
    // Later lines for the same port replace earlier ones, so the last usable line wins. A
    // malformed tcp line leaves the value found so far.
    SerialDestination found = default_serial_destination(port);
    size_t pos = 0;
    // Text without a final newline ends at text.size(), which puts pos one past it and stops the
    // loop. After a final newline one empty line is looked at, and names_port refuses it.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (!names_port(line, port)) continue;
        std::string_view where = trim(line.substr(5));
        SerialDestination d;
        if (where.empty()) {
            // A port named with nothing behind it drops the built-in device too.
            found = d;
        } else if (where.size() > 4 &&
                   (where.substr(0, 4) == "tcp:" || where.substr(0, 4) == "TCP:")) {
            d.kind = SerialDestination::Kind::kTcp;
            if (split_tcp(where.substr(4), d)) found = d;
        } else if (where.find('\0') == std::string_view::npos) {
            d.kind = SerialDestination::Kind::kDevice;
            fs::path p{std::string(where)};
            d.device = p.is_absolute() ? p : program_dir / p;
            found = d;
        }
    }
    return found;
}

SerialDestination read_serial_setting(const fs::path& program_dir, int port) {
    std::error_code ec;
    // With ec given, a directory that cannot be opened yields an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(program_dir, ec)) {
        std::string name = entry.path().filename().string();
        // Equal lengths keep the index into kSerialFile within range below.
        if (name.size() != kSerialFile.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size(); ++i) {
            char c = name[i];
            // Only the directory entry is put in capitals, so kSerialFile itself has to be written
            // in capitals to match.
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            same = same && c == kSerialFile[i];
        }
        if (!same) continue;
        try {
            return parse_serial_setting(read_file(entry.path()), port, program_dir);
        } catch (...) {
            break;  // an unreadable file counts as none
        }
    }
    return default_serial_destination(port);
}

}  // namespace zq::platform
