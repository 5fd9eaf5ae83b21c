/*
 * Turns chosen files into what the quote service is asked for. A file's name gives its symbol and
 * price factor, its record dates give the kind of data, and its start date with the common end
 * date gives the request lines and the expected number of quotes. In full quotes mode
 * request_lines reads the symbol already stored in each file, so full_quotes_symbol has to run
 * first. A date that cannot be split falls back to a plain form instead of stopping the request.
 */
#include "downloader/update/requests.h"

#include <algorithm>
#include <cctype>

#include "downloader/update/quotes.h"
#include "downloader/update/tables.h"
#include "shared/market/dates.h"
#include "shared/number.h"

namespace zq::downloader::update {

namespace {

// The integer part of a name's number; a name such as "9E999" reads beyond every
// integer and is clamped first.
int ival(std::string_view s) {
    return static_cast<int>(num::int_floor(std::clamp(num::val(s), -1e6, 1e6)));
}

// substr throws when it starts past the end, so a short name gives an empty string here instead.
std::string from(std::string_view s, size_t at) {
    return at < s.size() ? std::string(s.substr(at)) : std::string();
}

// The index funds the service names with an X in the fifth place.
bool split_x(std::string_view rest) {
    return rest == "DWIX" || rest == "DWCX" || rest == "DWTX";
}

std::string two(int v) {
    std::string s = std::to_string(v % 100);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string padded_symbol(std::string_view symbol) {
    std::string s(symbol.substr(0, 8));
    s.resize(8, ' ');
    return s;
}

// The order of the tests matters: "#" names and contracts are settled before a leading star or
// number is read as a factor.
Symbol full_quotes_symbol(std::string_view name, int f, int processing_factor) {
    const size_t len = name.size();
    int factor = processing_factor;
    std::string symbol;
    bool split = false;  // rule 5: a name of 6 or 7 split around blanks

    if (len == 6 && name[0] == '#') {
        factor = 2;
        split = true;
    } else if (f == 7 && len > 5 && num::val(from(name, 2)) > 0) {
        // A commodity contract: the last character is the factor.
        factor = ival(name.substr(len - 1));
        // "SB8703-2" keeps "SB8703"; the last character alone reads as 2, so the minus is put back
        // here and the factor is -2.
        if (len == 8) {
            symbol = std::string(name.substr(0, 6));
            factor = -factor;
        } else if (len == 7 && name[5] != '-') {
            symbol = std::string(name.substr(0, 6));
        } else {
            // One-letter contracts get a blank that keeps the digits in the same columns:
            // "S8703-2" becomes "S 8703" with factor -2, "S87032" the same symbol with factor 2.
            if (len == 7) factor = -factor;
            symbol = std::string(1, name[0]) + " " + std::string(name.substr(1, 4));
        }
    } else if (!name.empty() && name[0] == '*') {
        factor = ival(from(name, 1));
        symbol = factor < 0 ? "*" + from(name, 2) : std::string(name);
        if (split_x(from(symbol, 1))) symbol = symbol.substr(0, 4) + " X";
    } else if (!name.empty() && (name[0] == '0' || num::val(name) != 0)) {
        // A leading 0 has the value 0 and needs its own test. "2XYZ" gives factor 2 and "*XYZ";
        // "-2XYZ" gives -2 and skips two characters to reach the same symbol.
        factor = ival(name);
        symbol = "*" + from(name, factor < 0 ? 2 : 1);
        if (split_x(from(symbol, 1))) symbol = symbol.substr(0, 4) + " X";
    } else {
        split = true;
    }
    if (split) {
        if (len == 6 || len == 7) {
            // The last four characters land in places 5 to 8: "ABCDEFG" becomes "ABC DEFG", and
            // "#ABCDE" gets two blanks after "#A".
            const size_t pad = 8 - len;
            symbol = std::string(name.substr(0, 4 - pad)) + std::string(pad, ' ') +
                     std::string(name.substr(len - 4));
        } else {
            symbol = std::string(name);
        }
    }
    return {padded_symbol(symbol), factor};
}

int closes_only_factor(std::string_view name, int processing_factor) {
    int factor = processing_factor;
    if (name.empty()) return factor;
    if (std::isdigit(static_cast<unsigned char>(name.back())))
        factor = ival(name.substr(name.size() - 1));
    // Runs after the digit test so that a sign wins: "ABC-3" first gives 3, then -3.
    if (name.size() >= 2) {
        const double tail = num::val(name.substr(name.size() - 2));
        if (tail < 0) factor = static_cast<int>(num::int_floor(tail));
    }
    return factor;
}

std::string request_date(float date) {
    const auto ymd = market::split_date(date);
    if (!ymd) return "00/00/00";
    return two(ymd->month) + "/" + two(ymd->day) + "/" + two(ymd->year);
}

std::string request_line(std::string_view symbol8, int kind, float start, float end) {
    return "(" + std::string(symbol8) + kind_letter(kind) + ") " + request_date(start) + " " +
           request_date(end);
}

std::vector<std::string> request_lines(const std::vector<ChosenFile>& files, bool closes_only,
                                       int kind, bool single_day, float end) {
    std::vector<std::string> lines;
    for (const auto& file : files) {
        // A start of 0 means that no date is known, so the request covers the end date alone.
        const float start = single_day || file.start_date == 0 ? end : file.start_date;
        if (closes_only) {
            for (const auto& fund : file.funds)
                lines.push_back(request_line(padded_symbol(fund), kind, start, end));
        } else {
            lines.push_back(request_line(file.symbol, kind, start, end));
        }
    }
    return lines;
}

int detect_kind(float first_date, float last_date, int n) {
    if (n < 1) return kDaily;
    const auto first = market::day_number(first_date);
    const auto last = market::day_number(last_date);
    if (!first || !last) return kDaily;
    // The span is divided by the records, not by the gaps between them: two records 7 days apart
    // average 3.5, which still counts as weekly.
    const float average = static_cast<float>(*last - *first) / static_cast<float>(n);
    if (average > 200) return 5;
    if (average > 50) return 4;
    if (average > 10) return kMonthly;
    if (average > 3) return kWeekly;
    return kDaily;
}

Estimate estimate_quotes(const std::vector<ChosenFile>& files, bool closes_only, int kind,
                         bool single_day, float earliest_start, float end) {
    float count = 0;
    // One of a file's F data sets is the date, so F - 1 funds are asked for; max keeps an F of 0
    // from lowering the sum.
    for (const auto& file : files)
        count += closes_only ? static_cast<float>(std::max(file.f - 1, 0)) : 1.0F;
    if (single_day) return {static_cast<long>(count), false};
    const auto a = market::day_number(earliest_start);
    const auto b = market::day_number(end);
    const float span = a && b ? static_cast<float>(*b - *a) : 0.0F;
    if (kind == kWeekly) return {num::int_floor((span / 7 + 1) * count), closes_only};
    // Five days in seven bring a quote, and both ends count: 14 days for 3 files give (10 + 1) * 3
    // = 33. Monthly and wider data get this daily figure too, but unchecked.
    return {num::int_floor((span * 5 / 7 + 1) * count), kind == kDaily};
}

std::optional<float> start_date_of(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int month = ival(text.substr(2, 2));
    const int day = ival(text.substr(4, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return stored_date(num::val(text));
}

std::string date_text(float date) {
    const auto ymd = market::split_date(date);
    if (!ymd) return num::text(date);
    return two(ymd->year) + two(ymd->month) + two(ymd->day);
}

}  // namespace zq::downloader::update
