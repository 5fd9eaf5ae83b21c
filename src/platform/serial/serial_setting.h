// Where "COM1:" and "COM2:" lead, as the installation sets it up in the file SERIAL of
// the program directory (name in any case), one line per port:
//
//     COM1: /dev/ttyUSB0          a serial device (a relative path is taken from the
//                                 program directory)
//     COM2: tcp:localhost:2323    a modem emulator reached over TCP (host:port; an
//                                 IPv6 host goes in brackets: tcp:[::1]:2323)
//     COM2:                       the port is not there ("Device Unavailable")
//
// Blank lines and lines starting with "#" or ";" are skipped, and so are lines of any
// other form. Without a line for it, COM1 is /dev/ttyS0 and COM2 /dev/ttyS1.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zq::platform {

inline constexpr std::string_view kSerialFile = "SERIAL";

struct SerialDestination {
    enum class Kind { kNone, kDevice, kTcp };
    Kind kind = Kind::kNone;
    std::filesystem::path device;  // kDevice
    std::string host;              // kTcp, without brackets
    std::string service;           // kTcp: the port number
    bool operator==(const SerialDestination&) const = default;
};

SerialDestination default_serial_destination(int port);
// The destination of COM`port` from a SERIAL file's text (the last line for the port
// counts).
SerialDestination parse_serial_setting(std::string_view text, int port,
                                       const std::filesystem::path& program_dir);
// The same from the SERIAL file of `program_dir`; the default when there is none.
SerialDestination read_serial_setting(const std::filesystem::path& program_dir, int port);

}  // namespace zq::platform
