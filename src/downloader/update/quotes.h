// What a quote-service session leaves behind, and the reading of one stored quote line:
// its symbol and date, and its six-character fields scaled by a file's price factor.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq::downloader::update {

constexpr size_t kSlotWidth = 64;
constexpr size_t kErrorEntries = 62;
constexpr int kAttemptLimit = 4;  // a session whose counter ends above this failed

// The quote store after a session: slot k (from 1) is quotes[k - 1], each as read back
// (at most 64 characters, trailing blanks removed), starting with "???"; the error list
// (6 characters an entry, at most 62); the cost of the accepted blocks in cents; the
// attempt counter's end value and whether the user or the wait limit cut it short.
struct SessionOutcome {
    std::vector<std::string> quotes;
    std::vector<std::string> errors;
    double cost_cents = 0;
    int attempts = 0;
    bool aborted = false;

    int received() const { return static_cast<int>(quotes.size()); }
    // Only a session that ended normally changes any file.
    bool usable() const { return !aborted && attempts <= kAttemptLimit; }
};

// A line as a slot keeps it: cut to 64 characters, trailing blanks removed.
std::string slot_text(std::string_view line);

// A price field scaled by a price factor. Zero or above: the value over 10 to the power
// of the factor. Below zero: the divisor is 2 to the power of minus the factor, the
// field's last 1 (divisor up to 8), 2 (up to 64) or 3 digits are the numerator of a
// fraction and the digits before them the whole part (factor -5: 001204 is 12 4/32).
float decode_price(std::string_view field, int factor);
// A volume or open-interest field: its last 5 characters times 10 to the power of its
// first (212345 is 1,234,500).
float decode_count(std::string_view field);

// Characters `from` (counted from 1) to `to` of a line; shorter where the line ends.
std::string_view chars(std::string_view line, size_t from, size_t to);
// The request symbol's first 7 characters, characters 5 to 11 of a stored line.
std::string_view quote_key(std::string_view line);
// Field k (1 to 6) of a stored line: 6 characters from character 20 + 6 (k - 1).
std::string_view quote_field(std::string_view line, int k);
// A date of six digits YYMMDD as the files hold it: YY 00-49 are the years 2000-2049,
// stored as 1000000 + YYMMDD.
float stored_date(double yymmdd);

struct Quote {
    float date = 0;            // as stored
    std::string date_text;     // characters 14 to 19 as received
    std::array<float, 6> v{};  // open, high, low, close, volume, open interest
};

// The quote of a stored line for a file of price factor `factor`; std::nullopt for a
// quote error (an empty slot or a date of 0). With `funds` (data type 4) all six fields
// are prices and the sixth, the dividend or distribution, is divided by 10.
std::optional<Quote> decode_quote(std::string_view line, int factor, bool funds = false);

}  // namespace zq::downloader::update
