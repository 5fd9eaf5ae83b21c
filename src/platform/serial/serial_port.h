// An open serial port: a terminal device set up raw from a PortFormat, a TCP connection
// to a modem emulator, or any connected descriptor handed in (a socketpair or pty in
// tests). Reads are polled with time-outs and never block beyond them; received bytes
// wait in the kernel's buffer while the program does something else.
//
// Errors carry the classic codes: a port that is not there or cannot be reached 68
// (device unavailable), no permission 70, a write the line does not take within the
// write time-out 24 (device time-out), any other failure of the line 57 (device I/O).
// A line whose other end has gone (hang-up, closed connection) is not an error: reads
// find nothing and writes go nowhere, as with a modem that has lost its carrier.
#pragma once

#include <termios.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial/port_format.h"
#include "platform/serial/serial_setting.h"

namespace zq::platform {

inline constexpr int kSerialWriteTimeoutMs = 10000;
inline constexpr int kSerialConnectTimeoutMs = 5000;

// The terminal settings a device port gets: `base` made raw, with the speed,
// parity, data and stop bits, no flow control, carrier ignored, reads never blocking.
termios line_settings(const PortFormat& format, termios base);

class SerialPort {
  public:
    // Takes over `fd` (closed by close() or the destructor). Bytes read are cut to
    // `data_bits` bits.
    explicit SerialPort(int fd, int data_bits = 8, int write_timeout_ms = kSerialWriteTimeoutMs);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;

    // Opens the port `format` names at `where`: a device is set to its speed,
    // parity, data and stop bits, raw, without hardware or software flow control and
    // without waiting for carrier; a TCP destination is connected.
    static SerialPort open(const PortFormat& format, const SerialDestination& where);
    // The port as the installation's SERIAL file maps it.
    static SerialPort open(const PortFormat& format, const std::filesystem::path& program_dir);

    bool is_open() const { return fd_ >= 0; }
    // The other end has gone (seen at a read or write).
    bool hung_up() const { return hung_up_; }

    // Waits up to timeout_ms (-1 for ever, 0 just looks) for a received byte.
    bool wait(int timeout_ms);
    // The next received byte within timeout_ms; empty when none came.
    std::optional<char> read_char(int timeout_ms);
    // Everything received so far, without waiting ("" when nothing is waiting).
    std::string read_waiting();
    // Writes all bytes (waiting up to the write time-out for the line to take them).
    void write(std::string_view bytes);
    void close() noexcept;

  private:
    // Moves what the kernel holds into in_; false when nothing came.
    bool fill(int timeout_ms);

    int fd_ = -1;
    unsigned char mask_ = 0xFF;
    int write_timeout_ms_;
    bool socket_ = false;
    bool hung_up_ = false;
    std::string in_;
    size_t in_pos_ = 0;
};

}  // namespace zq::platform
