// The real screen and keyboard: a terminal in full-screen raw mode. It shows the text
// memory through the presenter, decodes keys, blinks what blinks, follows window size
// changes, and always gives the user's terminal back (see tty.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/key_decoder.h"
#include "platform/console/presenter.h"
#include "platform/console/screen_settings.h"

namespace zq::platform {

class Terminal : public KeySource, public Display {
  public:
    // Refuses (nullptr, with a one-line reason in why_not) when standard input or
    // output is not a terminal, TERM is unset or "dumb", or a terminal is already open.
    // A program started by a hand-over takes over the full screen its caller left.
    static std::unique_ptr<Terminal> open(const TerminalOptions& options, std::string* why_not);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    std::optional<PcKey> read(int timeout_ms) override;
    void present(const TextMemory& mem) override;
    void bell() override;

    // Gives the terminal back now (idempotent); afterwards nothing is drawn or read.
    void restore();

    const TerminalOptions& options() const { return options_; }
    const PresenterStyle& style() const { return presenter_.style(); }

    // For the graphics screen. While an overlay is set, every drawing of the text memory
    // calls it instead (the text memory is kept); clearing it draws the text screen
    // again in full, as it is.
    void set_overlay(std::function<void()> overlay);
    // Bytes straight to the terminal: pictures, queries.
    void write_raw(std::string_view bytes) { write_out(bytes); }
    // Input that someone else read from standard input (keys typed while the graphics
    // waited for the terminal's replies) goes to the keys from here.
    void feed_input(std::string_view bytes);
    // The open terminal of this program, or nullptr.
    static Terminal* current();

  private:
    Terminal(const TerminalOptions& options, PresenterStyle style);
    void draw();
    void check_size();
    void write_out(std::string_view bytes);
    [[noreturn]] void hang_up();

    TerminalOptions options_;
    Presenter presenter_;
    KeyDecoder decoder_;
    TextMemory last_;
    bool have_last_ = false;
    bool active_ = true;
    bool too_small_shown_ = false;
    bool shown_phase_ = true;
    int rows_ = kRows;
    int cols_ = kCols;
    long long last_input_ms_ = 0;
    std::string out_;
    std::function<void()> overlay_;
};

// How a terminal of this TERM and environment shows colours.
ColorMode color_mode_for(const char* term, const char* no_color, bool force_mono);

// For a program that ends before opening its terminal: when it was started by a
// hand-over, the full screen it inherited is left and the user's modes come back.
void restore_inherited_terminal();

}  // namespace zq::platform
