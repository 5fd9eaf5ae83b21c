/*
 * Keeps the user's terminal modes in globals and puts them back once, whether the process exits,
 * terminates or dies of a handled signal. Arming records the descriptors and modes; restoring
 * writes the leave sequence, resets the modes and disarms. Before an exec, a hook passes the modes
 * on through the environment instead. Separately, window size signals become a flag and a byte in
 * a pipe, so that a poll can wake for them.
 */
#include "platform/console/tty.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/exec_hooks.h"

namespace zq::platform::tty {

namespace {

// State the signal handlers read: set before `g_armed`, never changed while armed.
volatile sig_atomic_t g_armed = 0;
int g_in_fd = 0;
int g_out_fd = 1;
termios g_original{};

volatile sig_atomic_t g_resized = 0;
int g_resize_pipe[2] = {-1, -1};

std::terminate_handler g_previous_terminate = nullptr;

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGTERM, SIGHUP, SIGINT};

// Uses nothing but write(), so it may run inside a signal handler. Errors other than EINTR end it.
void write_fully(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t n = ::write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
}

void on_fatal_signal(int sig) {
    const int saved_errno = errno;
    restore_now();
    // Die of the same signal, so the parent sees what happened.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    errno = saved_errno;
    // The signal is blocked while its own handler runs, so this one stays pending and ends the
    // process when the handler returns.
    raise(sig);
}

void on_resize_signal(int) {
    // The handler can interrupt code between a failed call and its look at errno, so the value
    // must survive.
    const int saved_errno = errno;
    g_resized = 1;
    if (g_resize_pipe[1] >= 0) {
        const char byte = 1;
        // A full pipe makes this fail harmlessly: the pipe is readable already and the flag is
        // set.
        [[maybe_unused]] ssize_t n = ::write(g_resize_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

[[noreturn]] void on_terminate() {
    restore_now();
    if (g_previous_terminate) g_previous_terminate();
    // Raises SIGABRT, whose handler finds the terminal disarmed and does not restore it twice.
    std::abort();
}

void hand_over() {
    // When not armed, no variable is set, so the next program starts as one without a hand-over.
    if (!g_armed) return;
    // The next program restores what the user had before the first one started.
    setenv(kHandoverVar, encode_termios(g_original).c_str(), 1);
}

void install_handlers() {
    std::atexit([] { restore_now(); });
    g_previous_terminate = std::set_terminate(on_terminate);
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals) {
        // A stop signal the user chose to ignore (nohup, a background job) stays ignored.
        struct sigaction before {};
        const bool stop_signal = sig == SIGHUP || sig == SIGINT || sig == SIGTERM;
        if (stop_signal && sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(sig, &sa, nullptr);
    }

    // O_CLOEXEC keeps the pipe out of the next program. O_NONBLOCK keeps the handler from blocking
    // and lets take_resize() read until the pipe is empty.
    if (::pipe2(g_resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_resize_pipe[0] = g_resize_pipe[1] = -1;
    }
    struct sigaction winch {};
    winch.sa_handler = on_resize_signal;
    // Interrupted reads and writes resume by themselves; poll() still returns with EINTR.
    winch.sa_flags = SA_RESTART;
    sigemptyset(&winch.sa_mask);
    sigaction(SIGWINCH, &winch, nullptr);

    add_exec_hook(hand_over);
}

}  // namespace

// Written as hex because an environment string cannot hold zero bytes; byte 0x1b becomes "1b". The
// bytes are the raw struct, so both programs must share its layout.
std::string encode_termios(const termios& t) {
    static constexpr char kHex[] = "0123456789abcdef";
    unsigned char bytes[sizeof(termios)];
    std::memcpy(bytes, &t, sizeof bytes);
    std::string out;
    out.reserve(2 * sizeof bytes);
    for (unsigned char b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

std::optional<termios> decode_termios(std::string_view hex) {
    // The exact length is required, which also keeps the indexing below within the text.
    if (hex.size() != 2 * sizeof(termios)) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    unsigned char bytes[sizeof(termios)];
    for (size_t i = 0; i < sizeof bytes; ++i) {
        const int hi = nibble(hex[2 * i]);
        const int lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    termios t;
    std::memcpy(&t, bytes, sizeof t);
    return t;
}

termios raw_mode(termios t) {
    // With ICRNL off, Enter arrives as CR; with IXON off, Ctrl-S and Ctrl-Q arrive as keys.
    t.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // Without ISIG, Ctrl-C arrives as byte 3 instead of raising SIGINT.
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

termios sane_mode(termios t) {
    t.c_iflag |= ICRNL | BRKINT | IXON;
    t.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ECHO | ECHOE | ECHOK | ICANON | ISIG | IEXTEN;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    return t;
}

void arm(int in_fd, int out_fd, const termios& original) {
    static bool installed = false;
    // Disarmed while the globals change, so a signal in between cannot restore from a half-written
    // copy.
    g_armed = 0;
    g_in_fd = in_fd;
    g_out_fd = out_fd;
    g_original = original;
    // Once per process: a second installation would register the exit handler and the hook again.
    if (!installed) {
        install_handlers();
        installed = true;
    }
    g_armed = 1;
}

bool armed() {
    return g_armed != 0;
}

void restore_now() {
    if (!g_armed) return;
    // Cleared before the work, so a signal arriving midway does not start a second restore.
    g_armed = 0;
    write_fully(g_out_fd, kLeaveSequence.data(), kLeaveSequence.size());
    // Keys typed but not read stay with us, not with the shell.
    tcsetattr(g_in_fd, TCSAFLUSH, &g_original);
}

int resize_fd() {
    return g_resize_pipe[0];
}

bool take_resize() {
    bool any = g_resized != 0;
    // Cleared before the pipe is drained: a signal in between sets it again, which costs at most
    // one needless check but loses no resize.
    g_resized = 0;
    if (g_resize_pipe[0] >= 0) {
        char buf[64];
        while (::read(g_resize_pipe[0], buf, sizeof buf) > 0) any = true;
    }
    return any;
}

}  // namespace zq::platform::tty
