/*
 * Plays modem, network and quote host: feed joins bytes into lines and line picks the answer,
 * through modem_line while online_ is false, otherwise by stage_. Requests add finished quote
 * lines to pending_ and failed symbols to errors_; after BYE, send_block hands out pending_ block
 * by block, then after_blocks and send_errors close the exchange. A dial that connects clears both
 * lists and the logon count, while dials_, transmissions_ and accepted_ run on from call to call,
 * so faults counted on them are spent once per service.
 */
#include "quotesim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shared/number.h"

namespace zq::quotesim {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string trim(std::string_view s) {
    size_t a = s.find_first_not_of(' ');
    // An all-blank string has to leave here, since substr from npos would throw.
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return std::string(s.substr(a, b - a + 1));
}

bool accepts(const std::string& expected, const std::string& got) {
    return expected.empty() || upper(expected) == upper(got);
}

// "MM/DD/YY" -> YYMMDD, -1 when it does not read.
int us_date(std::string_view s) {
    if (s.size() != 8 || s[2] != '/' || s[5] != '/') return -1;
    for (size_t i : {0, 1, 3, 4, 6, 7}) {
        if (s[i] < '0' || s[i] > '9') return -1;
    }
    auto two = [&](size_t i) { return (s[i] - '0') * 10 + (s[i + 1] - '0'); };
    // "03/15/99" gives 990315 but "01/03/05" gives 50103, so such values are ordered through
    // date_key, not directly.
    return two(6) * 10000 + two(0) * 100 + two(3);
}

// What the downloader adds for one line, the same way it adds it.
float line_sum(std::string_view kept) {
    float sum = 0;
    if (kept.size() <= 19) return sum;
    std::string_view rest = kept.substr(19);
    while (!rest.empty()) {
        // After the 6-character fields only the closing "%" is left, which is no number and ends
        // the loop.
        if (rest.size() <= 6 && rest.front() == '%') break;
        sum += static_cast<float>(num::val(rest.substr(0, 6)));
        rest.remove_prefix(std::min<size_t>(6, rest.size()));
    }
    return sum;
}

}  // namespace

std::string quote_line(const Quote& q, char kind_letter) {
    std::string sym = q.symbol.substr(0, 8);
    // Cut or padded to exactly 8, so that the fields begin at offset 19, where line_sum expects
    // them.
    sym.resize(8, ' ');
    char date[8];
    std::snprintf(date, sizeof date, "%06d", q.date % 1000000);
    return "??? " + sym + kind_letter + date + encode_price(q.open, q.factor) +
           encode_price(q.high, q.factor) + encode_price(q.low, q.factor) +
           encode_price(q.close, q.factor) + encode_volume(q.volume) +
           encode_volume(q.open_interest) + "%";
}

long block_check(const std::vector<std::string>& lines) {
    float sum = 0;
    // Each line is summed from zero before it joins the total; in single precision another
    // grouping could round differently and change the check.
    for (const auto& l : lines) sum += line_sum(l);
    // A sum of 12345 gives 123; floor also rounds down below zero, so -150 gives -2 where a plain
    // cast would give -1.
    return static_cast<long>(std::floor(sum / 100.0F));
}

QuoteService::QuoteService(Config config) : config_(std::move(config)) {}

std::string QuoteService::feed(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        // Drops the eighth bit, which may carry parity: "C" sent with even parity arrives as 0xC3
        // and becomes 0x43.
        c = static_cast<char>(c & 0x7F);
        if (!online_) {
            // Command mode echoes what is typed (E1).
            if (c != '\n') out.push_back(c);
        }
        // A line ends at CR alone, so CR LF does not produce a second, empty line.
        if (c == '\n') continue;
        if (c == '\r') {
            // partial_ is emptied before line runs; a moved-from string has no guaranteed content,
            // hence the clear.
            std::string text = std::move(partial_);
            partial_.clear();
            line(std::move(text), out);
            continue;
        }
        partial_.push_back(c);
        if (online_ && partial_.ends_with("+++")) {
            // The escape back to command mode; the call itself stays up until ATH.
            partial_.clear();
            // stage_ keeps its value, but only a new dial that connects sets online_ again, and
            // that restarts at the network banner.
            online_ = false;
            note("escape to command mode");
            if (!silent(Silence::kModem)) out += "\r\nOK\r\n";
        }
    }
    return out;
}

void QuoteService::line(std::string text, std::string& out) {
    if (!online_) {
        modem_line(text, out);
        return;
    }
    // Tested ahead of the switch so that OFF works in every stage from kCodes on; this relies on
    // the order of the Stage enumerators.
    if (upper(trim(text)) == "OFF" && stage_ >= Stage::kCodes) {
        // The host ends the call; the modem reports the lost carrier.
        note("OFF");
        signed_off_ = true;
        out += "\r\nOFF AT 16:30 EST\r\n\r\nNO CARRIER\r\n";
        online_ = false;
        stage_ = Stage::kCommand;
        return;
    }
    switch (stage_) {
        case Stage::kCommand:
            break;
        case Stage::kNetBanner:
        case Stage::kNetwork:
            network_line(text, out);
            break;
        case Stage::kHostUser:
            // Staying silent leaves stage_ unchanged, so further lines go unanswered too.
            if (silent(Silence::kHost)) return;
            out += "\r\nUSERNAME:";
            stage_ = Stage::kHostLogin;
            break;
        case Stage::kHostLogin:
            if (text.empty()) return;
            if (accepts(config_.expected.host_login, text)) {
                out += "\r\nPASSWORD:";
                stage_ = Stage::kHostPassword;
            } else {
                note("host log-in name refused");
                out += "\r\nINVALID LOGIN\r\nUSERNAME:";
            }
            break;
        case Stage::kHostPassword:
            if (accepts(config_.expected.host_password, text)) {
                out += "\r\n\r\nDIAL/DATA QUOTE SERVICE\r\nUSERCODE PLEASE\r\n";
                stage_ = Stage::kCodes;
            } else {
                note("host password refused");
                out += "\r\nINVALID LOGIN\r\nUSERNAME:";
                stage_ = Stage::kHostLogin;
            }
            break;
        case Stage::kCodes: {
            if (text.empty()) return;
            ++logons_;
            std::vector<std::string> words;
            size_t start = 0;
            // Running up to and including the size keeps an empty last word: "A B " gives "A", "B"
            // and "", so an empty charge code still makes three words. A double blank also yields
            // an empty word and can push the count past three.
            while (start <= text.size()) {
                size_t sp = text.find(' ', start);
                if (sp == std::string::npos) sp = text.size();
                words.push_back(text.substr(start, sp - start));
                start = sp + 1;
            }
            const Expected& e = config_.expected;
            bool ok = words.size() == 3 && accepts(e.user_code, words[0]) &&
                      accepts(e.password, words[1]) && accepts(e.charge_code, words[2]);
            const int bad = config_.faults.bad_logons;
            // With bad_logons at 2, sends 1 and 2 are refused whatever they hold and the third is
            // judged by its codes.
            if (bad < 0 || logons_ <= bad) ok = false;
            if (ok) {
                note("logged on");
                out += "\r\nLOGGED ON\r\nINP:\r\n";
                stage_ = Stage::kRequests;
            } else {
                note("codes refused");
                out += "\r\nINVALID CODES\r\nUSERCODE PLEASE\r\n";
            }
            break;
        }
        case Stage::kRequests:
            if (trim(text) == "BYE") {
                note("BYE after " + std::to_string(pending_.size()) + " quote lines");
                if (silent(Silence::kReception)) return;
                // With errors but no quotes the price part is skipped. With neither, PRICES FOLLOW
                // is still sent and the first "C" brings END OF TRANSMISSION.
                if (pending_.empty() && !errors_.empty()) {
                    out += "\r\nERRORS FOLLOW\r\n";
                    stage_ = Stage::kErrorsAck;
                } else {
                    out += "\r\nPRICES FOLLOW\r\n";
                    stage_ = Stage::kWaitStart;
                }
            } else if (!text.empty()) {
                request(text, out);
            }
            break;
        case Stage::kWaitStart:
            if (trim(text) == "C") {
                // Connecting clears pending_ but not block_end_, so an earlier call's position
                // must be reset here.
                block_end_ = 0;
                send_block(out);
            }
            break;
        case Stage::kWaitAck:
            if (trim(text) == "C") {
                // Counts blocks taken, not sent, so repeats after "N" do not add to it. The
                // default of -1 never matches.
                if (++accepted_ == config_.faults.silent_after_blocks) {
                    note("silent after " + std::to_string(accepted_) + " blocks");
                    stage_ = Stage::kDone;
                    return;
                }
                send_block(out);
            } else if (trim(text) == "N") {
                note("block asked for again");
                block_end_ = block_begin_;
                send_block(out);
            }
            break;
        case Stage::kErrorsAck:
            if (trim(text) == "C") send_errors(out);
            break;
        case Stage::kDone:
            break;
    }
}

void QuoteService::modem_line(const std::string& raw, std::string& out) {
    // "+++" typed in command mode is just text before the next command.
    std::string text = upper(raw);
    // When the text is all "+", find_first_not_of gives npos and erase empties it, so the next
    // test drops it without an answer.
    text.erase(0, text.find_first_not_of('+'));
    if (text.npos == text.find_first_not_of(' ')) return;
    if (silent(Silence::kModem)) return;
    if (!text.starts_with("AT")) {
        out += "\r\nERROR\r\n";
        return;
    }
    // The search starts past "AT"; a "D" anywhere after it makes the command a dial.
    size_t d = text.find('D', 2);
    if (d == std::string::npos) {
        if (text.find('H') != std::string::npos) note("hang-up");
        out += "\r\nOK\r\n";
        return;
    }
    ++dials_;
    const Faults& f = config_.faults;
    // With no_carrier 2 and busy 1, dials 1 and 2 get NO CARRIER, dial 3 gets BUSY and dial 4
    // connects.
    if (dials_ <= f.no_carrier) {
        note("dial " + std::to_string(dials_) + ": NO CARRIER");
        out += "\r\nNO CARRIER\r\n";
    } else if (dials_ <= f.no_carrier + f.busy) {
        note("dial " + std::to_string(dials_) + ": BUSY");
        out += "\r\nBUSY\r\n";
    } else {
        note("dial " + std::to_string(dials_) + ": CONNECT");
        out += "\r\nCONNECT 1200\r\n";
        online_ = true;
        stage_ = Stage::kNetBanner;
        autonet_id_ok_ = false;
        pending_.clear();
        errors_.clear();
        logons_ = 0;
        signed_off_ = false;
    }
}

void QuoteService::network_line(const std::string& raw, std::string& out) {
    if (silent(Silence::kNetwork)) return;
    const bool telenet = config_.network == Network::kTelenet;
    if (stage_ == Stage::kNetBanner) {
        // Only an empty line brings up the banner; other text is dropped and the stage stays.
        if (!raw.empty()) return;
        out += telenet ? "\r\nTELENET\r\n212 12A\r\n\r\nTERMINAL="
                       : "\r\nAUTONET\r\n\r\nENTER COMMAND:";
        stage_ = Stage::kNetwork;
        return;
    }
    const std::string text = upper(trim(raw));
    if (text.empty()) return;
    const Expected& e = config_.expected;
    if (telenet) {
        if (text == "D1" || text.starts_with("SET ")) {
            out += "\r\n\r\n@";
        } else if (text.starts_with("C ") && accepts(e.telenet_connect, raw)) {
            note("telenet connected");
            out += "\r\n\r\nDIAL/DATA CONNECTED\r\n";
            stage_ = Stage::kHostUser;
        } else {
            note("telenet command refused");
            out += "\r\n? NOT REACHABLE\r\n@";
        }
        return;
    }
    if (text.starts_with("ID ")) {
        // The password prompt comes whether or not the account fits; a wrong account is only
        // remembered, and refused once the password arrives.
        autonet_id_ok_ = accepts(e.autonet_account, trim(raw.substr(3)));
        out += "\r\nPASSWORD:";
    } else if (autonet_id_ok_ && accepts(e.autonet_password, trim(raw))) {
        note("autonet connected");
        out += "\r\nCONNECTED TO DIAL/DATA\r\n";
        stage_ = Stage::kHostUser;
    } else {
        note("autonet log-on refused");
        // Forces a new ID line before another password can be accepted.
        autonet_id_ok_ = false;
        out += "\r\nINVALID\r\nENTER COMMAND:";
    }
}

void QuoteService::request(const std::string& text, std::string& out) {
    // "(" + 8-character symbol + kind letter + ") " + MM/DD/YY + " " + MM/DD/YY
    const std::string t = upper(text);
    // 29 characters are the least that hold both dates: the first at 12 to 19, the second at 21 to
    // 28, as in "(ABC     D) 01/02/90 01/31/90".
    const bool form = t.size() >= 29 && t[0] == '(' && t[10] == ')' && t[11] == ' ' && t[20] == ' ';
    const std::string symbol = form ? trim(t.substr(1, 8)) : std::string();
    const char kind = form ? t[9] : ' ';
    const int from = form ? us_date(t.substr(12, 8)) : -1;
    const int to = form ? us_date(t.substr(21, 8)) : -1;
    // Leaving here records nothing, so a silenced request appears in neither list nor the events.
    if (silent(Silence::kRequests)) return;
    const auto& errs = config_.faults.error_symbols;
    // Compared exactly with the trimmed upper-case symbol, so entries of error_symbols must be
    // written that way.
    bool listed = std::find(errs.begin(), errs.end(), symbol) != errs.end();
    int found = 0;
    if (form && from >= 0 && to >= 0 && !listed) {
        std::vector<const Quote*> hits;
        for (const auto& q : config_.quotes) {
            // Both end dates count. The keys place 2000 after 1999, which the bare YYMMDD numbers
            // would not.
            if (q.symbol == symbol && date_key(q.date) >= date_key(from) &&
                date_key(q.date) <= date_key(to)) {
                hits.push_back(&q);
            }
        }
        // Stable, so quotes of the same day keep their order in config_.quotes.
        std::stable_sort(hits.begin(), hits.end(), [](const Quote* a, const Quote* b) {
            return date_key(a->date) < date_key(b->date);
        });
        for (const Quote* q : hits) pending_.push_back(quote_line(*q, kind));
        found = static_cast<int>(hits.size());
    }
    // A malformed request, a listed symbol and an empty date range all end here; repeated requests
    // add repeated entries.
    if (found == 0) errors_.push_back(form ? symbol : t.substr(0, 8));
    note("request " + (form ? symbol : t) + ": " + std::to_string(found) + " quotes");
    out += "\r\nINP:\r\n";
}

void QuoteService::send_block(std::string& out) {
    // With 25 lines in blocks of 10, three calls send 10, 10 and 5 lines and the fourth lands
    // here.
    if (block_end_ >= pending_.size()) {
        after_blocks(out);
        return;
    }
    block_begin_ = block_end_;
    block_end_ = std::min(pending_.size(), block_begin_ + static_cast<size_t>(config_.block_lines));
    std::vector<std::string> lines(pending_.begin() + static_cast<long>(block_begin_),
                                   pending_.begin() + static_cast<long>(block_end_));
    for (const auto& l : lines) out += l + std::string(kCrLf);
    ++transmissions_;
    long check = block_check(lines);
    // Repeats count as transmissions, so with bad_checksums at 1 the first sending is off by 7 and
    // its repeat carries the true check.
    if (transmissions_ <= config_.faults.bad_checksums) check += 7;
    const long cost = static_cast<long>(lines.size()) * config_.cents_per_quote;
    char sum[32];
    // The remainders keep both numbers to six digits: check 12345 and cost 50 (10 lines at 5
    // cents) give "&&&012345000050%%%".
    std::snprintf(sum, sizeof sum, "&&&%06ld%06ld%%%%%%", check % 1000000, cost % 1000000);
    out += std::string(sum) + std::string(kCrLf);
    stage_ = Stage::kWaitAck;
}

void QuoteService::after_blocks(std::string& out) {
    if (errors_.empty()) {
        out += "END OF TRANSMISSION\r\n";
        stage_ = Stage::kDone;
    } else {
        out += "ERRORS FOLLOW\r\n";
        stage_ = Stage::kErrorsAck;
    }
}

void QuoteService::send_errors(std::string& out) {
    for (const auto& s : errors_) {
        std::string sym = s;
        sym.resize(8, ' ');
        out += "???" + sym + "\r\n";
    }
    out += "END OF ERROR LIST\r\n";
    stage_ = Stage::kDone;
}

}  // namespace zq::quotesim
