/*
 * Holds one call to the quote service, from dialling to hanging up, as a sequence of blocking
 * steps over one serial port. Dialling and the network dialogue repeat together until they succeed
 * or the attempts run out; then come the host logon, the request lines and, only after those, the
 * quote blocks. The steps share the port, the monitor and one result, whose attempt counter serves
 * dialling, logon refusals and bad blocks in turn. Esc or the wait limit throws Aborted out of the
 * waiting step; run() records it and still signs off.
 */
#include "downloader/session/session.h"

#include <poll.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "downloader/session/monitor.h"
#include "platform/console/keys.h"
#include "platform/error.h"
#include "shared/number.h"

namespace zq::downloader::session {

namespace {

using Steady = std::chrono::steady_clock;

constexpr size_t kCollectorKeep = 255;
constexpr size_t kLineMax = 255;

// Characters from pos (0-based) on, at most len, "" past the end: a checksum line may
// end right after its "&&&".
std::string_view mid(std::string_view s, size_t pos, size_t len) {
    return pos >= s.size() ? std::string_view() : s.substr(pos, len);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void sleep_ms(int ms) {
    // Without descriptors poll() is a plain millisecond sleep; a negative timeout would wait for
    // ever, hence the test.
    if (ms > 0) ::poll(nullptr, 0, ms);
}

// <Esc> or the wait limit ends the session at once, whatever it was waiting for.
struct Aborted {};

class Session {
  public:
    Session(ui::Ui& ui, const SessionParams& p, platform::SerialPort& port)
        : ui_(ui),
          p_(p),
          port_(port),
          monitor_(ui, {p.password, p.access.autonet_password, p.access.host_password}) {}

    SessionResult run();

  private:
    // After kNoCarrier run() hangs up and dials again; kGaveUp ends the session.
    enum class Dial { kConnected, kNoCarrier, kGaveUp };

    Dial dial_once();
    bool network_logon();
    bool service_logon();
    void requests();
    void reception();
    void end_message();
    void sign_off();
    void hang_up();

    void short_pause() { pause(p_.timing.short_pause_ms); }
    void long_pause() { pause(p_.timing.long_pause_ms); }
    // Esc is not looked at during a pause; a press takes effect at the next check_esc().
    void pause(int ms) {
        ui_.console().present();
        sleep_ms(ms);
    }
    void send(std::string_view text);
    void send_slowly(std::string_view text);
    void send_raw(std::string_view text) { port_.write(text); }

    void check_esc();
    // The next character; with `limited`, more than the wait limit since `since` without
    // one aborts.
    // Empty when the port reported an error: the caller reads again.
    std::optional<char> next_char(bool limited, Steady::time_point since);
    bool watch(std::string_view expected, std::string_view alternate);
    std::string collect();
    std::string read_line();

    ui::Ui& ui_;
    // This and the port are references: run_session() keeps both objects alive longer than the
    // Session.
    const SessionParams& p_;
    platform::SerialPort& port_;
    Monitor monitor_;
    SessionResult r_;
};

void Session::check_esc() {
    // Keys other than <Esc> are taken and dropped, as the keyboard check does.
    while (auto k = ui_.console().read_key(0)) {
        if (!k->extended() && k->code() == platform::keych::kEsc) throw Aborted{};
    }
}

std::optional<char> Session::next_char(bool limited, Steady::time_point since) {
    const auto limit = std::chrono::duration<double>(p_.wait_limit_s);
    while (true) {
        check_esc();
        int slice = p_.timing.poll_ms;
        if (limited) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(since + limit - Steady::now())
                    .count();
            // With 20 ms left and poll_ms at 50 the slice is 21 ms: the extra one makes up for the
            // cut to whole milliseconds, and the lower bound of 1 covers a limit already past.
            slice = static_cast<int>(std::clamp<long long>(left + 1, 1, slice));
        }
        try {
            if (auto c = port_.read_char(slice)) return c;
        } catch (const Error&) {
            // A line error does not end the session; the read is tried again.
            sleep_ms(slice);
            // The empty result lets the caller decide: watch() drops its half-read line and
            // restarts its clock, read_line() keeps both.
            return std::nullopt;
        }
        // Tested only after a read brought nothing, so a character that is already there is taken
        // even when the limit has passed.
        if (limited && Steady::now() - since > limit) throw Aborted{};
    }
}

void Session::send(std::string_view text) {
    std::string line(text);
    line.push_back('\r');
    port_.write(line);
}

void Session::send_slowly(std::string_view text) {
    // 300 microseconds become 300000 ns. tv_nsec must stay below one second, so char_gap_us must
    // be less than 1000000.
    const timespec gap{0, static_cast<long>(p_.timing.char_gap_us) * 1000};
    for (char c : text) {
        port_.write(std::string_view(&c, 1));
        if (gap.tv_nsec > 0) ::nanosleep(&gap, nullptr);
    }
    port_.write("\r");
}

// Matches within one received line, in capitals, so both texts must be given in capitals. It
// returns on the character that completes a match and leaves the rest of the line in the port for
// the next reader.
bool Session::watch(std::string_view expected, std::string_view alternate) {
    std::string buf;
    auto since = Steady::now();
    while (true) {
        const std::optional<char> got = next_char(true, since);
        if (!got) {
            buf.clear();
            since = Steady::now();
            continue;
        }
        char c = *got;
        const auto u = static_cast<unsigned char>(c);
        if ((u < 31 && c != '\r') || u == 127) continue;
        c = upper(c);
        monitor_.show(c);
        buf.push_back(c);
        if (contains(buf, expected)) return true;
        if (!alternate.empty() && contains(buf, alternate)) return false;
        if (c == '\r') {
            buf.clear();
            // The wait limit runs from the last CR, not from the last character, so characters
            // trickling in do not extend it.
            since = Steady::now();
        }
    }
}

// Gathers batches, with a long pause after each for more to arrive, until nothing is waiting. On a
// silent line it returns "" at once, so callers must pace their own polling.
std::string Session::collect() {
    std::string buf;
    check_esc();
    while (true) {
        std::string text;
        try {
            if (!port_.wait(0)) break;
            text = port_.read_waiting();
        } catch (const Error&) {
            break;  // read again at the next run
        }
        for (char& c : text) {
            c = upper(c);
            const auto u = static_cast<unsigned char>(c);
            if ((u >= 32 && u != 127) || c == '\r' || c == '\v' || c == '\f') monitor_.show(c);
        }
        buf += text;
        // Only the newest characters are kept: of 300 the first 45 go.
        if (buf.size() > kCollectorKeep) buf.erase(0, buf.size() - kCollectorKeep);
        long_pause();
    }
    return buf;
}

// A line is the text before a CR, its case unchanged. An LF after the CR begins the next line, so
// callers search for markers rather than expect them at the start. Without a CR, 255 characters
// count as a line.
std::string Session::read_line() {
    std::string line;
    auto since = Steady::now();
    while (true) {
        // Once quotes arrive the service may take its time between lines.
        const std::optional<char> got = next_char(r_.slots.empty(), since);
        if (!got) continue;
        const char c = *got;
        monitor_.show(c);
        if (c == '\r') return line;
        line.push_back(c);
        if (line.size() >= kLineMax) return line;
    }
}

// A Hayes modem takes "+++" as the escape to command mode only with silence around it, hence the
// pauses on both sides and send_raw(), which adds no CR.
void Session::hang_up() {
    long_pause();
    send_raw("+++");
    long_pause();
    send("ATH");
}

Session::Dial Session::dial_once() {
    ++r_.attempts;
    // The counter goes up before this test, so calls 1 to 4 dial and the fifth only hangs up and
    // reports failure.
    if (r_.attempts == kMaxAttempts) {
        hang_up();
        ui_.centre("UNABLE to MAKE CONNECTION", 12);
        ui_.centre("Try again later", 14);
        ui_.status("<SPACEBAR> to Continue");
        ui_.key_wait();
        return Dial::kGaveUp;
    }
    ui_.clear_row(12);
    short_pause();
    // V1 and Q0 make the modem report its results in words, which the watch() below depends on.
    send("ATV1Q0E1D" + p_.phone);
    return watch("CONNECT", "CARRIER") ? Dial::kConnected : Dial::kNoCarrier;
}

// Answers each prompt after a short pause and returns false as soon as "CARRIER" arrives instead,
// after which run() hangs up and redials. Silence does not return false: it runs into the wait
// limit and ends the session.
bool Session::network_logon() {
    long_pause();
    send("");
    short_pause();
    send("");
    auto step = [&](std::string_view prompt, std::string_view reply) {
        if (!watch(prompt, "CARRIER")) return false;
        short_pause();
        send(reply);
        return true;
    };
    if (p_.telenet) {
        // The chain stops at the first step that fails. Each "@" must arrive anew, because every
        // watch() starts with an empty buffer.
        if (!step("=", "D1") || !step("@", "SET 2:0") || !step("@", p_.access.telenet_connect)) {
            return false;
        }
        long_pause();
    } else {
        if (!step("MAND:", "ID " + p_.access.autonet_account) ||
            !step("ASSWORD", p_.access.autonet_password)) {
            return false;
        }
    }
    // Common to both networks; the empty reply sends a bare CR.
    return step("CONNECTED", "") && step("USERNAME", p_.access.host_login) &&
           step("ASSWORD", p_.access.host_password);
}

bool Session::service_logon() {
    // No time limit while the host gets ready; <Esc> still ends the wait.
    while (!contains(collect(), "USERCODE PLEASE")) {
        try {
            port_.wait(p_.timing.poll_ms);
        } catch (const Error&) {
            sleep_ms(p_.timing.poll_ms);
        }
    }
    // From here the counter means refused logons. The fifth refusal returns false with the counter
    // at 5, which end_message() and usable() read as failure.
    r_.attempts = 0;
    while (true) {
        short_pause();
        send(p_.user_code + " " + p_.password + " " + p_.charge_code);
        while (true) {
            const std::string buf = collect();
            if (contains(buf, "INP")) return true;
            if (contains(buf, "USERCODE PLEASE")) break;
            // collect() returns at once when nothing has arrived; the pause keeps this loop from
            // spinning.
            short_pause();
        }
        ++r_.attempts;
        if (r_.attempts >= kMaxAttempts) return false;
    }
}

// Each request must be answered by a line with "INP" before the next one goes out. No quotes are
// stored yet, so these waits are under the wait limit.
void Session::requests() {
    for (const auto& request : p_.requests) {
        send_slowly(request);
        while (!contains(read_line(), "INP")) {
        }
    }
    send_slowly("BYE");
}

// Works line by line through three states. The first "PRI" or "ERR" is answered with "C"; within a
// block, quote lines are stored until the "&&&" line settles whether they stay. The error list has
// no way back to the blocks, and "END" finishes either. Five bad blocks in a row finish it too.
void Session::reception() {
    enum class State { kStart, kInBlock, kErrors };
    State state = State::kStart;
    float block_sum = 0;
    size_t block_start = 0;
    // Remembers where the block's slots begin, so that a failed check can remove just those.
    auto new_block = [&] {
        block_sum = 0;
        block_start = r_.slots.size();
        state = State::kInBlock;
    };
    while (true) {
        const std::string line = read_line();
        switch (state) {
            case State::kStart:
                if (contains(line, "ERR")) {
                    send_slowly("C");
                    state = State::kErrors;
                } else if (contains(line, "PRI")) {
                    send_slowly("C");
                    new_block();
                }
                break;
            case State::kInBlock: {
                if (contains(line, "END")) return;
                const size_t quote = line.find("???");
                const size_t check = line.find("&&&");
                if (quote != std::string::npos && line.size() > 16 &&
                    r_.quotes_received() < p_.capacity) {
                    std::string kept = line.substr(quote);
                    // Summed before the resize: cutting to 64 would lose fields, and padding would
                    // move the closing "%" away from the end, where quote_line_sum() looks for it.
                    block_sum += quote_line_sum(kept);
                    kept.resize(kSlotWidth, ' ');
                    r_.slots.push_back(std::move(kept));
                } else if (check != std::string::npos && line.size() >= 18) {
                    const std::string kept = line.substr(check);
                    const auto want = static_cast<float>(num::val(mid(kept, 3, 6)));
                    // A block sum of 12345 gives 123.45, floored to 123, and matches "&&&000123";
                    // "000250" after that adds 250 cents to the cost.
                    if (std::floor(block_sum / 100.0F) == want) {
                        // A good block clears the counter, so only failures in a row add up to the
                        // limit.
                        r_.attempts = 0;
                        r_.cost_cents += static_cast<float>(num::val(mid(kept, 9, 6)));
                        send_slowly("C");
                        new_block();
                    } else {
                        // With 20 slots accepted earlier and 7 from this block, 27 are cut back to
                        // 20, and the next block starts from the same place.
                        r_.slots.resize(block_start);
                        ++r_.attempts;
                        if (r_.attempts >= kMaxAttempts) return;
                        send_slowly("N");
                        new_block();
                    }
                } else if (contains(line, "ERR")) {
                    send_slowly("C");
                    state = State::kErrors;
                }
                break;
            }
            case State::kErrors: {
                const size_t quote = line.find("???");
                if (quote != std::string::npos &&
                    r_.errors.size() < static_cast<size_t>(kMaxErrors)) {
                    std::string entry = line.substr(quote + 3, 6);
                    r_.errors.push_back(std::move(entry));
                } else if (contains(line, "END")) {
                    return;
                }
                break;
            }
        }
    }
}

void Session::end_message() {
    // Here the counter stands for logon refusals or bad blocks; failed dialling does not come this
    // way, since run() returns first.
    if (r_.attempts > 4) {
        ui_.clear();
        ui_.blink();
        if (r_.logon_failed) {
            ui_.centre("UNABLE TO LOGON...CHECK PASSWORD", 10);
        } else if (r_.slots.empty()) {
            ui_.centre("UNABLE TO RETRIEVE QUOTES AT THIS TIME", 10);
        } else {
            ui_.centre("UNABLE TO CONTINUE DUE TO QUOTE ERRORS", 10);
        }
        ui_.reset_color();
        ui_.status("<SPACEBAR> to Continue");
        ui_.key_wait();
        return;
    }
    ui_.program_title_box();
    const bool full = r_.quotes_received() == p_.capacity;
    ui_.centre(std::string(full ? "MAXIMUM" : "ALL") + " QUOTES HAVE BEEN RECEIVED", 9);
}

// Runs after an abort as well. Held characters are printed before the status changes, and the port
// is closed last because the hang-up still goes through it.
void Session::sign_off() {
    monitor_.flush();
    ui_.status("SIGNING OFF");
    send("OFF");
    long_pause();
    send_raw("+++");
    long_pause();
    send("ATH");
    port_.close();
}

SessionResult Session::run() {
    ui_.clear();
    ui_.status("Monitor Call Until Update Received....<Esc> to ABORT!");
    ui_.centre("CALLING DIAL/DATA", 10);
    ui_.newline();
    ui_.newline();
    try {
        while (true) {
            const Dial d = dial_once();
            if (d == Dial::kGaveUp) {
                // dial_once() has already hung up, so sign_off() is skipped and its flush and
                // close are done here.
                r_.dial_failed = true;
                monitor_.flush();
                port_.close();
                return r_;
            }
            // A connection whose network dialogue fails uses up an attempt like a failed dial, as
            // the counter is cleared only in service_logon().
            if (d == Dial::kConnected && network_logon()) break;
            hang_up();
            ui_.centre("CONNECTION NOT MADE, TRYING AGAIN", 12);
            long_pause();
        }
        if (service_logon()) {
            requests();
            reception();
        } else {
            r_.logon_failed = true;
        }
        end_message();
    } catch (const Aborted&) {
        r_.aborted = true;
        ui_.clear();
        ui_.centre("SESSION ABORTED", 10);
    }
    sign_off();
    if (r_.usable()) {
        ui_.centre("PROCESSING DATA AND UPDATING FILES", 13);
        ui_.centre(" " + std::to_string(r_.quotes_received()) + "RECORDS", 18);
        ui_.working();
    }
    return r_;
}

}  // namespace

std::string SessionResult::slot(int k) const {
    if (k < 1 || k > quotes_received()) return {};
    const std::string& s = slots[static_cast<size_t>(k - 1)];
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Port "2" at "1200" gives "COM2:1200,E,7,1,RS,CS,DS,CD".
std::string port_parameters(std::string_view comm_port, std::string_view baud) {
    return "COM" + std::string(comm_port) + ":" + std::string(baud) + ",E,7,1,RS,CS,DS,CD";
}

std::string request_line(std::string_view symbol, std::string_view kind_letter,
                         std::string_view start_yymmdd, std::string_view end_yymmdd) {
    auto us_date = [](std::string_view d) {
        std::string s(d);
        // Filling up to six characters keeps the substr() calls below in range; "910102" becomes
        // "01/02/91".
        s.resize(6, '0');
        return s.substr(2, 2) + "/" + s.substr(4, 2) + "/" + s.substr(0, 2);
    };
    std::string sym(symbol.substr(0, 8));
    sym.resize(8, ' ');
    return "(" + sym + std::string(kind_letter) + ") " + us_date(start_yymmdd) + " " +
           us_date(end_yymmdd);
}

// If "000120000045%" follows the first 19 characters, the fields give 120 + 45 = 165 and the "%"
// stops the loop. A "%" at the front of a field counts as the end only when at most six characters
// are left. Lines of 19 characters or fewer add 0.
float quote_line_sum(std::string_view kept) {
    float sum = 0;
    if (kept.size() <= 19) return sum;
    std::string_view rest = kept.substr(19);
    while (!rest.empty()) {
        if (rest.size() <= 6 && rest.front() == '%') break;
        sum += static_cast<float>(num::val(rest.substr(0, 6)));
        rest.remove_prefix(std::min<size_t>(6, rest.size()));
    }
    return sum;
}

SessionResult run_session(ui::Ui& ui, const SessionParams& params, const PortOpener& open) {
    const platform::PortFormat format =
        platform::parse_port_format(port_parameters(params.comm_port, params.baud));
    // Opened before the Session exists, so a failure raises before anything is drawn or dialled;
    // declared first, the port is also destroyed after the Session that refers to it.
    std::unique_ptr<platform::SerialPort> port = open(format);
    Session session(ui, params, *port);
    return session.run();
}

}  // namespace zq::downloader::session
