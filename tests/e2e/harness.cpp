/*
 * Starts a program on the far side of a pseudo-terminal and drives it from the master side without
 * a thread, so output moves only while a caller is inside a method that reads. read_available puts
 * each chunk into the raw log and onto the emulated screen, then sends back the emulator's
 * replies. The waiting methods alternate that read with check_exit, which records the program's
 * status once. Input goes the other way: key_bytes turns a key into terminal bytes and send writes
 * them.
 */
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "platform/console/cp437.h"
#include "platform/console/key_decoder.h"
#include "platform/console/tty.h"

extern char** environ;

namespace zq::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Cut off at 0 because poll takes a negative time-out as a wait without limit.
int ms_left(Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Built in a map, so later steps override earlier ones: inherited values, removals, defaults, the
// test's env, and last unset_env, which wins even over env.
std::vector<std::string> child_environment(const RunOptions& o) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view kv(*e);
        const size_t eq = kv.find('=');
        if (eq != std::string_view::npos) env[std::string(kv.substr(0, eq))] = kv.substr(eq + 1);
    }
    // LINES and COLUMNS could contradict the window size given to forkpty.
    for (const char* name : {"NO_COLOR", "ZQ_MONO", "ZQ_SOUND", "ZQ_BLINK", "LINES", "COLUMNS"}) {
        env.erase(name);
    }
    env.erase(platform::tty::kHandoverVar);
    env["TERM"] = "xterm-256color";
    env["ZQ_BLINK"] = "terminal";
    for (const auto& [k, v] : o.env) env[k] = v;
    for (const auto& k : o.unset_env) env.erase(k);
    std::vector<std::string> out;
    for (const auto& [k, v] : env) out.push_back(k + "=" + v);
    return out;
}

}  // namespace

std::string key_bytes(const platform::PcKey& key) {
    using namespace platform;
    if (!key.extended()) {
        const uint8_t c = key.code();
        if (c == keych::kEnter) return "\r";
        if (c == keych::kBackspace) return "\x7f";
        // ASCII and the remaining control codes, such as Esc (27), go out as one byte; from 0x80
        // up the code is a code page 437 character and goes out as UTF-8.
        if (c < 0x80) return std::string(1, static_cast<char>(c));
        return std::string(cp437_utf8(c));
    }
    switch (key.code()) {
        case scan::kUp:
            return "\x1b[A";
        case scan::kDown:
            return "\x1b[B";
        case scan::kRight:
            return "\x1b[C";
        case scan::kLeft:
            return "\x1b[D";
        case scan::kHome:
            return "\x1b[H";
        case scan::kEnd:
            return "\x1b[F";
        case scan::kPgUp:
            return "\x1b[5~";
        case scan::kPgDn:
            return "\x1b[6~";
        case scan::kIns:
            return "\x1b[2~";
        case scan::kDel:
            return "\x1b[3~";
        case scan::kShiftTab:
            return "\x1b[Z";
        case scan::kCtrlLeft:
            return "\x1b[1;5D";
        case scan::kCtrlRight:
            return "\x1b[1;5C";
        default:
            break;
    }
    const int code = key.code();
    // F1 to F4 end in P to S: kF1 + 2 gives 'P' + 2, so ESC O R.
    if (code >= scan::kF1 && code < scan::kF1 + 4) {
        return std::string("\x1bO") + static_cast<char>('P' + code - scan::kF1);
    }
    // The numbers skip 16, hence a table: kF1 + 4 takes index 0 and sends 15, kF1 + 5 takes index
    // 1 and sends 17.
    static constexpr int kTilde[] = {15, 17, 18, 19, 20, 21};  // F5 .. F10
    if (code >= scan::kF1 + 4 && code <= scan::kF10) {
        return "\x1b[" + std::to_string(kTilde[code - scan::kF1 - 4]) + "~";
    }
    throw std::invalid_argument("no terminal form for scan code " + std::to_string(code));
}

Harness::Harness(RunOptions o) : screen_(o.rows, o.cols) {
    if (o.argv.empty()) throw std::invalid_argument("no program to run");
    const std::vector<std::string> env = child_environment(o);
    // The pointers lead into o.argv and env, which must stay unchanged until execve. All of this
    // is prepared before the fork, leaving the child only system calls to make.
    std::vector<char*> argv;
    for (auto& a : o.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string cwd = o.cwd.string();

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(o.rows);
    ws.ws_col = static_cast<unsigned short>(o.cols);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    if (pid_ == 0) {
        // _exit skips the exit handlers and stdio buffers copied from the test process. Status 126
        // means the directory could not be entered, 127 that execve failed, since it returns only
        // then.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Non-blocking mode lets read_available drain until EAGAIN and lets send notice a full
    // terminal.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
}

Harness::~Harness() {
    // Once a status is stored the child has been reaped and its pid may be reused, so it is
    // neither killed nor waited for.
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
    }
    if (master_ >= 0) close(master_);
}

void Harness::read_available(int wait_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;  // EAGAIN: all read; EIO: the program has closed its side
        output_.append(buf, static_cast<size_t>(n));
        screen_.feed(std::string_view(buf, static_cast<size_t>(n)));
    }
    // A program may be waiting for these answers. send can call read_available again when the
    // terminal is full, so the two may nest.
    std::string replies = screen_.take_replies();
    if (!replies.empty()) send(replies);
}

void Harness::check_exit() {
    if (status_) return;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) != pid_) return;
    ExitStatus s;
    if (WIFEXITED(st)) {
        s.exited = true;
        s.code = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        s.signal = WTERMSIG(st);
    }
    status_ = s;
    read_available(0);  // what it wrote just before the end
}

// A write may take only part of the bytes. On EAGAIN, reading output frees a program that is
// itself blocked on writing; otherwise each side could wait for the other.
void Harness::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            read_available(10);  // let the program drain its output and input
        } else if (n < 0 && errno != EINTR) {
            return;  // the program has gone
        }
    }
}

void Harness::send_key(const platform::PcKey& key) {
    send(key_bytes(key));
    if (key == platform::PcKey::ch(platform::keych::kEsc)) {
        pump(3 * platform::KeyDecoder::kEscTimeoutMs);
    }
}

void Harness::type(std::string_view cp437_text) {
    for (char c : cp437_text) send_key(platform::PcKey::ch(static_cast<uint8_t>(c)));
}

void Harness::resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // Done before the ioctl, so that the redraw it triggers lands on a grid of the new size.
    screen_.resize(rows, cols);
    // The kernel sends SIGWINCH to the program.
    ioctl(master_, TIOCSWINSZ, &ws);
}

void Harness::signal(int sig) {
    if (!status_) kill(pid_, sig);
}

void Harness::pump(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // Reads and checks at least once, even for pump(0).
    do {
        read_available(std::min(ms_left(deadline), 20));
        check_exit();
    } while (ms_left(deadline) > 0);
}

bool Harness::wait_until(const std::function<bool(const VtScreen&)>& ready, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        read_available(0);
        // Tested before status and time, so a text written just before the program ended still
        // counts: check_exit reads it, and the next round finds it here.
        if (ready(screen_)) return true;
        if (status_ || ms_left(deadline) == 0) return false;
        read_available(std::min(ms_left(deadline), 20));
        check_exit();
    }
}

bool Harness::wait_for_text(std::string_view utf8, int timeout_ms) {
    return wait_until([utf8](const VtScreen& s) { return s.contains(utf8); }, timeout_ms);
}

std::optional<ExitStatus> Harness::wait_exit(int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!status_) {
        read_available(std::min(ms_left(deadline), 20));
        check_exit();
        if (ms_left(deadline) == 0) break;
    }
    if (status_) read_available(0);
    return status_;
}

termios Harness::modes() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
}

bool Harness::canonical_echo() const {
    const termios t = modes();
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

// The first two conditions know only output already read, so call wait_exit first.
bool Harness::restored() const {
    return !screen_.alt_screen() && screen_.cursor_visible() && canonical_echo();
}

}  // namespace zq::e2e
