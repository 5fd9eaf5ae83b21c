/*
 * Sends listings to a printer that is either read from a settings file or fixed by the caller: a
 * device, an ordinary file, or a shell command fed through a pipe. state() and open() probe the
 * destination without creating a file or starting a command; the first non-empty write() does that
 * through connect(). From then on fd_, child_ and stream_ describe the live connection until
 * finish() takes it down. close() raises what finish() reports, while close_quietly() drops it.
 * The order of calls is open, write as often as needed, close.
 */
#include "platform/printer/host_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "platform/error.h"

extern char** environ;

namespace zq::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kShell = "/bin/sh";
// The carriage return is included so that settings lines ending in CR LF parse like those ending
// in LF.
constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kDevice = "LPT1:";

// The result is a view into the caller's text, so it must not outlive it. For "  a b " start is 2
// and end is 4, giving the 3 characters "a b"; all blanks give an empty view.
std::string_view trim(std::string_view s) {
    size_t start = s.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return {};
    size_t end = s.find_last_not_of(kBlanks);
    return s.substr(start, end - start + 1);
}

// Only `s` is folded to upper case, so `prefix` must already be upper case, as kDevice is.
bool starts_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (a != prefix[i]) return false;
    }
    return true;
}

// Existing paths that are neither files nor directories (device nodes, FIFOs) are
// devices, and so is a missing path under /dev/: written to but never created.
bool is_device(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    // The path is normalised first, so that /dev/../tmp/x does not pass for something under /dev/.
    return path.lexically_normal().string().starts_with("/dev/");
}

// Gives -1 on failure. A FIFO that nobody reads also fails here, because a non-blocking open for
// writing needs a reader. O_NOCTTY keeps a terminal device from becoming the program's controlling
// terminal.
int open_device(const fs::path& path) {
    // Non-blocking, so a printer that is switched off cannot hang the program; writes
    // wait for it with a time-out instead.
    return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// A parallel port reports its status byte; bit 3 set means no error, as the PC's
// status port says "ready". Other devices have no status and count as ready.
bool port_reports_ready(int fd) {
    int status = 0;
    if (::ioctl(fd, LPGETSTATUS, &status) != 0) return true;
    return (status & 0x08) != 0;
}

// Tests the path by opening or checking it as connect() would need it, but leaves no trace: a
// missing file is judged by its folder and not created.
PrinterState path_state(const fs::path& path) {
    if (is_device(path)) {
        int fd = open_device(path);
        if (fd < 0) return PrinterState::kNotReady;
        bool ready = port_reports_ready(fd);
        ::close(fd);
        return ready ? PrinterState::kReady : PrinterState::kNotReady;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) return PrinterState::kNotReady;
    if (fs::exists(path, ec)) {
        // Opening for append without O_CREAT or O_TRUNC tests the right to write and leaves the
        // contents alone.
        int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return PrinterState::kNotReady;
        ::close(fd);
        return PrinterState::kReady;
    }
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    if (!fs::is_directory(dir, ec)) return PrinterState::kNotReady;
    // Creating a file takes both write and search permission on its folder.
    return ::access(dir.c_str(), W_OK | X_OK) == 0 ? PrinterState::kReady : PrinterState::kNotReady;
}

bool executable_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Words the shell runs itself: a command starting with one of them needs no program.
bool shell_word(std::string_view word) {
    static constexpr std::array<std::string_view, 16> kWords = {
        ":",  ".",   "exec",   "exit", "eval", "true",  "false", "command",
        "cd", "set", "export", "if",   "for",  "while", "until", "case"};
    if (word.front() == '(' || word.front() == '{') return true;
    for (std::string_view w : kWords)
        if (w == word) return true;
    return false;
}

// A print command is ready when the shell exists and the program its first word names
// (after any NAME=value settings) can be found; running it is left to the listing.
PrinterState command_state(std::string_view command) {
    if (!executable_file(kShell)) return PrinterState::kNotReady;
    std::string_view rest = trim(command);
    std::string_view word;
    // Steps over leading settings: for "LANG=C lp -d x" the first word has its '=' at 4 and is
    // dropped, then "lp" has none and ends the loop. A word starting with '=' is no setting and
    // counts as the program. If only settings are found, `word` ends up empty and the command is
    // ready, as the shell can run it alone.
    while (!rest.empty()) {
        size_t end = rest.find_first_of(kBlanks);
        word = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
        size_t eq = word.find('=');
        if (eq == std::string_view::npos || eq == 0) break;
        word = {};
    }
    if (word.empty() || shell_word(word)) return PrinterState::kReady;
    if (word.find('/') != std::string_view::npos)
        return executable_file(fs::path(word)) ? PrinterState::kReady : PrinterState::kNotReady;
    const char* env_path = std::getenv("PATH");
    std::string_view dirs = env_path ? env_path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        // An empty entry in PATH means the current directory, as it does for the shell.
        if (executable_file(fs::path(dir.empty() ? "." : dir) / word)) return PrinterState::kReady;
        if (colon == std::string_view::npos) return PrinterState::kNotReady;
        dirs.remove_prefix(colon + 1);
    }
}

PrinterState state_of(const PrinterDestination& dest) {
    switch (dest.kind) {
        case PrinterDestination::Kind::kNone:
            return PrinterState::kNoCard;
        case PrinterDestination::Kind::kCommand:
            return command_state(dest.command);
        case PrinterDestination::Kind::kPath:
            return path_state(dest.path);
    }
    return PrinterState::kNoCard;
}

// Blocks SIGPIPE while a write runs, so a print command that ends early fails the
// write with EPIPE instead of ending the program; a SIGPIPE raised meanwhile is taken.
class SigpipeBlock {
  public:
    SigpipeBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // Noted before blocking: a SIGPIPE already pending belongs to someone else, and the
        // destructor then leaves it pending.
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeBlock() {
        if (!was_pending_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                timespec none{0, 0};
                // The signal has to be taken before the old mask returns, or unblocking would
                // deliver it and could end the program. The zero time-out keeps this from waiting.
                sigtimedwait(&pipe_, nullptr, &none);
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

  private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool was_pending_ = false;
};

// `stream` is true for pipes and devices, where errors other than a full disk count as a device
// fault; for an ordinary file the errno picks the code.
int write_error_code(int errno_value, bool stream) {
    if (errno_value == ENOSPC || errno_value == EDQUOT) return err::kDiskFull;
    if (stream || errno_value == EPIPE) return err::kDeviceFault;
    return code_for_errno(errno_value);
}

void sleep_ms(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep puts the time left back into `t`, so an interrupted sleep goes on for the
    // remainder only.
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Waits up to timeout_ms for the child; 0 when it finished, else the classic code.
int reap(pid_t child, int timeout_ms) noexcept {
    constexpr int kStepMs = 10;
    int status = 0;
    for (int waited = 0;; waited += kStepMs) {
        pid_t r = ::waitpid(child, &status, WNOHANG);
        if (r == child) break;
        if (r < 0 && errno != EINTR) return err::kDeviceFault;
        if (waited >= timeout_ms) {
            // The command takes no end: stop it rather than hang the program.
            ::kill(child, SIGTERM);
            // Gives the child about a second (100 x 10 ms) to obey SIGTERM before SIGKILL. If this
            // loop collects it, the next waitpid returns -1 rather than 0, so no signal goes to a
            // process id that is no longer ours.
            for (int i = 0; i < 100 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
                sleep_ms(kStepMs);
            if (::waitpid(child, &status, WNOHANG) == 0) {
                ::kill(child, SIGKILL);
                while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
                }
            }
            return err::kDeviceTimeout;
        }
        sleep_ms(kStepMs);
    }
    // A command that exits with a non-zero status or dies from a signal is a failed print, even if
    // it took all the data.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : err::kDeviceFault;
}

}  // namespace

// The first LPT1: line decides and later ones are ignored. "lpt1: | lp -d x" gives the command "lp
// -d x"; a bar with nothing after it gives no printer. The result holds its own strings, so `text`
// may be a temporary.
PrinterDestination parse_printer_setting(std::string_view text, const fs::path& program_dir) {
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!starts_nocase(line, kDevice)) continue;
        std::string_view target = trim(line.substr(kDevice.size()));
        PrinterDestination dest;
        if (target.starts_with('|')) {
            std::string_view command = trim(target.substr(1));
            if (command.empty()) return {};
            dest.kind = PrinterDestination::Kind::kCommand;
            dest.command = std::string(command);
        } else if (!target.empty()) {
            dest.kind = PrinterDestination::Kind::kPath;
            fs::path p{std::string(target)};
            // A relative path is taken from the program's folder, not from the current directory.
            dest.path = p.is_absolute() ? p : program_dir / p;
        }
        return dest;
    }
    return {};
}

PrinterDestination read_printer_setting(const fs::path& program_dir) {
    auto file = find_entry_nocase(program_dir, kPrinterFile);
    if (!file) return {};
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) return {};
    try {
        return parse_printer_setting(read_file(*file), program_dir);
    } catch (const Error&) {
        return {};  // an unreadable setting is no printer at all
    }
}

HostPrinter::HostPrinter(fs::path program_dir, int timeout_ms)
    : program_dir_(std::move(program_dir)), from_settings_(true), timeout_ms_(timeout_ms) {}

HostPrinter::HostPrinter(PrinterDestination destination, int timeout_ms)
    : fixed_(std::move(destination)), from_settings_(false), timeout_ms_(timeout_ms) {}

HostPrinter::~HostPrinter() {
    close_quietly();
}

// Settings are read again on every call, so an edited file counts from the next state() or open().
PrinterDestination HostPrinter::destination() const {
    return from_settings_ ? read_printer_setting(program_dir_) : fixed_;
}

PrinterState HostPrinter::state() {
    return state_of(destination());
}

// Ends any earlier listing first, dropping its errors. The destination is then kept in current_,
// so a change of settings cannot redirect a listing halfway.
void HostPrinter::open() {
    close_quietly();
    PrinterDestination dest = destination();
    PrinterState s = state_of(dest);
    if (s == PrinterState::kNoCard) raise(err::kDeviceUnavailable, "LPT1: no printer");
    if (s == PrinterState::kNotReady) raise(err::kDeviceFault, "LPT1: not ready");
    current_ = std::move(dest);
    open_ = true;
}

// Sets the members only once a step has succeeded; after a failure fd_ is still negative and the
// next write() tries again.
void HostPrinter::connect() {
    if (current_.kind == PrinterDestination::Kind::kCommand) {
        int fds[2];
        // Both ends close on exec, so the command does not inherit the writing end; if it held
        // that end itself, it would never see the end of its input. The copy made on descriptor 0
        // stays open.
        if (::pipe2(fds, O_CLOEXEC) != 0) raise(err::kDeviceUnavailable, "LPT1: pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        // The command's own messages would land on the full screen.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        // An ignored signal stays ignored across exec, and the signal mask is inherited too.
        // Resetting both gives the command the usual SIGPIPE behaviour whatever this program has
        // set.
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        std::string sh(kShell), name = "sh", flag = "-c", command = current_.command;
        char* argv[] = {name.data(), flag.data(), command.data(), nullptr};
        pid_t pid = -1;
        int rc = posix_spawn(&pid, sh.c_str(), &actions, &attr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        ::close(fds[0]);
        if (rc != 0) {
            ::close(fds[1]);
            raise(err::kDeviceUnavailable, "LPT1: the print command cannot start");
        }
        ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        // Only the writing end was made non-blocking; the command still reads its input in the
        // ordinary blocking way.
        child_ = pid;
        fd_ = fds[1];
        stream_ = true;
        return;
    }
    if (is_device(current_.path)) {
        fd_ = open_device(current_.path);
        if (fd_ < 0) raise(err::kDeviceUnavailable, current_.path.string());
        stream_ = true;
        return;
    }
    // An existing file is added to, so successive listings follow one another in it.
    fd_ = ::open(current_.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        int e = errno;
        std::error_code ec;
        // ENOENT alone does not say whether the folder or the file is missing, so the folder is
        // looked at separately. errno was saved first because this check may change it.
        bool dir_missing = e == ENOENT && !fs::is_directory(current_.path.parent_path(), ec);
        raise(code_for_errno(e, dir_missing), current_.path.string());
    }
    stream_ = false;
}

// May send part of the bytes before it raises; that part is not taken back. The listing stays open
// after an error until it is closed.
void HostPrinter::write(std::string_view bytes) {
    if (!open_) raise(err::kBadFileNumber, "LPT1: not open");
    if (bytes.empty()) return;
    // Connecting this late means that a listing without output starts no command and creates no
    // file.
    if (fd_ < 0) connect();
    SigpipeBlock block;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) raise(err::kDeviceFault, "LPT1: takes no data");
        if (errno != EAGAIN) raise(write_error_code(errno, stream_), "LPT1:");
        // The pipe or device is full. The time-out applies to each wait, not to the whole call, so
        // a slow printer that keeps taking data can go on for as long as it needs.
        pollfd p{fd_, POLLOUT, 0};
        int r = ::poll(&p, 1, timeout_ms_);
        if (r == 0) raise(err::kDeviceTimeout, "LPT1:");
        if (r < 0 && errno != EINTR) raise(err::kDeviceFault, "LPT1:");
    }
}

// Closes the descriptor before waiting for the child, because the command sees the end of its
// input only then; the other order would run into the time-out. The first error is kept, but the
// child is waited for in either case. Without a connection it does nothing and succeeds.
bool HostPrinter::finish(int& code) noexcept {
    code = 0;
    if (fd_ >= 0) {
        // On Linux the descriptor is released even when close() is interrupted, so EINTR is
        // neither an error nor a reason to try again.
        if (::close(fd_) != 0 && errno != EINTR) code = write_error_code(errno, stream_);
        fd_ = -1;
    }
    if (child_ > 0) {
        int rc = reap(child_, timeout_ms_);
        if (code == 0) code = rc;
        child_ = -1;
    }
    return code == 0;
}

void HostPrinter::close() {
    if (!open_) return;
    // Cleared before anything can raise, so a second close() after a failure returns at once.
    open_ = false;
    int code = 0;
    if (!finish(code)) raise(code, "LPT1:");
}

// Used where an exception must not escape, as in the destructor. It may still wait for a running
// print command up to the time-out, and a little longer while stopping it.
void HostPrinter::close_quietly() noexcept {
    open_ = false;
    int code = 0;
    finish(code);
}

}  // namespace zq::platform
