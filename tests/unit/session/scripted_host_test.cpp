// The session against a far end that answers each line it gets with a fixed text, in
// order: replies the simulator never makes (odd lengths, words run together).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "session_rig.h"

namespace zq::testing {
namespace {

struct Rule {
    std::string line;  // a part of the line the session sends
    std::string reply;
};

// Answers rule i when a line containing its text comes after rule i - 1 was answered;
// other lines get nothing.
SessionRun run_scripted(SessionScreen& s, const sess::SessionParams& params,
                        std::vector<Rule> rules) {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) throw std::runtime_error("socketpair");
    std::thread far_end([&, fd = sv[1]] {
        size_t next = 0;
        std::string line;
        char c;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 5000) > 0 && ::read(fd, &c, 1) == 1) {
            if (c != '\r') {
                line.push_back(c);
                continue;
            }
            if (next < rules.size() && line.find(rules[next].line) != std::string::npos) {
                const std::string& r = rules[next++].reply;
                if (::write(fd, r.data(), r.size()) < 0) break;
            }
            line.clear();
        }
        ::close(fd);
    });
    // A wrong turn would wait for ever where the session has no time limit: give up.
    s.keys.esc_after_ms(4000);
    SessionRun run;
    run.result = sess::run_session(s.ui, params, [&](const platform::PortFormat&) {
        return std::make_unique<platform::SerialPort>(sv[0], 7);
    });
    far_end.join();
    return run;
}

// Dial, Telenet and the host up to the codes.
std::vector<Rule> logon(std::string codes_reply) {
    return {{"ATV1Q0E1D5551234", "\r\nCONNECT\r\n"},
            {"", "TERMINAL="},
            {"D1", "@"},
            {"SET 2:0", "@"},
            {"C 3125551", "CONNECTED\r\n"},
            {"", "USERNAME:"},
            {"DJN.QUO.001", "PASSWORD:"},
            {"QWERTY", "USERCODE PLEASE\r\n"},
            {"U1234 Secret9 CH77", std::move(codes_reply)}};
}

std::vector<Rule> with_reception(std::vector<std::string> block) {
    std::vector<Rule> rules = logon("INP\r");
    rules.push_back({"(IBM", "INP\r"});
    rules.push_back({"BYE", "PRICES\r"});
    std::string text;
    for (const auto& l : block) text += l + "\r";
    rules.push_back({"C", text});
    rules.push_back({"C", "END\r"});
    return rules;
}

TEST(ScriptedHost, AReplyWithBothInpAndUsercodeIsALogOn) {
    SessionScreen s;
    auto rules = logon("USERCODE PLEASE...INP\r\n");
    rules.push_back({"(IBM", "INP\r"});
    rules.push_back({"BYE", "PRI\r"});
    rules.push_back({"C", "END\r"});
    const SessionRun run = run_scripted(s, session_params({"IBM"}), rules);
    EXPECT_FALSE(run.result.logon_failed);
    EXPECT_EQ(run.result.attempts, 0);
    EXPECT_TRUE(run.result.usable()) << s.screen();
}

TEST(ScriptedHost, QuoteAndChecksumLinesByTheirLength) {
    const std::string q16 = "???" + std::string(13, 'X');     // 16 in all
    const std::string q17 = "???" + std::string(14, 'X');     // 17
    const std::string lf16 = "\n???" + std::string(12, 'X');  // 16 with its line feed
    const std::string lf17 = "\n???" + std::string(13, 'X');  // 17 with its line feed
    const std::string c17 = "&&&000000000007%%";              // 17: not a checksum
    const std::string c18 = "&&&000000000007%%%";             // 18
    struct Case {
        std::vector<std::string> block;
        int quotes;
        float cost;
    };
    const Case cases[] = {
        {{q16, q17, c18}, 1, 7},
        {{lf16, lf17, c18}, 1, 7},
        {{q17, q17, c17, c18}, 2, 7},
        {{q17, std::string(15, 'X') + "&&&"}, 1, 0},  // a checksum line ending at "&&&"
        {{"  ??? IBM     D870105000150000250%", "&&&000004000003%%%"}, 1, 3},
    };
    for (const auto& c : cases) {
        SessionScreen s;
        const SessionRun run = run_scripted(s, session_params({"IBM"}), with_reception(c.block));
        EXPECT_EQ(run.result.quotes_received(), c.quotes) << c.block.front();
        EXPECT_FLOAT_EQ(run.result.cost_cents, c.cost) << c.block.front();
        EXPECT_TRUE(run.result.usable()) << s.screen();
    }
    // The kept text starts at "???".
    SessionScreen s;
    const SessionRun run =
        run_scripted(s, session_params({"IBM"}),
                     with_reception({"  ??? IBM     D870105000150000250%", "&&&000004000003%%%"}));
    EXPECT_EQ(run.result.slot(1), "??? IBM     D870105000150000250%");
}

TEST(ScriptedHost, AnErrorListInsideABlockEndsTheSession) {
    SessionScreen s;
    auto rules = with_reception(
        {"??? IBM     D870105000150000250%", "ERRORS", "???ABCDEFGH", "??? XY", "END"});
    const SessionRun run = run_scripted(s, session_params({"IBM"}), rules);
    EXPECT_EQ(run.result.errors, (std::vector<std::string>{"ABCDEF", " XY"}));
    EXPECT_EQ(run.result.quotes_received(), 1);
    EXPECT_EQ(run.result.attempts, 0);
}

}  // namespace
}  // namespace zq::testing
