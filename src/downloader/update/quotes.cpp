#include "downloader/update/quotes.h"

#include <cmath>
#include <limits>

#include "shared/number.h"

namespace zq::downloader::update {

namespace {

// The number of a field as a single; one beyond the single's range ("9E+300") is
// infinite, which the quote then refuses.
float val(std::string_view s) {
    const double d = num::val(s);
    if (std::fabs(d) > std::numeric_limits<float>::max())
        return d < 0 ? -std::numeric_limits<float>::infinity()
                     : std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace

std::string slot_text(std::string_view line) {
    std::string s(line.substr(0, kSlotWidth));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

float decode_price(std::string_view field, int factor) {
    if (factor >= 0) return val(field) / std::pow(10.0F, static_cast<float>(factor));
    const float divisor = std::pow(2.0F, static_cast<float>(-factor));
    const size_t digits = divisor <= 8 ? 1 : divisor <= 64 ? 2 : 3;
    const size_t whole = field.size() > digits ? field.size() - digits : 0;
    // The old reading took the left (6 - digits) characters of a full field; a short
    // field at the line's end keeps its last digits as the fraction.
    return val(field.substr(0, whole)) + val(field.substr(whole)) / divisor;
}

float decode_count(std::string_view field) {
    if (field.empty()) return 0;
    const std::string_view mantissa = field.size() > 5 ? field.substr(field.size() - 5) : field;
    return val(mantissa) * std::pow(10.0F, val(field.substr(0, 1)));
}

std::string_view chars(std::string_view line, size_t from, size_t to) {
    if (from < 1 || from > line.size() || to < from) return {};
    return line.substr(from - 1, to - from + 1);
}

std::string_view quote_key(std::string_view line) {
    return chars(line, 5, 11);
}

std::string_view quote_field(std::string_view line, int k) {
    const size_t from = 20 + 6 * static_cast<size_t>(k - 1);
    return chars(line, from, from + 5);
}

float stored_date(double yymmdd) {
    if (yymmdd > 0 && yymmdd < 500000) yymmdd += 1000000;
    return static_cast<float>(yymmdd);
}

std::optional<Quote> decode_quote(std::string_view line, int factor, bool funds) {
    if (line.empty()) return std::nullopt;
    Quote q;
    q.date_text = std::string(chars(line, 14, 19));
    const double date = num::val(q.date_text);
    // Six characters hold no date above 999999 but "1E+300" reads as a number.
    if (date <= 0 || date > 999999) return std::nullopt;
    q.date = stored_date(date);
    for (int k = 1; k <= 6; ++k) {
        const std::string_view field = quote_field(line, k);
        const bool price = k <= 4 || funds;
        q.v[static_cast<size_t>(k - 1)] = price ? decode_price(field, factor) : decode_count(field);
    }
    if (funds) q.v[5] /= 10;
    // A field such as "9E999" cannot be stored: the quote is an error, not a disk fault.
    for (float v : q.v)
        if (!std::isfinite(v)) return std::nullopt;
    return q;
}

}  // namespace zq::downloader::update
