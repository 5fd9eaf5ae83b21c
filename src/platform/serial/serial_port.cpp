/*
 * Carries bytes between the program and a serial line, which may be a terminal device, a TCP
 * connection or a descriptor handed in. Opening yields a non-blocking descriptor owned by one
 * SerialPort, and poll does the waiting for reads and writes. Received bytes pass through fill(),
 * which masks them to the data bits and appends them to a buffer that the read methods empty. A
 * lost connection sets a flag shared by both directions, after which fill() finds nothing and
 * write() drops its bytes.
 */
#include "platform/serial/serial_port.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/error.h"

namespace zq::platform {

namespace {

using Steady = std::chrono::steady_clock;

// A passed deadline gives 0 and not a negative number, which poll would take as waiting for ever.
int ms_left(Steady::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// The cases and the default together cover the speeds parse_port_format accepts; any other number
// would silently become 19200.
speed_t speed_code(int speed) {
    switch (speed) {
        case 75:
            return B75;
        case 110:
            return B110;
        case 150:
            return B150;
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 1800:
            return B1800;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        default:
            return B19200;
    }
}

tcflag_t size_flag(int bits) {
    switch (bits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

// Errors of opening a device: a node that is missing or has no hardware behind it is a
// device that is not there.
int open_code(int e) {
    if (e == EACCES || e == EPERM || e == EROFS) return err::kPermissionDenied;
    return err::kDeviceUnavailable;
}

void set_line(int fd, const PortFormat& format, const std::filesystem::path& device) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        raise(err::kDeviceUnavailable, "not a serial device: " + device.string());
    }
    // The present settings are the base, so fields that line_settings does not touch keep the
    // device's values.
    t = line_settings(format, t);
    if (::tcsetattr(fd, TCSANOW, &t) != 0)
        raise_errno(errno, "serial settings: " + device.string());
    ::tcflush(fd, TCIOFLUSH);
}

int open_device(const PortFormat& format, const std::filesystem::path& device) {
    // O_NONBLOCK keeps the open from waiting for carrier, and O_NOCTTY keeps the line from
    // becoming the program's controlling terminal.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved before the message is built, since the string work may change it.
        int e = errno;
        raise(open_code(e), "COM" + std::to_string(format.port) + ": " + device.string());
    }
    // No SerialPort owns the descriptor yet, so it has to be closed here when the settings fail.
    try {
        set_line(fd, format, device);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

// Tries the addresses of the host in turn until one connects. The time limit counts per address,
// so a host with three silent addresses can take three times kSerialConnectTimeoutMs. One time-out
// among the attempts makes the final error a time-out, even if a later address refuses at once.
int connect_tcp(const SerialDestination& where) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string name = "tcp:" + where.host + ":" + where.service;
    if (::getaddrinfo(where.host.c_str(), where.service.c_str(), &hints, &list) != 0) {
        raise(err::kDeviceUnavailable, "unknown host: " + name);
    }
    int code = err::kDeviceUnavailable;
    int fd = -1;
    for (addrinfo* a = list; a != nullptr && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            rc = ::poll(&p, 1, kSerialConnectTimeoutMs);
            if (rc == 0) {
                code = err::kDeviceTimeout;
                rc = -1;
            } else if (rc > 0) {
                // A writable socket only means that the attempt has ended; SO_ERROR tells whether
                // it succeeded.
                int so = 0;
                socklen_t len = sizeof so;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &len);
                rc = so == 0 ? 0 : -1;
            }
        }
        if (rc != 0) {
            ::close(fd);
            // Back to -1, so that the loop goes on to the next address; a valid descriptor ends
            // it.
            fd = -1;
        }
    }
    ::freeaddrinfo(list);
    if (fd < 0) raise(code, "cannot reach " + name);
    // Without TCP_NODELAY the system may hold back small writes, such as single typed characters,
    // to join them.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

}  // namespace

termios line_settings(const PortFormat& format, termios t) {
    ::cfmakeraw(&t);
    // Size, parity and stop bits are cleared first, because the flags below are only added and
    // would otherwise mix with those of the base.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CMSPAR);
    t.c_cflag |= size_flag(format.data_bits) | CREAD | CLOCAL;
    switch (format.parity) {
        case 'E':
            t.c_cflag |= PARENB;
            break;
        case 'O':
            t.c_cflag |= PARENB | PARODD;
            break;
        // With CMSPAR the parity bit is constant: PARODD makes it a mark, its absence a space.
        case 'M':
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case 'S':
            t.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            break;
    }
    if (format.stop_bits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    // With both at zero a read returns at once with whatever is there; fill() does the waiting
    // with poll.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speed_code(format.speed));
    ::cfsetospeed(&t, speed_code(format.speed));
    return t;
}

// The mask keeps the low data_bits bits: 7 gives (1 << 7) - 1 = 0x7F, so a received 0xC1 becomes
// 0x41. The descriptor is made non-blocking here because one handed in may not be, and the
// time-outs of write() depend on it.
SerialPort::SerialPort(int fd, int data_bits, int write_timeout_ms)
    : fd_(fd),
      mask_(static_cast<unsigned char>(data_bits >= 8 ? 0xFF : (1U << data_bits) - 1)),
      write_timeout_ms_(write_timeout_ms) {
    struct stat st {};
    socket_ = ::fstat(fd_, &st) == 0 && S_ISSOCK(st.st_mode);
    int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
}

SerialPort::~SerialPort() {
    close();
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
SerialPort::SerialPort(SerialPort&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      mask_(other.mask_),
      write_timeout_ms_(other.write_timeout_ms_),
      socket_(other.socket_),
      hung_up_(other.hung_up_),
      in_(std::move(other.in_)),
      in_pos_(std::exchange(other.in_pos_, 0)) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
    // Assigning a port to itself must do nothing, or close() would end the very line being kept.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        mask_ = other.mask_;
        write_timeout_ms_ = other.write_timeout_ms_;
        socket_ = other.socket_;
        hung_up_ = other.hung_up_;
        in_ = std::move(other.in_);
        in_pos_ = std::exchange(other.in_pos_, 0);
    }
    return *this;
}

SerialPort SerialPort::open(const PortFormat& format, const SerialDestination& where) {
    switch (where.kind) {
        case SerialDestination::Kind::kDevice:
            return SerialPort(open_device(format, where.device), format.data_bits);
        case SerialDestination::Kind::kTcp:
            // A modem emulator takes 8-bit bytes; the parity is the emulator's business.
            return SerialPort(connect_tcp(where), format.data_bits);
        case SerialDestination::Kind::kNone:
            break;
    }
    raise(err::kDeviceUnavailable, "COM" + std::to_string(format.port) + ": not set up");
}

SerialPort SerialPort::open(const PortFormat& format, const std::filesystem::path& program_dir) {
    return open(format, read_serial_setting(program_dir, format.port));
}

// True only when bytes were added to in_; a time-out, a signal, a hang-up and a closed port all
// give false. A caller may therefore get false before its time is up. After a hang-up a wait "for
// ever" lasts one second, so the caller gets control back.
bool SerialPort::fill(int timeout_ms) {
    if (fd_ < 0) return false;
    if (hung_up_) {
        // Nothing will come; wait out the time as a silent line would.
        if (timeout_ms != 0) ::poll(nullptr, 0, timeout_ms < 0 ? 1000 : timeout_ms);
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    int rc = ::poll(&p, 1, timeout_ms);
    if (rc < 0) {
        if (errno == EINTR) return false;
        raise_errno(errno, "serial read");
    }
    if (rc == 0) return false;
    char buf[4096];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
        // The buffer is reset only when all of it has been read; otherwise new bytes go behind the
        // unread ones and in_pos_ stays valid.
        if (in_pos_ == in_.size()) {
            in_.clear();
            in_pos_ = 0;
        }
        for (ssize_t i = 0; i < n; ++i) {
            in_.push_back(static_cast<char>(static_cast<unsigned char>(buf[i]) & mask_));
        }
        return true;
    }
    if (n == 0 || errno == EIO || errno == ECONNRESET) {
        // End of file on a socket, or the pty's other side closed.
        hung_up_ = true;
        return false;
    }
    if (errno == EAGAIN || errno == EINTR) return false;
    raise_errno(errno, "serial read");
}

// Leaves the byte in the buffer, so a following read_char() returns it without polling.
bool SerialPort::wait(int timeout_ms) {
    if (in_pos_ < in_.size()) return true;
    return fill(timeout_ms);
}

std::optional<char> SerialPort::read_char(int timeout_ms) {
    if (in_pos_ >= in_.size() && !fill(timeout_ms)) return std::nullopt;
    return in_[in_pos_++];
}

std::string SerialPort::read_waiting() {
    // One fill() takes at most 4096 bytes, so it is repeated until nothing more comes.
    while (fill(0)) {
    }
    std::string out = in_.substr(in_pos_);
    in_.clear();
    in_pos_ = 0;
    return out;
}

void SerialPort::write(std::string_view bytes) {
    if (fd_ < 0) raise(err::kBadFileNumber, "serial port not open");
    // One deadline covers the whole call; partial progress does not extend it.
    auto deadline = Steady::now() + std::chrono::milliseconds(write_timeout_ms_);
    while (!bytes.empty() && !hung_up_) {
        // MSG_NOSIGNAL makes a closed connection show up as EPIPE instead of a SIGPIPE that could
        // end the program. It works only with send, hence the socket test.
        ssize_t n = socket_ ? ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                            : ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET || errno == EIO)) {
            hung_up_ = true;
            break;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) raise_errno(errno, "serial write");
        // Reached when the line is full or a signal came in. The time is checked only here, so a
        // line that keeps taking bytes is not cut off.
        int left = ms_left(deadline);
        if (left == 0) raise(err::kDeviceTimeout, "serial write");
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, left);
    }
}

// The -1 makes a second close harmless. Bytes already in in_ stay and can still be read.
void SerialPort::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace zq::platform
