#include "shared/market/data_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "shared/market/dates.h"

namespace zq::market {

namespace {
char upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
}  // namespace

bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > static_cast<size_t>(kMaxNameLength)) return false;
    for (char c : name) {
        if (kNameChars.find(upper_ascii(c)) == std::string_view::npos) return false;
    }
    return true;
}

std::string upper_name(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = upper_ascii(c);
    return out;
}

const PortfolioTexts& default_portfolio_labels() {
    static const PortfolioTexts kLabels = {
        "",           "ASSETS",   "LIABILITIES", "CASH",         "DEBT",
        "SALES",      "DIVIDEND", "EARNINGS",    "TOTAL COMMON", "BOOK VALUE",
        "SHARES",     "BUY DATE", "BUY PRICE",   "COMMISSIONS",  "SELL DATE",
        "SELL PRICE", "OPTIONAL", "OPTIONAL",    "OPTIONAL",
    };
    return kLabels;
}

const PortfolioTexts& portfolio_descriptions() {
    static const PortfolioTexts kDescriptions = {
        "",
        "Current assets (1 year-$M)",
        "Current liabilities (1 year-$M)",
        "Includes cash and securities-$M",
        "Long term debt ( > 1 year-$M)",
        "Total Annual Sales-$M",
        "Annual dividend per share",
        "Earnings per share",
        "Common shares (Millions)",
        "Indicated value per share",
        "Number of shares purchased",
        "Date purchased (YYMMDD)",
        "Purchase price per share",
        "Costs of transactions",
        "Sell or Target Date",
        "Sell or Target Price",
        "User entry",
        "User entry",
        "User entry",
    };
    return kDescriptions;
}

std::string default_set_label(std::string_view file_name, std::string_view set_name) {
    std::string label(file_name);
    label += " - ";
    label += set_name;
    return label;
}

namespace {

using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));
using Shorts = int16_t __attribute__((vector_size(8)));

constexpr int kMonths = 19912 + 1;  // YYMM 0 .. 19912 (December 2099)

// For every YYMM, s of kByDay below (or -1 when the month has no weekdays), made once.
const std::array<int8_t, kMonths>& month_shifts() {
    static const auto kShifts = [] {
        std::array<int8_t, kMonths> shifts{};
        for (int m = 0; m < kMonths; ++m) {
            const auto n1 = day_number(static_cast<float>(m * 100 + 1));
            shifts[static_cast<size_t>(m)] = static_cast<int8_t>(n1 ? (*n1 - 1 + 2) % 7 : -1);
        }
        return shifts;
    }();
    return kShifts;
}

bool all_set(Ints mask) {
    mask &= __builtin_shufflevector(mask, mask, 2, 3, 0, 1);
    mask &= __builtin_shufflevector(mask, mask, 1, 0, 3, 2);
    return mask[0] != 0;
}

}  // namespace

void DataFile::compute_weekdays() {
    // Within one month (the same YYMM digits) the day number runs on by one a day: the old
    // formula's single-precision sum for MM and DD below 100 never rounds across a whole
    // number, and the calendar count from 2000 on is linear in the day. So the weekday
    // formula runs once per month, and each date of the month only adds its DD.
    // kByDay[s][DD]: the weekday index of day DD of a month whose day 0 (the day before
    // its first) has the day number n, s = (n + 2) mod 7; DD = 0 itself has none.
    static constexpr auto kByDay = [] {
        std::array<std::array<int16_t, 100>, 7> by_day{};
        for (size_t s = 0; s < 7; ++s) {
            for (size_t dd = 1; dd < 100; ++dd) {
                by_day[s][dd] = static_cast<int16_t>((s + dd) % 7 + 1);
            }
        }
        return by_day;
    }();
    static constexpr std::array<int16_t, 100> kNone{};
    constexpr float kLastDate = 1991231.0F;  // 31 December 2099

    // The month of the last date seen: dates first = month + 1 .. last = month + 99 (or the
    // last date of all), weekdays kByDay[shift][DD].
    int32_t month = 0;
    float first = 1.0F;
    float last = 0.0F;   // no month yet
    int32_t shift = -1;  // s of kByDay, or -1 for a month without weekdays
    const auto enter_month = [&](float d) {
        if (!(d >= 1.0F && d <= kLastDate)) return false;
        const auto whole = static_cast<int32_t>(d);
        if (static_cast<float>(whole) != d) return false;
        month = whole / 100 * 100;
        first = static_cast<float>(month + 1);
        last = std::min(static_cast<float>(month + 99), kLastDate);
        shift = month_shifts()[static_cast<size_t>(whole / 100)];
        return true;
    };
    const auto one = [&](float d) -> int16_t {
        if ((d >= first && d <= last) || enter_month(d)) {
            const auto whole = static_cast<int32_t>(d);
            if (static_cast<float>(whole) == d) {
                const auto& by_day = shift >= 0 ? kByDay[static_cast<size_t>(shift)] : kNone;
                return by_day[static_cast<size_t>(whole - month)];
            }
        }
        return 0;
    };
    // Four dates of the current month at once: x = s + DD, the index x mod 7 + 1. False
    // (and nothing written) unless all four are whole dates of this month.
    const auto four = [&](const float* dates, int16_t* out) {
        if (shift < 0 || month < 100) return false;
        Floats d;
        std::memcpy(&d, dates, sizeof d);
        const Ints in_month = (d >= first) & (d <= last);
        // Exact within the month: both lie between 94 and 2 million, within a factor of
        // two. Dates outside it are not converted at all.
        const Floats x = std::bit_cast<Floats>(
            std::bit_cast<Ints>(d - static_cast<float>(month - shift)) & in_month);
        const Ints whole = __builtin_convertvector(x, Ints);
        if (!all_set(in_month & (__builtin_convertvector(whole, Floats) == x))) return false;
        const Ints weeks = __builtin_convertvector(x * (1.0F / 7.0F), Ints);  // x below 106
        const Shorts index = __builtin_convertvector(whole - weeks * 7 + 1, Shorts);
        std::memcpy(out, &index, sizeof index);
        return true;
    };

    weekday[0] = 0;
    const float* dates = v[0].data();
    int16_t* out = weekday.data();
    const int count = n < kMaxRecords ? n : kMaxRecords;
    for (int r = 1; r <= count;) {
        const auto at = static_cast<size_t>(r);
        if (r + 3 <= count && four(dates + at, out + at)) {
            r += 4;
        } else {
            out[at] = one(dates[at]);
            ++r;
        }
    }
}

}  // namespace zq::market
