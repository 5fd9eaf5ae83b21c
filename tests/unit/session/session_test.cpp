/*
 * Plays whole download sessions against the simulated service and checks both ends: the result and
 * screen on the session's side, and the events, dials and transmissions noted by the service. A
 * test usually wraps quotes and faults with service(), takes matching parameters from
 * session_params(), changes the one setting it is about and hands both to run_against(), which
 * returns when the far end has finished. Tests of silence and of <Esc> also measure the elapsed
 * time. The last two tests need no service: one expects a refusal before the port is opened, the
 * other checks text and sum functions directly.
 */
#include "downloader/session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/error.h"
#include "session_rig.h"
#include "test_support.h"

namespace zq::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The whole event text must match, so "OFF" is not satisfied by a longer event that contains it.
// Use count_events() when only the beginning is known.
bool has_event(const SessionRun& run, std::string_view e) {
    return std::find(run.events.begin(), run.events.end(), e) != run.events.end();
}

long count_events(const SessionRun& run, std::string_view prefix) {
    return std::count_if(run.events.begin(), run.events.end(),
                         [&](const std::string& e) { return e.starts_with(prefix); });
}

// The expected codes are filled in for every test, so a logon is refused only when the faults or
// the parameters ask for it.
sim::Config service(std::vector<sim::Quote> q, sim::Faults faults = {}) {
    sim::Config c;
    c.quotes = std::move(q);
    c.expected = expected_codes();
    c.faults = std::move(faults);
    return c;
}

// 14 IBM quotes and then 11 GM quotes, 25 in all. In blocks of 10 that makes three blocks of 10,
// 10 and 5 lines, and the first GM quote is number 15.
std::vector<sim::Quote> two_tickers() {
    std::vector<sim::Quote> q = quotes("IBM", 14, 120);
    for (const auto& x : quotes("GM", 11, 38)) q.push_back(x);
    return q;
}

// The kept quote lines are the service's lines, padded to a slot, in request order.
TEST(Session, CleanSessionOverEitherNetworkFillsTheStore) {
    for (bool telenet : {true, false}) {
        SCOPED_TRACE(telenet ? "Telenet" : "AutoNet");
        // Each network gets a new screen, so rows left by the first session cannot satisfy the
        // checks on the second.
        SessionScreen s;
        sim::Config c = service(two_tickers());
        c.network = telenet ? sim::Network::kTelenet : sim::Network::kAutoNet;
        auto params = session_params({"IBM", "GM"});
        params.telenet = telenet;
        const SessionRun run = run_against(s, params, c);
        const auto& r = run.result;

        EXPECT_FALSE(r.aborted);
        EXPECT_TRUE(r.usable());
        EXPECT_EQ(r.attempts, 0);
        // An ASSERT, because the checks below read slots up to 25 and make no sense if fewer
        // arrived.
        ASSERT_EQ(r.quotes_received(), 25);
        EXPECT_EQ(r.slot(1), sim::quote_line(quote("IBM", 870102, 120), 'D'));
        EXPECT_EQ(r.slot(15), sim::quote_line(quote("GM", 870102, 38), 'D'));
        // slots counts from 0 while slot() counts from 1, so this is the stored form of slot(1).
        EXPECT_EQ(r.slots[0].size(), 64u);
        // In a quote line the symbol starts at column 4, the period letter is at 12 and the date
        // at 13. Slot 25 is the eleventh GM quote, and 870102 + 10 gives 870112.
        EXPECT_EQ(r.slot(25).substr(4, 7), "GM     ");
        EXPECT_EQ(r.slot(25).substr(13, 6), "870112");
        EXPECT_TRUE(r.errors.empty());
        EXPECT_FLOAT_EQ(r.cost_cents, 125);  // 25 lines at 5 cents, in 3 blocks
        EXPECT_EQ(run.transmissions, 3);
        EXPECT_EQ(run.dials, 1);
        EXPECT_TRUE(run.signed_off);
        EXPECT_TRUE(has_event(run, "request IBM: 14 quotes"));
        EXPECT_TRUE(has_event(run, "request GM: 11 quotes"));
        EXPECT_TRUE(has_event(run, "OFF"));
        EXPECT_TRUE(has_event(run, "hang-up"));

        EXPECT_EQ(s.row(9), std::string(25, ' ') + "ALL QUOTES HAVE BEEN RECEIVED") << s.screen();
        EXPECT_EQ(s.row(13), std::string(23, ' ') + "PROCESSING DATA AND UPDATING FILES");
        EXPECT_EQ(s.row(18), std::string(35, ' ') + " 25RECORDS");
    }
}

// Reaching the capacity exactly is a success with a message of its own: all 10 quotes are held and
// usable, but the screen does not speak of all quotes.
TEST(Session, FillingTheStoreExactlySaysMaximum) {
    SessionScreen s;
    auto params = session_params({"IBM"});
    params.capacity = 10;
    const SessionRun run = run_against(s, params, service(quotes("IBM", 10)));
    EXPECT_EQ(run.result.quotes_received(), 10);
    EXPECT_TRUE(run.result.usable());
    EXPECT_TRUE(s.shows("MAXIMUM QUOTES HAVE BEEN RECEIVED")) << s.screen();
}

TEST(Session, DialsAgainAfterNoCarrierUpToFourTimes) {
    struct Case {
        int no_carrier;
        bool connected;
        int dials;
    };
    // Three failures still leave the fourth dial to succeed. With 4 or 9 failures the session
    // stops after the same four dials, so the larger number changes nothing.
    for (const Case c :
         {Case{1, true, 2}, Case{3, true, 4}, Case{4, false, 4}, Case{9, false, 4}}) {
        SCOPED_TRACE(c.no_carrier);
        SessionScreen s;
        s.keys.script.text(" ");
        const SessionRun run = run_against(s, session_params({"IBM"}),
                                           service(quotes("IBM", 3), {.no_carrier = c.no_carrier}));
        EXPECT_EQ(run.dials, c.dials);
        // One after each no-carrier report, one at the end (sign-off or giving up).
        EXPECT_EQ(count_events(run, "hang-up"), c.connected ? c.no_carrier + 1 : 5);
        EXPECT_EQ(run.result.dial_failed, !c.connected);
        EXPECT_EQ(run.result.usable(), c.connected);
        EXPECT_EQ(run.result.quotes_received(), c.connected ? 3 : 0);
        if (!c.connected) {
            // The counter ends at 5 although only four dials were made, so it must not be read as
            // the number of dials.
            EXPECT_EQ(run.result.attempts, 5);
            EXPECT_TRUE(s.shows("UNABLE to MAKE CONNECTION")) << s.screen();
            EXPECT_TRUE(s.shows("Try again later"));
            // No connection was ever made, so there is nothing to sign off from. A refused logon
            // differs: there the session does sign off.
            EXPECT_FALSE(run.signed_off);
        }
    }
}

// Both sessions share one screen and ui, so a dial count that outlived a session would show here.
// The second run needs all four dials, three without carrier and one that connects.
TEST(Session, ASecondSessionGetsItsOwnFourDials) {
    SessionScreen s;
    s.keys.script.text(" ");
    auto first =
        run_against(s, session_params({"IBM"}), service(quotes("IBM", 3), {.no_carrier = 99}));
    EXPECT_TRUE(first.result.dial_failed);
    auto second =
        run_against(s, session_params({"IBM"}), service(quotes("IBM", 3), {.no_carrier = 3}));
    EXPECT_TRUE(second.result.usable());
    EXPECT_EQ(second.dials, 4);
}

TEST(Session, BadChecksumBlocksAreAskedForAgain) {
    struct Case {
        int bad;
        int quotes;  // received at the end
        bool usable;
        const char* message;
    };
    // 25 quotes in blocks of 10: the first transmissions carry wrong checks.
    const Case cases[] = {
        {1, 25, true, "ALL QUOTES HAVE BEEN RECEIVED"},
        {4, 25, true, "ALL QUOTES HAVE BEEN RECEIVED"},
        {5, 0, false, "UNABLE TO RETRIEVE QUOTES AT THIS TIME"},
    };
    // Four bad transmissions can be made good and the fifth ends the session. After a recovery the
    // attempts are back at 0, so the count covers failures in a row and not the whole session.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad);
        SessionScreen s;
        s.keys.script.text(" ");
        const SessionRun run = run_against(s, session_params({"IBM", "GM"}),
                                           service(two_tickers(), {.bad_checksums = c.bad}));
        EXPECT_EQ(run.result.quotes_received(), c.quotes);
        EXPECT_EQ(run.result.usable(), c.usable);
        EXPECT_EQ(run.result.attempts, c.usable ? 0 : 5);
        // The fifth bad block is not asked for again, so 5 bad ones give 4 repeat requests.
        EXPECT_EQ(count_events(run, "block asked for again"), std::min(c.bad, 4));
        EXPECT_TRUE(s.shows(c.message)) << s.screen();
        // Repeated blocks are not charged twice: 25 lines at 5 cents stay 125 however many
        // transmissions were bad.
        EXPECT_FLOAT_EQ(run.result.cost_cents, c.usable ? 125 : 0);
    }
}

TEST(Session, FiveBadChecksAfterGoodBlocksDropEverything) {
    SessionScreen s;
    s.keys.script.text(" ");
    sim::Config c = service(two_tickers());
    c.block_lines = 10;
    auto params = session_params({"IBM", "GM"});
    params.capacity = 15;  // the second block cannot be kept whole, so its check fails
    // The first block fills 10 of the 15 places. The second has room for only 5 of its 10 lines,
    // so its sum is wrong each time it is sent, without any fault in the service.
    const SessionRun run = run_against(s, params, c);
    EXPECT_EQ(run.result.quotes_received(), 10);
    // The 10 good quotes are still counted, yet the result is not usable. Callers have to ask
    // usable() and not judge by the number received.
    EXPECT_FALSE(run.result.usable());
    EXPECT_EQ(run.result.attempts, 5);
    // This message belongs to a failure after some quotes were held; with none held the screen
    // says that quotes cannot be retrieved.
    EXPECT_TRUE(s.shows("UNABLE TO CONTINUE DUE TO QUOTE ERRORS")) << s.screen();
}

TEST(Session, ErrorListIsKept) {
    // A symbol the service does not know and one it reports in error.
    {
        SessionScreen s;
        const SessionRun run = run_against(s, session_params({"IBM", "XYZQ", "GM"}),
                                           service(two_tickers(), {.error_symbols = {"GM"}}));
        EXPECT_EQ(run.result.quotes_received(), 14);
        // Entries are symbols padded to six characters, in the order of the requests. IBM's 14
        // quotes stay usable next to them.
        EXPECT_EQ(run.result.errors, (std::vector<std::string>{"XYZQ  ", "GM    "}));
        EXPECT_TRUE(run.result.usable());
    }
    // Only errors: the list comes before any prices; the session still ends well.
    {
        SessionScreen s;
        const SessionRun run =
            run_against(s, session_params({"AAA", "BBB"}), service(two_tickers()));
        EXPECT_EQ(run.result.quotes_received(), 0);
        EXPECT_EQ(run.result.errors, (std::vector<std::string>{"AAA   ", "BBB   "}));
        // Having no quotes is not a failure in itself: a session that brings only errors ends as a
        // complete one.
        EXPECT_TRUE(run.result.usable());
        EXPECT_TRUE(s.shows("ALL QUOTES HAVE BEEN RECEIVED")) << s.screen();
        EXPECT_TRUE(s.shows(" 0RECORDS"));
    }
    // At most 62 entries.
    {
        SessionScreen s;
        std::vector<std::string> tickers;
        for (int i = 0; i < 70; ++i) tickers.push_back("Z" + std::to_string(100 + i));
        const SessionRun run = run_against(s, session_params(tickers), service(two_tickers()));
        // 70 unknown symbols, Z100 to Z169, are requested. The first 62 are kept, up to Z161, and
        // the last eight are left out. The ASSERT guards front() and back(), which are undefined
        // on an empty list.
        ASSERT_EQ(run.result.errors.size(), 62u);
        EXPECT_EQ(run.result.errors.front(), "Z100  ");
        EXPECT_EQ(run.result.errors.back(), "Z161  ");
    }
}

TEST(Session, RefusedCodesAreSentFiveTimes) {
    struct Case {
        int bad;
        bool logged_on;
    };
    // Up to four refusals can be followed by a successful logon. With -1 the service goes on
    // refusing, and the session gives up at the fifth refusal.
    for (const Case c : {Case{2, true}, Case{4, true}, Case{-1, false}}) {
        SCOPED_TRACE(c.bad);
        SessionScreen s;
        s.keys.script.text(" ");
        const SessionRun run = run_against(s, session_params({"IBM"}),
                                           service(quotes("IBM", 3), {.bad_logons = c.bad}));
        EXPECT_EQ(count_events(run, "codes refused"), c.logged_on ? c.bad : 5);
        EXPECT_EQ(run.result.logon_failed, !c.logged_on);
        EXPECT_EQ(run.result.usable(), c.logged_on);
        EXPECT_EQ(run.result.quotes_received(), c.logged_on ? 3 : 0);
        if (!c.logged_on) {
            EXPECT_EQ(run.result.attempts, 5);
            EXPECT_TRUE(s.shows("UNABLE TO LOGON...CHECK PASSWORD")) << s.screen();
            // The line is connected even though the codes were refused, so the session still has
            // to sign off from the service.
            EXPECT_TRUE(run.signed_off);
        }
    }
}

TEST(Session, SilenceRunsIntoTheWaitLimit) {
    const sim::Silence stages[] = {sim::Silence::kModem, sim::Silence::kNetwork,
                                   sim::Silence::kHost, sim::Silence::kRequests,
                                   sim::Silence::kReception};
    // One run for each stage at which the far end can fall silent, from the modem to the reception
    // of quotes. Every one must end in the same way.
    for (auto stage : stages) {
        SCOPED_TRACE(static_cast<int>(stage));
        SessionScreen s;
        auto params = session_params({"IBM"});
        params.wait_limit_s = 0.2;
        auto t0 = Clock::now();
        const SessionRun run =
            run_against(s, params, service(quotes("IBM", 3), {.silent_at = stage}));
        // Only a lower bound: it proves that the session waited out its 0.2 seconds. An upper
        // bound here would depend on the load of the machine.
        EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(200));
        EXPECT_TRUE(run.result.aborted);
        EXPECT_FALSE(run.result.usable());
        EXPECT_EQ(s.row(10), std::string(32, ' ') + "SESSION ABORTED") << s.screen();
        EXPECT_TRUE(s.row(25).find("SIGNING OFF") != std::string::npos);
    }
}

TEST(Session, OnlyANoCarrierReportLeadsToAnotherDial) {
    // A busy line is no carrier report: the dial waits for the wait limit.
    SessionScreen s;
    auto params = session_params({"IBM"});
    params.wait_limit_s = 0.2;
    const SessionRun run = run_against(s, params, service(quotes("IBM", 3), {.busy = 1}));
    // A second dial would show up as 2 here. The session ends through its wait limit instead, as
    // an aborted one.
    EXPECT_EQ(run.dials, 1);
    EXPECT_TRUE(run.result.aborted);
}

TEST(Session, WaitLimitZeroAbortsAtTheFirstUnansweredWait) {
    SessionScreen s;
    auto params = session_params({"IBM"});
    // Zero is a real limit that has already passed, not a way of switching the limit off.
    params.wait_limit_s = 0;
    auto t0 = Clock::now();
    const SessionRun run =
        run_against(s, params, service(quotes("IBM", 3), {.silent_at = sim::Silence::kNetwork}));
    EXPECT_TRUE(run.result.aborted);
    EXPECT_EQ(run.dials, 1);
    // No waiting for a limit: only the sign-off's own pauses.
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1000));
}

TEST(Session, EscAbortsAndSignsOff) {
    // Pressed before anything came back.
    {
        SessionScreen s;
        // The <Esc> is waiting before the session starts, so its first look at the keys finds it.
        s.keys.script.ahead(platform::PcKey::ch(27));
        const SessionRun run = run_against(s, session_params({"IBM"}), service(quotes("IBM", 3)));
        EXPECT_TRUE(run.result.aborted);
        EXPECT_TRUE(s.shows("SESSION ABORTED"));
    }
    // After the first quotes there is no time limit, but <Esc> still ends the wait.
    {
        SessionScreen s;
        auto params = session_params({"IBM"});
        // Shorter than the 600 ms until <Esc>. If this limit still applied after the first block,
        // the session would end at about 0.1 seconds and fail the check on elapsed time.
        params.wait_limit_s = 0.1;
        sim::Config c = service(quotes("IBM", 12));
        c.block_lines = 5;
        // The service sends one block of 5 of the 12 quotes and then falls silent, which leaves
        // the session waiting with quotes already held.
        c.faults.silent_after_blocks = 1;
        s.keys.esc_after_ms(600);
        auto t0 = Clock::now();
        const SessionRun run = run_against(s, params, c);
        // A little less than 600, because the <Esc> deadline is set before t0 is taken.
        EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(500));
        EXPECT_TRUE(run.result.aborted);
        EXPECT_EQ(run.result.quotes_received(), 5);
        // An abort makes the result unusable even with five good quotes in the store.
        EXPECT_FALSE(run.result.usable());
    }
}

TEST(Session, AWrongPortSettingIsRefusedBeforeOpening) {
    SessionScreen s;
    // A port number out of range, and texts that still offer a choice where one value is needed.
    // All of them must raise the same error.
    for (auto [port, baud] : {std::pair{"3", "1200"}, std::pair{"1", "300 OR 1200"},
                              std::pair{"COMM PORT (1 OR 2)", "1200"}}) {
        auto params = session_params({"IBM"});
        params.comm_port = port;
        params.baud = baud;
        bool opened = false;
        EXPECT_EQ(error_code_of([&] {
                      sess::run_session(s.ui, params, [&](const platform::PortFormat&) {
                          // Reaching this callback would mean that the settings were checked too
                          // late, so it only records the call and returns no port.
                          opened = true;
                          return std::unique_ptr<platform::SerialPort>();
                      });
                  }),
                  err::kBadFileName);
        EXPECT_FALSE(opened);
    }
}

TEST(Session, RequestLinesAndLineSums) {
    // The symbol is padded to eight characters and the period letter follows directly. Dates turn
    // from year, month, day into month/day/year.
    EXPECT_EQ(sess::request_line("IBM", "D", "870105", "870109"), "(IBM     D) 01/05/87 01/09/87");
    EXPECT_EQ(sess::request_line("SB8703", "W", "870105", "870105"),
              "(SB8703  W) 01/05/87 01/05/87");
    // A longer symbol is cut to eight characters, so TOOLONGSYM becomes TOOLONGS before the M. The
    // order of the two dates is not checked.
    EXPECT_EQ(sess::request_line("TOOLONGSYM", "M", "991231", "000105"),
              "(TOOLONGSM) 12/31/99 01/05/00");
    EXPECT_EQ(sess::port_parameters("1", "1200"), "COM1:1200,E,7,1,RS,CS,DS,CD");

    struct Case {
        const char* kept;
        float sum;
    };
    const Case cases[] = {
        {"??? IBM     D870105001204001300001100001210212345000000%",
         1204 + 1300 + 1100 + 1210 + 212345},
        {"??? IBM     D870105000100%", 100},
        {"??? IBM     D870105000100000002", 102},   // no "%": the rest is a field too
        {"??? IBM     D870105000100%%%%%%%", 100},  // a "%" longer rest is read as 0
        {"??? IBM     D870105", 0},
        {"??? IBM", 0},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(sess::quote_line_sum(c.kept), c.sum) << c.kept;
}

}  // namespace
}  // namespace zq::testing
