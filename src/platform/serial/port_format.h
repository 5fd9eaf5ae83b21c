// The parameter string a program opens a serial port with, as the classic OPEN "COM..."
// statement takes it: "COM1:1200,E,7,1,RS,CS,DS,CD" (device, speed, parity, data bits,
// stop bits, then options). Missing values take the classic defaults (300 bit/s, even
// parity, 7 data bits, 1 stop bit; 2 stop bits at 75 and 110 bit/s).
#pragma once

#include <string_view>

namespace zq::platform {

struct PortFormat {
    int port = 1;  // 1 for COM1, 2 for COM2
    int speed = 300;
    char parity = 'E';  // N, E, O, M (mark) or S (space)
    int data_bits = 7;  // 5..8
    int stop_bits = 1;  // 1 or 2
    // Options. The modem line needs none of the hardware handshakes: RS leaves RTS off,
    // CS/DS/CD stop the port from waiting for CTS, DSR and carrier detect.
    bool rts_off = false;
    bool ignore_cts = false;
    bool ignore_dsr = false;
    bool ignore_cd = false;
    bool operator==(const PortFormat&) const = default;
};

// Raises 64 (bad file name) for a device other than COM1/COM2 (any case) or a malformed
// or unsupported value or option.
PortFormat parse_port_format(std::string_view text);

}  // namespace zq::platform
