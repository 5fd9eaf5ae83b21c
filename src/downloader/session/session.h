// One session with the quote service: open the serial port, dial the network through a
// Hayes modem, pass the Telenet or AutoNet dialogue, log on to the quote host, send one
// request line per ticker, take the quote lines in check-summed blocks, sign off and
// hang up. Everything received is shown on the screen as it arrives; the user's
// password and the installation's network passwords never are.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/port_format.h"
#include "platform/serial/serial_port.h"
#include "shared/ui/ui.h"

namespace zq::downloader::session {

// The values the networks and the quote host want besides the user's own codes; the
// installation's settings, never the code's.
struct NetworkAccess {
    std::string telenet_connect;   // "C <address>,<field>,<field>"
    std::string autonet_account;   // "12345,6"
    std::string autonet_password;  // 3 letters
    std::string host_login;        // "AAA.BBB.123"
    std::string host_password;     // 6 letters
};

// How long the pauses are. The defaults are the ones the service is used to; tests
// shorten them.
struct Timing {
    int short_pause_ms = 220;  // 4 timer ticks
    int long_pause_ms = 1500;
    int char_gap_us = 300;  // after each character of a request line
    int poll_ms = 50;       // how often the keyboard is looked at while waiting
};

struct SessionParams {
    double wait_limit_s = 0;  // settings item 0
    std::string phone;        // item 1, dialled as typed
    std::string user_code;    // item 2
    std::string charge_code;  // item 3
    std::string password;     // item 4
    std::string comm_port;    // item 6, "1" or "2"
    std::string baud;         // item 7
    bool telenet = false;     // item 8 reads as 2
    NetworkAccess access;
    std::vector<std::string> requests;  // the request lines, in selection order
    int capacity = 1000;                // slots of the quote store
    Timing timing;
};

inline constexpr int kSlotWidth = 64;
inline constexpr int kMaxErrors = 62;
inline constexpr int kMaxAttempts = 5;

struct SessionResult {
    std::vector<std::string> slots;   // quote line k in slots[k - 1], 64 characters
    std::vector<std::string> errors;  // 6 characters each, in arrival order
    float cost_cents = 0;             // add to the running cost total
    int attempts = 0;                 // the attempt counter at the end
    bool aborted = false;             // <Esc> or the wait limit
    bool dial_failed = false;         // four dial attempts without a connection
    bool logon_failed = false;        // the codes were refused five times

    int quotes_received() const { return static_cast<int>(slots.size()); }
    // Slot k (from 1) without its trailing spaces; "" outside the quotes received.
    std::string slot(int k) const;
    // The quotes may be used for the file update.
    bool usable() const { return !aborted && !dial_failed && attempts <= 4; }
};

// "COM" + port + ":" + speed + ",E,7,1,RS,CS,DS,CD", the two items used as typed.
std::string port_parameters(std::string_view comm_port, std::string_view baud);

// "(" + symbol padded or cut to 8 + kind letter + ") " + start + " " + end, the dates
// given as YYMMDD and written MM/DD/YY.
std::string request_line(std::string_view symbol, std::string_view kind_letter,
                         std::string_view start_yymmdd, std::string_view end_yymmdd);

// The sum a block's check covers: the numeric values of a quote line's 6-character
// fields from its 20th character on (the line starting with "???"), up to the "%" that
// ends it. Single precision, as the check is made.
float quote_line_sum(std::string_view kept);

using PortOpener =
    std::function<std::unique_ptr<platform::SerialPort>(const platform::PortFormat& format)>;

// Runs the whole session on `ui` (its screen is the monitor, its keyboard gives <Esc>),
// up to the "PROCESSING DATA AND UPDATING FILES" screen when its quotes are usable.
// The port is opened with `open` and is closed again when this returns or raises.
// A bad port parameter string or a port that cannot be opened raises (classic codes).
SessionResult run_session(ui::Ui& ui, const SessionParams& params, const PortOpener& open);

}  // namespace zq::downloader::session
