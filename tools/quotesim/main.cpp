// zqquotesim: plays the modem, the network and the quote host for the downloader.
#include <fcntl.h>
#include <netdb.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "quotesim.h"
#include "serve.h"

namespace {

using namespace zq::quotesim;

constexpr const char* kUsage = R"(Usage: zqquotesim (--pty [--link PATH] | --listen [HOST:]PORT)
                  (--csv FILE | --db DIR) [options]

Plays the Hayes modem, the Telenet or AutoNet network and the Dial/Data quote host
for zqdial. With --pty it opens a pseudo-terminal and prints its device (point COM1
at it in the SERIAL file, or give --link to make a link to it); with --listen it
takes TCP connections one after another (COM1: tcp:HOST:PORT in SERIAL).

Quotes:
  --csv FILE            lines SYMBOL,YYMMDD,OPEN,HIGH,LOW,CLOSE,VOLUME,OI[,FACTOR]
  --db DIR              a native market database: each file's name is its symbol,
                        fund set names of closes-only files are symbols too
  --factor N            price factor of quotes that name none (default -5)
  --block N             quote lines per check-summed block (default 10)
  --cost CENTS          cost of one quote line in cents (default 5)
  --network telenet|autonet   the network to play (default telenet)

Expected values (anything is taken for one not given):
  --user CODE --password TEXT --charge CODE
  --telenet-connect TEXT --autonet-id TEXT --autonet-password TEXT
  --host-login TEXT --host-password TEXT
  --secrets FILE        the same from a file, one "name=value" a line (names as the
                        options above without "--"), so no password shows in ps

Faults:
  --no-carrier N        the first N dials get NO CARRIER
  --busy N              the next N dials get BUSY
  --bad-logons N        refuse the codes N times (-1: always)
  --bad-checksums N     the first N blocks carry a wrong check
  --error-symbols A,B   report these symbols in the error list instead of quoting them
  --silent-at STAGE     stop answering at modem, network, host, requests or reception
  --silent-after-blocks N   stop answering once N blocks are taken

  --quiet               no log of events on standard error
  --help                this text

Example, in an installation directory:
  zqquotesim --pty --link ./modem --db DEMO &
  echo "COM1: modem" > SERIAL      # then settings F = 1, G = 1200 in zqdial
)";

[[noreturn]] void fail(const std::string& why) {
    std::cerr << "zqquotesim: " << why << "\n(zqquotesim --help shows the options)\n";
    std::exit(2);
}

int to_int(const std::string& s, const char* what) {
    try {
        size_t used = 0;
        int v = std::stoi(s, &used);
        // stoi stops at the first character that is no digit, so the whole text must be used up:
        // "12x" uses 2 of 3 characters and is refused. Empty and out-of-range text throws and
        // reaches the same message.
        if (used == s.size()) return v;
    } catch (...) {
    }
    fail(std::string(what) + " wants a whole number, not \"" + s + "\"");
}

// Set on SIGINT and SIGTERM, tested by the accept loop and passed to serve. The handler does
// nothing but store the flag, because little else is allowed inside a signal handler.
std::atomic<bool> g_stop{false};
void on_signal(int) {
    g_stop.store(true);
}

// Returns the master side, which this program keeps, and prints the path of the slave side for the
// other program to open. The flush matters when standard output is a pipe or file: without it the
// path would sit in the buffer while the simulator runs.
int open_pty(const std::string& link) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The slave cannot be opened until grantpt and unlockpt have both succeeded, so they come
    // before its name is given out.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        fail(std::string("no pseudo-terminal: ") + std::strerror(errno));
    }
    // Raw mode turns off echo, line editing and the translation of carriage returns and newlines,
    // so that bytes pass through as sent.
    termios t{};
    ::tcgetattr(master, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(master, TCSANOW, &t);
    const char* slave = ::ptsname(master);
    if (!link.empty()) {
        std::error_code ec;
        // create_symlink fails if the path exists, so a link left by an earlier run goes first.
        // The result of remove is not looked at; ec is set anew by create_symlink.
        std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(slave, link, ec);
        if (ec) fail("cannot make the link " + link + ": " + ec.message());
    }
    std::printf("%s\n", slave);
    std::fflush(stdout);
    return master;
}

// Splits at the last colon, so "localhost:7000" gives host and port, while "7000" alone keeps the
// loopback address, which other machines cannot reach.
int listen_tcp(const std::string& where) {
    std::string host = "127.0.0.1";
    std::string port = where;
    if (size_t colon = where.rfind(':'); colon != std::string::npos) {
        host = where.substr(0, colon);
        port = where.substr(colon + 1);
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &list) != 0) fail("bad address " + where);
    int fd = ::socket(list->ai_family, list->ai_socktype, list->ai_protocol);
    // Lets a restart bind the same port while connections of the last run are still in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || ::bind(fd, list->ai_addr, list->ai_addrlen) != 0 || ::listen(fd, 1) != 0) {
        fail("cannot listen on " + where + ": " + std::strerror(errno));
    }
    ::freeaddrinfo(list);
    // Port 0 takes a free port; say which one it is.
    char bound_host[NI_MAXHOST];
    char bound_port[NI_MAXSERV];
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The numeric flags avoid a name lookup. If the call fails, host and port stay as they were
    // given.
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, bound_host, sizeof bound_host,
                      bound_port, sizeof bound_port, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        host = bound_host;
        port = bound_port;
    }
    std::printf("listening on %s:%s\n", host.c_str(), port.c_str());
    std::fflush(stdout);
    return fd;
}

// Sets the expected value an option names; false for a name that is none of them.
bool set_expected(Expected& e, std::string_view name, std::string value) {
    // Shared by the command line and the secrets file, so both know the same names. main calls it
    // twice for an option, first to test the name and then with the value; an unknown name leaves
    // e as it was.
    std::string* slot = name == "user"               ? &e.user_code
                        : name == "password"         ? &e.password
                        : name == "charge"           ? &e.charge_code
                        : name == "telenet-connect"  ? &e.telenet_connect
                        : name == "autonet-id"       ? &e.autonet_account
                        : name == "autonet-password" ? &e.autonet_password
                        : name == "host-login"       ? &e.host_login
                        : name == "host-password"    ? &e.host_password
                                                     : nullptr;
    if (slot == nullptr) return false;
    *slot = std::move(value);
    return true;
}

void read_secrets(Expected& e, const std::string& path) {
    std::vector<std::string> lines;
    try {
        lines = zq::platform::read_lines(path);
    } catch (const std::exception&) {
        fail("cannot read " + path);
    }
    for (const auto& line : lines) {
        if (line.empty() || line[0] == '#') continue;
        // The first '=' splits the line, so a value may contain more of them: "user=a=b" sets a=b.
        // Nothing is trimmed here, so spaces around the sign count, and a name given twice keeps
        // its last value.
        const size_t eq = line.find('=');
        if (eq == std::string::npos || !set_expected(e, line.substr(0, eq), line.substr(eq + 1))) {
            // The line may hold a secret: name the file, not the line.
            fail("a line of " + path + " is not name=value with a known name");
        }
    }
}

}  // namespace

// Parses the options, checks that they fit together and loads the quotes before it opens a pty or
// port, so wrong options or unreadable quotes end with status 2 and no device made. Options apply
// from left to right: a later --password overrides one from --secrets, and the reverse.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Config config;
    std::string csv, db, link, listen;
    bool pty = false, quiet = false;
    int factor = -5;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the option's argument. a still refers to the option itself, as args does
        // not change size, so messages built after the call name the option.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) fail(a + " wants a value");
            return args[++i];
        };
        Expected& e = config.expected;
        Faults& f = config.faults;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--pty")
            pty = true;
        else if (a == "--link")
            link = value();
        else if (a == "--listen")
            listen = value();
        else if (a == "--csv")
            csv = value();
        else if (a == "--db")
            db = value();
        else if (a == "--factor")
            factor = to_int(value(), "--factor");
        else if (a == "--block")
            config.block_lines = std::max(1, to_int(value(), "--block"));
        else if (a == "--cost")
            config.cents_per_quote = to_int(value(), "--cost");
        else if (a == "--network") {
            std::string n = value();
            if (n == "telenet")
                config.network = Network::kTelenet;
            else if (n == "autonet")
                config.network = Network::kAutoNet;
            else
                fail("--network is telenet or autonet");
        } else if (a == "--secrets")
            read_secrets(e, value());
        else if (a.starts_with("--") && set_expected(e, a.substr(2), ""))
            set_expected(e, a.substr(2), value());
        else if (a == "--no-carrier")
            f.no_carrier = to_int(value(), a.c_str());
        else if (a == "--busy")
            f.busy = to_int(value(), a.c_str());
        else if (a == "--bad-logons")
            f.bad_logons = to_int(value(), a.c_str());
        else if (a == "--silent-after-blocks")
            f.silent_after_blocks = to_int(value(), a.c_str());
        else if (a == "--bad-checksums")
            f.bad_checksums = to_int(value(), a.c_str());
        else if (a == "--error-symbols") {
            std::string list = value();
            size_t start = 0;
            while (start <= list.size()) {
                // At the last piece find returns npos and min turns it into the length; start then
                // becomes length + 1 and ends the loop. "ab,,c" gives AB and C, the empty piece
                // being skipped.
                size_t comma = std::min(list.find(',', start), list.size());
                std::string s = list.substr(start, comma - start);
                // Upper case, to match the symbols as read_csv stores them.
                for (char& c : s)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (!s.empty()) f.error_symbols.push_back(s);
                start = comma + 1;
            }
        } else if (a == "--silent-at") {
            std::string s = value();
            if (s == "modem")
                f.silent_at = Silence::kModem;
            else if (s == "network")
                f.silent_at = Silence::kNetwork;
            else if (s == "host")
                f.silent_at = Silence::kHost;
            else if (s == "requests")
                f.silent_at = Silence::kRequests;
            else if (s == "reception")
                f.silent_at = Silence::kReception;
            else
                fail("--silent-at is modem, network, host, requests or reception");
        } else if (a == "--quiet")
            quiet = true;
        else
            fail("unknown option " + a);
    }
    // The two sides are equal in exactly the wrong cases: both true when both options are given,
    // both false when neither is. The next test does the same for the quote sources.
    if (pty == !listen.empty()) fail("give one of --pty and --listen");
    if (csv.empty() == db.empty()) fail("give one of --csv and --db");
    try {
        config.quotes = !csv.empty() ? read_csv(zq::platform::read_file(csv), factor)
                                     : read_database(db, factor);
    } catch (const std::exception& e) {
        fail(e.what());
    }

    // sa_flags stays 0, without SA_RESTART, so a signal makes a blocked accept return and the loop
    // sees g_stop. SIGPIPE is ignored because writing to a connection the other side has closed
    // would otherwise kill the process.
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    auto log = [quiet](std::string_view e) {
        if (!quiet) std::cerr << "zqquotesim: " << e << "\n";
    };
    if (pty) {
        int master = open_pty(link);
        // One service for the life of the pty: the modem keeps its state between calls.
        QuoteService service(config);
        // After serve returns the link is removed too, since the device it points to goes away
        // with the master.
        zq::quotesim::serve(master, service, g_stop, log);
        ::close(master);
        if (!link.empty()) std::filesystem::remove(link);
        return 0;
    }
    int listener = listen_tcp(listen);
    while (!g_stop.load()) {
        int fd = ::accept(listener, nullptr, nullptr);
        // A signal ends accept with an error; going back to the loop test lets g_stop decide.
        if (fd < 0) continue;
        log("connection");
        // A fresh service from the same config, so state kept in it does not pass to the next
        // caller. Connections are served one at a time; another caller waits in the listen queue.
        QuoteService service(config);
        zq::quotesim::serve(fd, service, g_stop, log);
        ::close(fd);
        log("connection closed");
    }
    ::close(listener);
    return 0;
}
