// The real zqquotesim on a pseudo-terminal, reached the way the downloader reaches its
// modem: COM1 mapped by the installation's SERIAL file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "session_rig.h"
#include "test_support.h"

// POSIX leaves this declaration to the program; it is passed to posix_spawn so that the simulator
// inherits the test's environment.
extern char** environ;

namespace zq::testing {
namespace {

// Runs the simulator with `args`; its standard output is read from out().
class SimProcess {
  public:
    explicit SimProcess(std::vector<std::string> args) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the write end of the pipe. The parent closes its own
        // copy after the spawn; otherwise line() would see no end of file when the simulator
        // exits.
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        args.insert(args.begin(), std::string(ZQ_BIN_DIR) + "/zqquotesim");
        // The pointers are taken only after the program path has been inserted, since inserting
        // moves the strings. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~SimProcess() {
        // The guard matters: kill with -1 would signal every process the user may signal. pid_ is
        // -1 after a failed spawn and after wait_exit.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        ::close(out_);
    }
    // Standard output up to the first line end (within 5 s), or all of it at exit.
    std::string line() {
        std::string s;
        pollfd p{out_, POLLIN, 0};
        // Reading byte by byte leaves whatever follows the line end in the pipe for the next call.
        // The poll limit starts afresh with each byte.
        char c;
        while (::poll(&p, 1, 5000) > 0 && ::read(out_, &c, 1) == 1 && c != '\n') s += c;
        return s;
    }
    // Has no time limit, so it suits only runs that end by themselves.
    int wait_exit() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The system may give a reaped process number to another process, so the destructor must
        // not signal it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

TEST(QuoteSimProgram, ServesASessionOverAPty) {
    TempDir dir{"zq-quotesim"};
    dir.file("quotes.csv",
             "IBM,870102,120,121.5,119.25,121,1234500,0\n"
             "IBM,870105,121,122,120,121.5,1100000,0\n"
             "GM,870102,38,39,37.5,38.25,500000,0\n");
    SimProcess sim({"--pty", "--link", (dir / "modem").string(), "--csv",
                    (dir / "quotes.csv").string(), "--quiet", "--block", "2"});
    // Waiting for this line also holds the test until the simulator is up.
    const std::string slave = sim.line();
    ASSERT_TRUE(slave.starts_with("/dev/pts/")) << slave;
    // The relative name is looked up in the installation directory, where it meets the path given
    // to --link.
    dir.file("SERIAL", "COM1: modem\r\n");

    SessionScreen s;
    auto params = session_params({"IBM", "GM"});
    const auto r = sess::run_session(s.ui, params, [&](const platform::PortFormat& format) {
        return std::make_unique<platform::SerialPort>(
            platform::SerialPort::open(format, dir.root()));
    });
    EXPECT_TRUE(r.usable()) << s.screen();
    ASSERT_EQ(r.quotes_received(), 3);
    // The later of the two IBM quotes. Prices count 32nds in their last two digits: 121.5 is 121
    // 16/32, so "012116". The volume starts with the number of zeros cut off: 1100000 becomes
    // "211000".
    EXPECT_EQ(r.slot(2), "??? IBM     D870105012100012200012000012116211000000000%");
    EXPECT_FLOAT_EQ(r.cost_cents, 15);
}

TEST(QuoteSimProgram, ServesSessionsOverTcpOneAfterAnother) {
    TempDir dir{"zq-quotesim"};
    dir.file("quotes.csv", "GM,870102,38,39,37.5,38.25,500000,0\n");
    dir.file("secrets", "# expected codes\nuser=U1234\npassword=Secret9\nautonet-password=XYZ\n");
    SimProcess sim({"--listen", "127.0.0.1:0", "--csv", (dir / "quotes.csv").string(), "--quiet",
                    "--network", "autonet", "--bad-logons", "1", "--secrets",
                    (dir / "secrets").string(), "--charge", "CH77"});
    const std::string said = sim.line();
    ASSERT_TRUE(said.starts_with("listening on 127.0.0.1:")) << said;
    // "listening on " is 13 characters long; what remains is the address with the port the system
    // chose.
    dir.file("serial", "COM2: tcp:" + said.substr(13) + "\n");

    auto params = session_params({"GM"});
    // These two must agree with the COM2 line above and with --network autonet.
    params.comm_port = "2";
    params.telenet = false;
    // Both calls go to the same simulator process, so it has to take a new caller after the first
    // one has gone.
    for (int call = 0; call < 2; ++call) {
        SessionScreen s;
        const auto r = sess::run_session(s.ui, params, [&](const platform::PortFormat& format) {
            return std::make_unique<platform::SerialPort>(
                platform::SerialPort::open(format, dir.root()));
        });
        EXPECT_TRUE(r.usable()) << s.screen();
        EXPECT_EQ(r.quotes_received(), 1);
    }
    // A password the service does not expect is refused five times.
    params.password = "Wrong1";
    SessionScreen s;
    // The key is queued beforehand because run_session does not come back to the test until the
    // session is over.
    s.keys.script.text(" ");
    const auto r = sess::run_session(s.ui, params, [&](const platform::PortFormat& format) {
        return std::make_unique<platform::SerialPort>(
            platform::SerialPort::open(format, dir.root()));
    });
    EXPECT_TRUE(r.logon_failed) << s.screen();
}

TEST(QuoteSimProgram, ExplainsItselfAndRefusesBadOptions) {
    {
        SimProcess sim({"--help"});
        EXPECT_TRUE(sim.line().starts_with("Usage: zqquotesim"));
        EXPECT_EQ(sim.wait_exit(), 0);
    }
    for (std::vector<std::string> bad : {std::vector<std::string>{"--pty"},
                                         {"--csv", "/nonexistent.csv", "--pty"},
                                         {"--pty", "--listen", "2000", "--csv", "x"},
                                         {"--silent-at", "never"},
                                         {"--secrets", "/nonexistent"},
                                         {"--bogus"}}) {
        // Each of these runs must end without a signal; a simulator that accepted the options and
        // began to serve would leave wait_exit waiting.
        SimProcess sim(bad);
        EXPECT_EQ(sim.wait_exit(), 2) << bad.front();
    }
}

}  // namespace
}  // namespace zq::testing
