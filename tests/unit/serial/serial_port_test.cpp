/*
 * Exercises the serial port class against things a test can hold both ends of: a pseudo-terminal,
 * a connected pair of Unix sockets and a TCP listener on the loopback address. Line settings are
 * first checked as plain termios values, without a device. The socket pair tests hand sv[0] to the
 * port and drive or close sv[1] themselves, which gives exact control over silence, full buffers
 * and hang-up. Failures are compared by error code through error_code_of.
 */
#include "platform/serial/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/error.h"
#include "test_support.h"

namespace zq::platform {
namespace {

using zq::testing::error_code_of;
using Kind = SerialDestination::Kind;

// The master side of a pseudo-terminal: the "modem" end.
class Pty {
  public:
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process. The
    // slave cannot be opened until grantpt and unlockpt have both succeeded, so they come before
    // its name is handed out.
    Pty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        // ptsname returns a buffer that a later call may overwrite, hence the copy into a string.
        slave_ = ::ptsname(master_);
        // Raw mode is set before anyone opens the slave; with the default settings the terminal
        // would echo the modem's bytes back to it and turn CR into LF.
        termios t{};
        ::tcgetattr(master_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(master_, TCSANOW, &t);
    }
    ~Pty() { ::close(master_); }
    int fd() const { return master_; }
    const std::string& slave() const { return slave_; }

    // Returns void because a fatal gtest assertion needs it. A failed assertion leaves only this
    // function, and the calling test goes on.
    void send(std::string_view s) const {
        ASSERT_EQ(::write(master_, s.data(), s.size()), (ssize_t)s.size());
    }
    // What arrived within timeout_ms of the last byte.
    std::string receive(int timeout_ms = 200) const {
        std::string out;
        pollfd p{master_, POLLIN, 0};
        // The timeout starts again after each chunk, so data arriving in pieces is joined and the
        // call normally ends with one full timeout of silence.
        while (::poll(&p, 1, timeout_ms) > 0) {
            char buf[256];
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }

  private:
    int master_ = -1;
    std::string slave_;
};

SerialDestination device(const std::filesystem::path& p) {
    return {.kind = Kind::kDevice, .device = p};
}

// Uses the steady clock, which clock adjustments do not move, and drops fractions: 190.9 ms counts
// as 190.
long ms_since(std::chrono::steady_clock::time_point t) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
            .count());
}

TEST(SerialPort, LineSettingsFollowTheFormat) {
    struct Case {
        const char* format;
        tcflag_t size;
        tcflag_t parity;  // PARENB | PARODD | CMSPAR bits wanted
        bool two_stops;
        speed_t speed;
    };
    // Mark parity is PARODD with CMSPAR, space parity is CMSPAR alone. The last row names no stop
    // bits and still wants two, because 110 is a slow line; 300 gets one.
    const Case cases[] = {
        {"COM1:1200,E,7,1,RS,CS,DS,CD", CS7, PARENB, false, B1200},
        {"COM1:300,O,7,1", CS7, PARENB | PARODD, false, B300},
        {"COM1:9600,N,8,2", CS8, 0, true, B9600},
        {"COM2:2400,M,7", CS7, PARENB | PARODD | CMSPAR, false, B2400},
        {"COM2:110,S,5", CS5, PARENB | CMSPAR, true, B110},
    };
    // Starts with the unwanted flags switched on, so the checks below fail if line_settings merely
    // leaves them as it found them.
    termios cooked{};
    cooked.c_iflag = ICRNL | IXON | IXOFF;
    cooked.c_oflag = OPOST | ONLCR;
    cooked.c_lflag = ICANON | ECHO | ISIG;
    cooked.c_cflag = CS8 | CRTSCTS | HUPCL;
    for (const auto& c : cases) {
        termios t = line_settings(parse_port_format(c.format), cooked);
        // CSIZE covers several bits that form one value, so it is compared whole and not tested
        // like a single flag.
        EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.format;
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity) << c.format;
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stops) << c.format;
        EXPECT_EQ(::cfgetospeed(&t), c.speed) << c.format;
        EXPECT_EQ(::cfgetispeed(&t), c.speed) << c.format;
        // Raw, no flow control of either kind, carrier ignored, reads never block.
        EXPECT_FALSE(t.c_cflag & CRTSCTS) << c.format;
        EXPECT_TRUE(t.c_cflag & CLOCAL) << c.format;
        EXPECT_TRUE(t.c_cflag & CREAD) << c.format;
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL)) << c.format;
        EXPECT_FALSE(t.c_oflag & OPOST) << c.format;
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG)) << c.format;
        // With both at zero a read returns at once, even with nothing to give, so any waiting has
        // to be done before the read.
        EXPECT_EQ(t.c_cc[VMIN], 0) << c.format;
        EXPECT_EQ(t.c_cc[VTIME], 0) << c.format;
    }
}

TEST(SerialPort, PtyRoundTrip) {
    Pty pty;
    SerialPort port =
        SerialPort::open(parse_port_format("COM1:1200,E,7,1,RS,CS,DS,CD"), device(pty.slave()));

    termios t{};
    // Terminal settings belong to the device and not to a descriptor, so a second open of the
    // slave sees what the port has set.
    int slave = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    ASSERT_EQ(::tcgetattr(slave, &t), 0);
    ::close(slave);
    // A pty keeps 8 bits without parity whatever it is told; the rest it keeps.
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B1200));

    // CR and LF pass unchanged both ways (no line discipline translation).
    port.write("ATDT5551234\r");
    EXPECT_EQ(pty.receive(), "ATDT5551234\r");
    pty.send("\r\nCONNECT 1200\r\n");
    // The expected text is 2 + 12 + 2 = 16 characters. Each of them may take 500 ms; after that a
    // 50 ms wait is enough to show that nothing extra follows.
    std::string got;
    while (auto c = port.read_char(got.size() < 16 ? 500 : 50)) got += *c;
    EXPECT_EQ(got, "\r\nCONNECT 1200\r\n");

    // Seven data bits: the eighth bit of what comes in is dropped.
    pty.send("\xC1\x42");
    // 0xC1 without its top bit is 0x41, 'A'; 0x42 has no top bit and stays 'B'.
    ASSERT_TRUE(port.wait(500));
    EXPECT_EQ(port.read_waiting(), "AB");
}

TEST(SerialPort, ReadsTimeOutWithoutSpinning) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    SerialPort port(sv[0], 7);
    clock_t cpu0 = ::clock();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.read_char(150).has_value());
    EXPECT_FALSE(port.wait(50));
    // The two waits add up to 150 + 50 = 200 ms; the bound leaves 10 ms for rounding and early
    // wake-ups.
    EXPECT_GE(ms_since(t0), 190);
    // A poll, not a busy loop: far less processor time than wall time.
    EXPECT_LT(static_cast<double>(::clock() - cpu0) / CLOCKS_PER_SEC, 0.1);
    EXPECT_EQ(port.read_waiting(), "");

    ASSERT_EQ(::write(sv[1], "OK", 2), 2);
    // A timeout of zero still delivers a byte that is already there, and takes just that one: "K"
    // is left for read_waiting.
    EXPECT_EQ(port.read_char(0), 'O');
    EXPECT_EQ(port.read_waiting(), "K");
    ::close(sv[1]);
}

TEST(SerialPort, AWriteTheLineNeverTakesTimesOut) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    SerialPort port(sv[0], 8, 100);
    // Blocks of 65536 bytes, offered up to 64 times, make 4 MiB. The first writes may well
    // succeed; the error has to come once the buffers hold no more.
    std::string block(1 << 16, 'x');
    // The other end reads nothing, so the socket buffers fill up.
    EXPECT_EQ(error_code_of([&] {
                  for (int i = 0; i < 64; ++i) port.write(block);
              }),
              err::kDeviceTimeout);
    ::close(sv[1]);
}

TEST(SerialPort, AGoneOtherEndIsSilenceNotAnError) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    SerialPort port(sv[0], 7);
    ASSERT_EQ(::write(sv[1], "BYE", 3), 3);
    ::close(sv[1]);
    EXPECT_EQ(port.read_waiting(), "BYE");
    // A closed socket reports itself readable at once, so a simple poll would return immediately.
    // The lower bound shows that the caller still waits its time and cannot spin on a dead line.
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.read_char(100).has_value());
    EXPECT_GE(ms_since(t0), 90);
    EXPECT_TRUE(port.hung_up());
    // A plain write to a socket whose peer is gone raises SIGPIPE, which by default ends the
    // process. Getting past both calls without an exception is the check.
    port.write("+++");  // goes nowhere, as without carrier
    port.write("ATH\r");
}

TEST(SerialPort, TcpDestinationConnects) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The backlog lets the connection complete before accept is called, so a single thread can
    // open the port first and accept afterwards.
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    // Binding with port 0 made the system choose a free one; getsockname tells which, in network
    // byte order.
    const std::string port_text = std::to_string(ntohs(addr.sin_port));

    // Used twice: while the listener is open, and again after it has closed, when the same address
    // must be refused.
    SerialDestination where{.kind = Kind::kTcp, .host = "127.0.0.1", .service = port_text};
    SerialPort port = SerialPort::open(parse_port_format("COM2:1200,E,7,1"), where);
    int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    port.write("AT\r");
    char buf[8] = {};
    ASSERT_EQ(::read(peer, buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf, 3), "AT\r");
    ASSERT_EQ(::write(peer, "OK\r\n", 4), 4);
    ASSERT_TRUE(port.wait(1000));
    EXPECT_EQ(port.read_waiting(), "OK\r\n");
    ::close(peer);
    ::close(listener);

    // Nobody listens there any more.
    EXPECT_EQ(error_code_of([&] { SerialPort::open(parse_port_format("COM2:1200"), where); }),
              err::kDeviceUnavailable);
}

TEST(SerialPort, MissingOrUnsetPortsAreUnavailable) {
    zq::testing::TempDir dir{"zq-serial"};
    const PortFormat format = parse_port_format("COM1:1200,E,7,1");
    EXPECT_EQ(error_code_of([&] { SerialPort::open(format, device(dir / "ttyNONE")); }),
              err::kDeviceUnavailable);
    // A plain file is no serial device.
    EXPECT_EQ(error_code_of([&] { SerialPort::open(format, device(dir.file("notatty"))); }),
              err::kDeviceUnavailable);
    // The line names COM1 but gives no destination, so this open fails on the setting itself and
    // not on a missing device.
    zq::testing::put_file(dir / "SERIAL", "COM1:\r\n");
    EXPECT_EQ(error_code_of([&] { SerialPort::open(format, dir.root()); }),
              err::kDeviceUnavailable);
}

}  // namespace
}  // namespace zq::platform
