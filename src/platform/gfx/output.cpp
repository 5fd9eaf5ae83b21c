/*
 * Picks a presenter once in open(), then drives it between begin() and end(). While kit_ is set
 * the picture is active, and the terminal's overlay callback leads back to show(), which hands the
 * kit to the presenter. The presenter's bytes and the overlay changes reach the terminal only
 * while it is still the current one.
 */
#include "platform/gfx/output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/console/terminal.h"

namespace zq::platform::gfx {

namespace {

// The steady clock keeps the query's deadline right when the system time is changed.
long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sends the query and reads the replies before the key decoder sees them; whatever else
// arrives goes on to the keys.
TerminalReplies ask_terminal(Terminal& terminal) {
    terminal.write_raw(kGraphicsQuery);
    std::string input;
    TerminalReplies replies;
    const long long deadline = now_ms() + kQueryTimeoutMs;
    for (;;) {
        const long long left = deadline - now_ms();
        if (left <= 0) break;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(left));
        // An interrupted wait goes round again with the time left worked out afresh, so signals
        // cannot stretch the timeout.
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0 || !(p.revents & POLLIN)) break;
        char buf[512];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) break;
        input.append(buf, static_cast<size_t>(n));
        // The whole input is parsed again after each read, because a reply can arrive in pieces.
        // The device attributes reply ends the wait early; without it the loop runs to the
        // deadline.
        if (parse_replies(input, nullptr).da1) break;
    }
    std::string rest;
    replies = parse_replies(input, &rest);
    terminal.feed_input(rest);
    return replies;
}

}  // namespace

std::unique_ptr<GraphicsOutput> GraphicsOutput::open(std::string_view setting,
                                                     const std::filesystem::path& png_path) {
    Terminal* terminal = Terminal::current();
    const char* env = std::getenv(kGraphicsVar);
    std::string_view choice = setting;
    // A variable that names no presenter is ignored and the setting stands.
    if (env && presenter_from_text(env)) choice = env;
    TerminalReplies replies;
    if (terminal && !presenter_from_text(choice)) replies = ask_terminal(*terminal);
    const char* program = std::getenv("TERM_PROGRAM");
    const PresenterKind kind =
        choose_presenter(choice, terminal != nullptr, replies, program ? program : "");
    PresenterSetup setup;
    if (terminal) {
        // Nothing goes to a terminal that was given back (or closed) meanwhile.
        setup.write = [terminal](std::string_view bytes) {
            if (Terminal::current() == terminal) terminal->write_raw(bytes);
        };
    } else {
        setup.write = [](std::string_view) {};
    }
    // Asked at each showing, so a resized terminal is noticed.
    setup.size = [] { return terminal_size(STDOUT_FILENO); };
    setup.png_path = png_path;
    // A picture on a terminal needs one; without it only the file can be had.
    const PresenterKind usable = terminal ? kind : PresenterKind::png;
    return std::make_unique<GraphicsOutput>(make_presenter(usable, std::move(setup)), terminal);
}

GraphicsOutput::GraphicsOutput(std::unique_ptr<Presenter> presenter, Terminal* terminal)
    : presenter_(std::move(presenter)), terminal_(terminal) {}

GraphicsOutput::~GraphicsOutput() {
    // The overlay callback holds `this`, so it has to be taken off before the object goes.
    end();
}

void GraphicsOutput::begin(const Kit& kit) {
    // Only the address is kept: the kit must outlive the picture, until end().
    kit_ = &kit;
    if (terminal_ && Terminal::current() == terminal_) terminal_->set_overlay([this] { show(); });
    show();
}

void GraphicsOutput::show() {
    if (kit_) presenter_->show(*kit_);
}

void GraphicsOutput::end() {
    if (!kit_) return;
    // Cleared before hide(), so an overlay call from here on finds no kit and cannot bring the
    // picture back. It also makes a second end() return at once.
    kit_ = nullptr;
    presenter_->hide();
    if (terminal_ && Terminal::current() == terminal_) terminal_->set_overlay(nullptr);
}

}  // namespace zq::platform::gfx
