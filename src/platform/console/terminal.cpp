/*
 * Runs a full-screen session on standard input and output. Opening checks the terminal, switches
 * its modes and arms the restore; presenting keeps a copy of the text memory and draws it; reading
 * is the loop that waits for keys and meanwhile serves resizes and blinking. The picture therefore
 * blinks by itself only while a read is in progress. Drawing works from the kept copy, so it can
 * be repeated at any time without the caller.
 */
#include "platform/console/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/console/tty.h"

namespace zq::platform {

namespace {

// The PC blinks at about 1.9 Hz: 267 ms on, 267 ms off.
constexpr long long kBlinkHalfPeriodMs = 267;

// Not an owner. Set at the end of a successful open and cleared by restore() or the destructor, so
// another terminal can be opened once the first has been given back.
Terminal* g_open = nullptr;

// A steady clock, so changing the system's time disturbs neither timeouts nor the blink phase.
long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Even half periods are visible: 0-266 ms shown, 267-533 hidden, 534 shown again.
bool blink_phase_visible(long long ms) {
    return (ms / kBlinkHalfPeriodMs) % 2 == 0;
}

// The inherited original modes, taken out of the environment.
std::optional<termios> take_handover(bool* present) {
    const char* v = std::getenv(tty::kHandoverVar);
    *present = v != nullptr;
    // With *present true, an empty result means that the variable was there but could not be
    // decoded; callers then fall back to sane modes.
    if (!v) return std::nullopt;
    auto t = tty::decode_termios(v);
    // Removed only after decoding, since v points into the environment. Left in place, it would
    // make a later child process believe it had been handed the screen.
    unsetenv(tty::kHandoverVar);
    return t;
}

// A negative a means no limit, as for poll, so b then decides. A deadline already past becomes 0:
// min_wait(-1, 40) is 40 and min_wait(30, -5) is 0.
int min_wait(int a, long long b) {
    const int bb = static_cast<int>(std::clamp<long long>(b, 0, 1 << 30));
    return a < 0 ? bb : std::min(a, bb);
}

}  // namespace

ColorMode color_mode_for(const char* term, const char* no_color, bool force_mono) {
    const std::string t = term ? term : "";
    // Tested first, so a request for mono also wins on a "linux" terminal. rfind(..., 0) == 0 is a
    // prefix test: "vt100-am" matches as well.
    if (force_mono || (no_color && *no_color) || t.rfind("vt100", 0) == 0) {
        return ColorMode::mono;
    }
    if (t.rfind("linux", 0) == 0) return ColorMode::bold_bright;
    return ColorMode::ansi16;
}

void restore_inherited_terminal() {
    bool present = false;
    std::optional<termios> original = take_handover(&present);
    if (!present) return;
    if (::isatty(STDOUT_FILENO)) {
        ssize_t n [[maybe_unused]] =
            ::write(STDOUT_FILENO, tty::kLeaveSequence.data(), tty::kLeaveSequence.size());
    }
    if (::isatty(STDIN_FILENO)) {
        termios t{};
        if (!original && tcgetattr(STDIN_FILENO, &t) == 0) original = tty::sane_mode(t);
        if (original) tcsetattr(STDIN_FILENO, TCSAFLUSH, &*original);
    }
}

std::unique_ptr<Terminal> Terminal::open(const TerminalOptions& options, std::string* why_not) {
    auto refuse = [why_not](std::string reason) -> std::unique_ptr<Terminal> {
        if (why_not) *why_not = std::move(reason);
        return nullptr;
    };
    if (g_open) return refuse("the terminal is already in use by this program");
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        // No Terminal will exist to undo the full screen left by a hand-over, so it has to be
        // undone before refusing.
        restore_inherited_terminal();
        return refuse("this program needs a terminal: standard input and output must be one");
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term || std::strcmp(term, "dumb") == 0) {
        restore_inherited_terminal();
        return refuse(std::string("this program needs a full-screen terminal, but TERM is ") +
                      (term && *term ? "\"dumb\"" : "not set"));
    }

    bool inherited = false;
    std::optional<termios> original = take_handover(&inherited);
    termios current{};
    if (tcgetattr(STDIN_FILENO, &current) != 0) {
        return refuse(std::string("cannot read the terminal's modes: ") + std::strerror(errno));
    }
    // After a hand-over the current modes are the previous program's raw ones, so they must not be
    // saved as the user's; sane modes replace an undecodable value. Without a hand-over the
    // current modes are the user's own.
    if (!original) original = inherited ? tty::sane_mode(current) : current;
    const termios raw = tty::raw_mode(current);
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) != 0) {
        return refuse(std::string("cannot set the terminal's modes: ") + std::strerror(errno));
    }
    // Armed before the first escape sequence goes out, so that a failure while writing it already
    // restores the modes.
    tty::arm(STDIN_FILENO, STDOUT_FILENO, *original);

    PresenterStyle style;
    style.colors = color_mode_for(term, std::getenv("NO_COLOR"), options.mono);
    style.blink = options.blink;
    std::unique_ptr<Terminal> t(new Terminal(options, style));
    // A program started by a hand-over is on the alternate screen already: entering it
    // again would blank it for a moment.
    t->write_out(inherited ? "\x1b[?25l" : "\x1b[?1049h\x1b[?25l");
    t->check_size();
    g_open = t.get();
    return t;
}

Terminal::Terminal(const TerminalOptions& options, PresenterStyle style)
    : options_(options), presenter_(style) {}

Terminal::~Terminal() {
    restore();
    if (g_open == this) g_open = nullptr;
}

void Terminal::restore() {
    // Runs once per object; the destructor calls it again without effect.
    if (!active_) return;
    active_ = false;
    tty::restore_now();
    if (g_open == this) g_open = nullptr;
}

void Terminal::write_out(std::string_view bytes) {
    // write() may take only part of the bytes, so the loop goes on with the rest. On a
    // non-blocking descriptor it waits up to 100 ms for room and tries again.
    while (!bytes.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{STDOUT_FILENO, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            hang_up();
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void Terminal::hang_up() {
    // The terminal is gone: end as a hung-up program does.
    restore();
    ::raise(SIGHUP);
    // Reached when SIGHUP is ignored, as under nohup. 129 is 128 plus the signal's number, the way
    // shells report such an end; _Exit runs no destructors or exit handlers.
    std::_Exit(129);
}

void Terminal::check_size() {
    winsize ws{};
    // A failed call or a zero size keeps the previous values, which start as 25 x 80.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        cols_ = ws.ws_col;
    }
    // A new size may have moved or lost what the terminal showed.
    presenter_.invalidate();
}

void Terminal::draw() {
    if (tty::take_resize()) check_size();
    // Comes before the size check, so an overlay is called even in a window too small for the
    // text.
    if (overlay_) {
        overlay_();
        return;
    }
    if (rows_ < kRows || cols_ < kCols) {
        // The flag keeps the message from being written again with every frame.
        if (!too_small_shown_) {
            std::string msg = "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
            msg += "Please enlarge the window to at least 80 x 25 (now " + std::to_string(cols_) +
                   " x " + std::to_string(rows_) + ").";
            write_out(msg);
            too_small_shown_ = true;
        }
        presenter_.invalidate();
        return;
    }
    too_small_shown_ = false;
    if (!have_last_) return;
    // Remembered so that read() redraws for blinking only when the phase has changed.
    shown_phase_ = blink_phase_visible(now_ms());
    out_.clear();
    presenter_.frame(last_, shown_phase_, out_);
    if (!out_.empty()) write_out(out_);
}

void Terminal::present(const TextMemory& mem) {
    if (!active_) return;
    // Kept even while an overlay or a small window hides the text, so the newest contents appear
    // once it can be shown.
    last_ = mem;
    have_last_ = true;
    draw();
}

void Terminal::set_overlay(std::function<void()> overlay) {
    overlay_ = std::move(overlay);
    if (!overlay_ && active_) {
        // The overlay may have painted over anything, so the next frame cannot build on what was
        // shown before.
        presenter_.invalidate();
        draw();
    }
}

void Terminal::feed_input(std::string_view bytes) {
    if (bytes.empty()) return;
    decoder_.feed(bytes);
    // Restarts the escape timeout, so a sequence cut off at the end of these bytes gets its full
    // time to complete.
    last_input_ms_ = now_ms();
}

Terminal* Terminal::current() {
    return g_open;
}

void Terminal::bell() {
    if (active_) write_out("\a");
}

// Returns one key per call; others that arrived in the same read stay in the decoder for the next
// calls. A negative timeout waits without limit, and 0 looks once at the input without waiting.
std::optional<PcKey> Terminal::read(int timeout_ms) {
    if (!active_) return std::nullopt;
    const long long start = now_ms();
    bool looked = false;
    for (;;) {
        if (auto k = decoder_.next()) return k;
        const long long now = now_ms();
        // A lone ESC may be the Escape key or the start of a longer sequence. Once nothing has
        // followed for the timeout, expire() settles it and the decoder is asked again.
        if (decoder_.incomplete() && now - last_input_ms_ >= KeyDecoder::kEscTimeoutMs) {
            decoder_.expire();
            if (auto k = decoder_.next()) return k;
        }
        int wait = -1;
        if (timeout_ms >= 0) {
            const long long left = start + timeout_ms - now;
            // Needs one poll first; otherwise a timeout of 0 would return before seeing keys that
            // are already waiting.
            if (left <= 0 && looked) return std::nullopt;
            wait = static_cast<int>(std::max<long long>(left, 0));
        }
        if (decoder_.incomplete()) {
            wait = min_wait(wait, last_input_ms_ + KeyDecoder::kEscTimeoutMs - now);
        }
        const bool blinking = have_last_ && presenter_.blinking();
        if (blinking) {
            // Sleeps just to the next phase change: 200 ms into a half period, that is 67 ms.
            wait = min_wait(wait, kBlinkHalfPeriodMs - now % kBlinkHalfPeriodMs);
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {tty::resize_fd(), POLLIN, 0}};
        // Without a resize pipe only the first entry is polled, and the second keeps its zero
        // revents.
        const int rc = ::poll(fds, tty::resize_fd() >= 0 ? 2 : 1, wait);
        looked = true;
        // EINTR, for instance from a window size signal, is no failure: the loop comes round and
        // works out its waits afresh.
        if (rc < 0 && errno != EINTR) hang_up();
        // Tested before the hang-up flags, so bytes that arrived before the line dropped are still
        // read.
        if (rc > 0 && (fds[0].revents & POLLIN)) {
            char buf[256];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n > 0) {
                decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
                last_input_ms_ = now_ms();
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                hang_up();
            }
        } else if (rc > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            hang_up();
        }
        if (rc > 0 && (fds[1].revents & POLLIN)) {
            if (tty::take_resize()) {
                check_size();
                draw();
            }
        }
        if (blinking && blink_phase_visible(now_ms()) != shown_phase_) draw();
    }
}

}  // namespace zq::platform
