// The simulated far end of a downloader session: a Hayes modem, the Telenet or AutoNet
// network and the quote host, as one state machine fed with the bytes the downloader
// sends and answering with the bytes it would get back. Faults can be injected: no
// carrier, busy, refused codes, bad check sums, symbols reported in error, silence.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "quote_source.h"

namespace zq::quotesim {

enum class Network { kTelenet, kAutoNet };
// Where the service stops answering.
enum class Silence { kNone, kModem, kNetwork, kHost, kRequests, kReception };

struct Faults {
    int no_carrier = 0;                      // the first N dials get NO CARRIER
    int busy = 0;                            // the next N dials get BUSY
    int bad_logons = 0;                      // the first N sends of the codes are refused (-1: all)
    int bad_checksums = 0;                   // the first N block transmissions carry a wrong check
    std::vector<std::string> error_symbols;  // reported in the error list, not quoted
    Silence silent_at = Silence::kNone;
    int silent_after_blocks = -1;  // stop answering once this many blocks are taken
};

// Expected values; an empty one takes whatever comes.
struct Expected {
    std::string user_code, password, charge_code;
    std::string telenet_connect, autonet_account, autonet_password;
    std::string host_login, host_password;
};

struct Config {
    Network network = Network::kTelenet;
    std::vector<Quote> quotes;
    int block_lines = 10;     // quote lines per check-summed block
    int cents_per_quote = 5;  // the cost of a block is this times its lines
    Expected expected;
    Faults faults;
};

// The 56-character quote line of a quote (from "???" to the closing "%").
std::string quote_line(const Quote& q, char kind_letter);
// The check of a block of quote lines: INT(sum of their fields / 100), in single
// precision as the downloader adds them up.
long block_check(const std::vector<std::string>& lines);

class QuoteService {
  public:
    explicit QuoteService(Config config);

    // Takes what the downloader sent; returns the answer (possibly empty).
    std::string feed(std::string_view bytes);

    // What happened, for a log and for tests. No secret is ever put here.
    const std::vector<std::string>& events() const { return events_; }
    int dials() const { return dials_; }
    int block_transmissions() const { return transmissions_; }
    bool signed_off() const { return signed_off_; }

  private:
    enum class Stage {
        kCommand,    // modem command mode, offline
        kNetBanner,  // connected, waiting for the first CR
        kNetwork,    // network dialogue
        kHostUser,   // host: waiting for the blank line, then USERNAME
        kHostLogin,
        kHostPassword,
        kCodes,
        kRequests,
        kWaitStart,  // sent PRICES or ERRORS header, waiting for C
        kWaitAck,    // sent a block, waiting for C or N
        kErrorsAck,  // sent the ERRORS header, waiting for C
        kDone,       // END sent, waiting for OFF
    };

    void line(std::string text, std::string& out);
    void modem_line(const std::string& text, std::string& out);
    void network_line(const std::string& text, std::string& out);
    void request(const std::string& text, std::string& out);
    void send_block(std::string& out);
    void after_blocks(std::string& out);
    void send_errors(std::string& out);
    bool silent(Silence at) const { return config_.faults.silent_at == at; }
    void note(std::string e) { events_.push_back(std::move(e)); }

    Config config_;
    Stage stage_ = Stage::kCommand;
    std::string partial_;
    bool online_ = false;
    int dials_ = 0;
    int logons_ = 0;
    int transmissions_ = 0;
    int accepted_ = 0;
    bool autonet_id_ok_ = false;
    bool signed_off_ = false;
    std::vector<std::string> pending_;  // quote lines still to send
    size_t block_begin_ = 0;
    size_t block_end_ = 0;
    std::vector<std::string> errors_;
    std::vector<std::string> events_;
};

}  // namespace zq::quotesim
