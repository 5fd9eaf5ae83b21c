// Runs a real program of the suite under a pseudo-terminal, shows its output on an
// emulated terminal (VtScreen) and lets a test type keys, resize the window, send
// signals, wait for the screen to show something, and check how the program left the
// terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"
#include "vt_screen.h"

namespace zq::e2e {

// Generous, so that sanitizer builds on a busy machine pass too.
inline constexpr int kDefaultWaitMs = 10000;

struct RunOptions {
    std::vector<std::string> argv;  // argv[0]: the program's path
    std::filesystem::path cwd;      // empty: the test's own directory
    // Set over the inherited environment. By default TERM is "xterm-256color" and
    // ZQ_BLINK is "terminal" (so blinking shows as an attribute); NO_COLOR, ZQ_MONO,
    // ZQ_SOUND and a stale hand-over are removed.
    std::map<std::string, std::string> env;
    std::vector<std::string> unset_env;
    int rows = 25;
    int cols = 80;
};

struct ExitStatus {
    bool exited = false;  // returned or called exit
    int code = 0;         // its exit code
    int signal = 0;       // or the signal that ended it
};

class Harness {
  public:
    explicit Harness(RunOptions options);
    ~Harness();  // a program still running is killed
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Input as the terminal sends it.
    void send(std::string_view bytes);
    // A PC key in the form an xterm sends it. After a lone Esc the harness waits until
    // the program's Esc time-out has passed, so the next key is not read as part of it.
    void send_key(const platform::PcKey& key);
    // Code page 437 text, one key per character.
    void type(std::string_view cp437_text);
    void resize(int rows, int cols);
    void signal(int sig);

    // Reads the program's output until `ready` holds on the screen (true), or the time
    // runs out or the program ends without it (false).
    bool wait_until(const std::function<bool(const VtScreen&)>& ready,
                    int timeout_ms = kDefaultWaitMs);
    bool wait_for_text(std::string_view utf8, int timeout_ms = kDefaultWaitMs);
    // Waits for the program to end; std::nullopt when it is still running.
    std::optional<ExitStatus> wait_exit(int timeout_ms = kDefaultWaitMs);
    // Reads output for a while (lets a program settle).
    void pump(int ms);

    const VtScreen& screen() const { return screen_; }
    CellView cell(int row, int col) const { return screen_.cell(row, col); }
    std::string row_text(int row) const { return screen_.row_text(row); }
    std::string row_cp437(int row) const { return screen_.row_cp437(row); }

    bool running() const { return !status_; }
    pid_t pid() const { return pid_; }
    // Everything the program wrote, for failure messages.
    const std::string& output() const { return output_; }

    // The pseudo-terminal's modes now (after the end too: the harness holds it open).
    termios modes() const;
    bool canonical_echo() const;
    // The program left the terminal as it found it: alternate screen left, cursor
    // shown, line editing and echo back on.
    bool restored() const;

  private:
    void read_available(int wait_ms);
    void check_exit();

    VtScreen screen_;
    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    std::string output_;
};

// The bytes an xterm sends for a PC key.
std::string key_bytes(const platform::PcKey& key);

}  // namespace zq::e2e
