// A session against the simulated service: the downloader's end of a socketpair is its
// serial port, the other end is served by the simulator on a thread of its own.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "downloader/session/session.h"
#include "quotesim.h"
#include "serve.h"
#include "ui_fixture.h"

namespace zq::testing {

namespace sess = zq::downloader::session;
namespace sim = zq::quotesim;

// Scripted keys, and an <Esc> that is pressed a while after the session started.
class SessionKeys : public platform::KeySource {
  public:
    // Answers reads whenever the timed <Esc> is not due. Tests queue their keys here before the
    // session starts.
    platform::ScriptedKeys script;
    // The time counts from this call, not from the start of the session, so call it just before
    // the run. A second call replaces the earlier deadline and arms the key again.
    void esc_after_ms(int ms) {
        esc_at_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        armed_ = true;
    }
    std::optional<platform::PcKey> read(int timeout_ms) override {
        // A due <Esc> goes ahead of any scripted keys. It is noticed only when the session reads a
        // key, and disarming it first makes each arming deliver one <Esc>.
        if (armed_ && std::chrono::steady_clock::now() >= esc_at_) {
            armed_ = false;
            return platform::PcKey::ch(platform::keych::kEsc);
        }
        return script.read(timeout_ms);
    }

  private:
    bool armed_ = false;
    std::chrono::steady_clock::time_point esc_at_;
};

// Members are built in the order they are declared: the console needs the keys, and the ui needs
// the console and the clock. Keep that order when adding a member.
struct SessionScreen {
    SessionKeys keys;
    TestClock clock{kTestNow};
    platform::Console console{keys, nullptr};
    ui::Ui ui{console, clock};

    std::string row(int r) const {
        std::string s = console.mem().row_text(r);
        // On a blank row the search finds nothing and returns npos; adding 1 wraps to 0, so the
        // whole row is erased and the result is empty.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    std::string screen() const {
        std::string s;
        // Each row ends in a newline, so shows() cannot find a text that runs over from one row to
        // the next.
        for (int r = 1; r <= platform::kRows; ++r) s += row(r) + "\n";
        return s;
    }
    bool shows(std::string_view text) const { return screen().find(text) != std::string::npos; }
};

// Everything but the symbol and date follows from the close: 120 gives open 119, high 121.25 and
// low 118.5. Equal arguments give equal quotes, so a test can build the expected line again
// instead of storing it.
inline sim::Quote quote(std::string symbol, int date, float close) {
    sim::Quote q;
    q.symbol = std::move(symbol);
    q.date = date;
    q.open = close - 1;
    q.high = close + 1.25F;
    q.low = close - 1.5F;
    q.close = close;
    q.volume = 1234500;
    q.factor = -5;
    return q;
}

// `n` daily quotes of `symbol` from 2 January 1987 on.
inline std::vector<sim::Quote> quotes(const std::string& symbol, int n, float first = 40) {
    std::vector<sim::Quote> out;
    // The date is plain integer addition with no calendar behind it: 14 quotes run from 870102 to
    // 870115, and more than 30 would run past 31 January.
    for (int i = 0; i < n; ++i) out.push_back(quote(symbol, 870102 + i, first + 0.125F * i));
    return out;
}

// The same texts stand in session_params(). Change both together, or the session sends codes the
// service was not told to expect.
inline sim::Expected expected_codes() {
    return {.user_code = "U1234",
            .password = "Secret9",
            .charge_code = "CH77",
            .telenet_connect = "C 3125551,ABCDE,FGHIJK",
            .autonet_account = "12345,6",
            .autonet_password = "XYZ",
            .host_login = "DJN.QUO.001",
            .host_password = "QWERTY"};
}

inline sess::SessionParams session_params(std::vector<std::string> tickers) {
    sess::SessionParams p;
    p.wait_limit_s = 2;
    p.phone = "5551234";
    p.user_code = "U1234";
    p.password = "Secret9";
    p.charge_code = "CH77";
    p.comm_port = "1";
    p.baud = "1200";
    p.telenet = true;
    p.access = {.telenet_connect = "C 3125551,ABCDE,FGHIJK",
                .autonet_account = "12345,6",
                .autonet_password = "XYZ",
                .host_login = "DJN.QUO.001",
                .host_password = "QWERTY"};
    // One daily request for each ticker, in the order given. Quotes meant to be delivered need
    // dates between 870101 and 870331.
    for (const auto& t : tickers) {
        p.requests.push_back(sess::request_line(t, "D", "870101", "870331"));
    }
    p.timing = {.short_pause_ms = 1, .long_pause_ms = 15, .char_gap_us = 0, .poll_ms = 5};
    return p;
}

// Runs one session; the simulator's record is read once its thread has ended.
struct SessionRun {
    sess::SessionResult result;
    std::vector<std::string> events;
    int dials = 0;
    int transmissions = 0;
    bool signed_off = false;
    // Set once the session has asked for its port. It tells run_against() whether the near socket
    // still has to be closed there.
    bool opened = false;
};

inline SessionRun run_against(SessionScreen& rig, const sess::SessionParams& params,
                              sim::Config config) {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) throw std::runtime_error("socketpair");
    SessionRun run;
    // The service and the stop flag are used by the thread through references, so they are
    // declared before it and must live until it is joined.
    sim::QuoteService service(std::move(config));
    std::atomic<bool> stop{false};
    std::thread far_end([&] {
        sim::serve(sv[1], service, stop);
        ::close(sv[1]);
    });
    try {
        run.result = sess::run_session(rig.ui, params, [&](const platform::PortFormat& format) {
            run.opened = true;
            EXPECT_EQ(format.port, 1);
            // From here the port object has charge of the near socket. The far one is closed by
            // the simulator's thread.
            return std::make_unique<platform::SerialPort>(sv[0], format.data_bits);
        });
    } catch (...) {
        // After an exception the far end may still be waiting for input, so it is told to stop.
        // The join has to come before the rethrow, because destroying a thread that is still
        // joinable ends the program.
        stop = true;
        far_end.join();
        if (!run.opened) ::close(sv[0]);
        throw;
    }
    far_end.join();  // the session closed its end
    run.events = service.events();
    run.dials = service.dials();
    run.transmissions = service.block_transmissions();
    run.signed_off = service.signed_off();
    return run;
}

}  // namespace zq::testing
