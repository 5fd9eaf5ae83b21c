/*
 * Holds one quote session for an update. The user's settings, the access values and the plan are
 * copied into the session's parameters, the session runs over a serial port, and its result is
 * turned into the outcome the update reads. Without access values a message is shown and an
 * aborted outcome returned before any port is opened.
 */
#include "downloader/update/session_link.h"

#include <memory>

#include "downloader/session/session.h"
#include "platform/serial/serial_port.h"

namespace zq::downloader::update {

namespace {

session::SessionParams session_params(const DialState& state, const SessionPlan& plan) {
    const DialSettings& s = state.settings;
    session::SessionParams p;
    p.wait_limit_s = s.wait_limit_s();
    p.phone = s[kPhoneItem];
    p.user_code = s[kUserCodeItem];
    p.charge_code = s[kChargeCodeItem];
    p.password = s[kPasswordItem];
    p.comm_port = s[kCommPortItem];
    p.baud = s[kBaudItem];
    p.telenet = s.telenet();
    // quote_session has already returned when the access values are absent; the test keeps this
    // function from reading an empty optional.
    if (state.access) {
        p.access = {state.access->telenet_connect, state.access->autonet_account,
                    state.access->autonet_password, state.access->host_login,
                    state.access->host_password};
    }
    p.requests = plan.requests;
    p.capacity = plan.capacity;
    return p;
}

SessionOutcome outcome_of(const session::SessionResult& r) {
    SessionOutcome o;
    // Slots are numbered from 1, so slot k becomes quotes[k - 1].
    for (int k = 1; k <= r.quotes_received(); ++k) o.quotes.push_back(r.slot(k));
    o.errors = r.errors;
    o.cost_cents = r.cost_cents;
    o.attempts = r.attempts;
    // Four dials without a connection bring nothing to update.
    o.aborted = r.aborted || r.dial_failed;
    return o;
}

}  // namespace

SessionOutcome quote_session(Downloader& downloader, const SessionPlan& plan) {
    const DialState& state = downloader.state();
    if (!state.access) {
        // The network and host log-on needs the installation's own values: without them
        // the call could only fail at the host.
        ui::Ui& ui = downloader.ui();
        ui.program_title_box();
        ui.beep();
        ui.centre("UNABLE TO CALL--NETWORK ACCESS VALUES NOT INSTALLED", 12);
        ui.centre(std::string("(File ") + std::string(kAccessFile) + ")", 14);
        ui.status("<SPACEBAR> to Continue");
        ui.key_wait();
        SessionOutcome none;
        none.aborted = true;
        return none;
    }
    const std::filesystem::path program_dir = downloader.dos().program_dir();
    // The port is opened through this callback, in the format the session passes to it. The
    // callback refers to program_dir, which stays alive until run_session returns.
    const session::SessionResult result = session::run_session(
        downloader.ui(), session_params(state, plan), [&](const platform::PortFormat& format) {
            return std::make_unique<platform::SerialPort>(
                platform::SerialPort::open(format, program_dir));
        });
    return outcome_of(result);
}

}  // namespace zq::downloader::update
