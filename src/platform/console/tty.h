// The terminal's modes and the guarantee that the user gets them back: raw mode for the
// run, and a restore (cursor shown, colours reset, alternate screen left, original modes)
// on every way out -- normal exit, std::terminate, fatal signals -- except the hand-over
// to the next program of the suite, which inherits the full screen instead.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace zq::platform::tty {

// Environment variable in which a program that hands over by execv passes the user's
// original terminal modes to the next one (hex of struct termios).
inline constexpr const char* kHandoverVar = "ZQ_TTY_HANDOVER";

// What leaves full-screen mode: colours reset, cursor shown, alternate screen left.
inline constexpr std::string_view kLeaveSequence = "\x1b[0m\x1b[?25h\x1b[?1049l";

std::string encode_termios(const termios& t);
std::optional<termios> decode_termios(std::string_view hex);

// Raw input and output: no echo, no line editing, no signals from keys, no output
// processing, 8-bit characters, reads return as soon as one byte is there.
termios raw_mode(termios cooked);
// The usual interactive modes, for when the original modes are not known.
termios sane_mode(termios t);

// From now on every way out restores `original` on in_fd and leaves full screen on
// out_fd. The first call also installs the exit, terminate and signal handlers and the
// hand-over hook.
void arm(int in_fd, int out_fd, const termios& original);
bool armed();
// Restores now when armed, then disarms. Async-signal-safe.
void restore_now();

// Readable after every SIGWINCH (a pipe the handler writes to); -1 when it could not be
// made.
int resize_fd();
// Takes the pending resize notices; true when there were any.
bool take_resize();

}  // namespace zq::platform::tty
