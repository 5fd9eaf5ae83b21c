#include "shared/market/data_file.h"

#include <algorithm>
#include <array>
#include <atomic>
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

// Within one month (the same YYMM digits) the day number runs on by one a day: the old
// formula's single-precision sum for MM and DD below 100 never rounds across a whole
// number, and the calendar count from 2000 on is linear in the day. So a date's weekday
// is kByDay[s][DD], s depending on the month alone.
constexpr int kMonths = 19912 + 1;       // YYMM 0 .. 19912 (December 2099)
constexpr size_t kNoWeekdays = 7;        // the row of kByDay for months without weekdays
constexpr float kLastDate = 1991231.0F;  // 31 December 2099

// kByDay[s][DD]: the weekday index of day DD of a month whose day 0 (the day before its
// first) has the day number n, s = (n + 2) mod 7; DD = 0 itself has none.
constexpr auto kByDay = [] {
    std::array<std::array<int16_t, 100>, kNoWeekdays + 1> by_day{};
    for (size_t s = 0; s < kNoWeekdays; ++s) {
        for (size_t dd = 1; dd < 100; ++dd) by_day[s][dd] = static_cast<int16_t>((s + dd) % 7 + 1);
    }
    return by_day;
}();

// s of a YYMM, or kNoWeekdays for a month with a zero part (or MM above 12 from 2000
// on). Each month's is worked out the first time it is asked for and kept, as s + 1 (0
// is not yet known).
class MonthShifts {
  public:
    size_t of(int32_t yymm) {
        auto& known = shifts_[static_cast<size_t>(yymm)];
        uint8_t s1 = known.load(std::memory_order_relaxed);
        if (s1 == 0) {
            const auto n1 = day_number(static_cast<float>(yymm * 100 + 1));
            s1 = static_cast<uint8_t>((n1 ? (*n1 - 1 + 2) % 7 : kNoWeekdays) + 1);
            known.store(s1, std::memory_order_relaxed);
        }
        return s1 - 1u;
    }

  private:
    std::array<std::atomic<uint8_t>, kMonths> shifts_{};
};

MonthShifts& month_shifts() {
    static MonthShifts shifts;
    return shifts;
}

int16_t weekday_of(MonthShifts& shifts, int32_t month, int32_t dd) {
    return kByDay[shifts.of(month)][static_cast<size_t>(dd)];
}

int16_t weekday_of(MonthShifts& shifts, float d) {
    if (!(d >= 1.0F && d <= kLastDate)) return 0;
    const auto whole = static_cast<int32_t>(d);
    if (static_cast<float>(whole) != d) return 0;
    return weekday_of(shifts, whole / 100, whole % 100);
}

using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));
using Shorts = int16_t __attribute__((vector_size(8)));

Floats only(Floats x, Ints mask) {
    return std::bit_cast<Floats>(std::bit_cast<Ints>(x) & mask);
}

bool all_set(Ints mask) {
    mask &= __builtin_shufflevector(mask, mask, 2, 3, 0, 1);
    mask &= __builtin_shufflevector(mask, mask, 1, 0, 3, 2);
    return mask[0] != 0;
}

// Four dates of any months: YYMM and DD in single precision, which is exact for whole
// numbers up to 31 December 2099; a date that is no whole number of that range becomes
// 0, whose month has no weekdays. Gives the YYMM of the last of the four.
int32_t four_weekdays(MonthShifts& shifts, const float* dates, int16_t* out) {
    Floats d;
    std::memcpy(&d, dates, sizeof d);
    d = only(d, (d >= 1.0F) & (d <= kLastDate));
    d = only(d, __builtin_convertvector(__builtin_convertvector(d, Ints), Floats) == d);
    const Ints month = __builtin_convertvector((d + 0.5F) * 0.01F, Ints);
    const Ints dd =
        __builtin_convertvector(d - __builtin_convertvector(month, Floats) * 100.0F, Ints);
    for (int i = 0; i < 4; ++i) out[i] = weekday_of(shifts, month[i], dd[i]);
    return month[3];
}

// The month of the last dates seen, which most runs of four records lie in: x = s + DD
// for every date of the month, the weekday index x mod 7 + 1.
class OneMonth {
  public:
    void enter(MonthShifts& shifts, int32_t yymm) {
        const size_t s = shifts.of(yymm);
        weekdays_ = s != kNoWeekdays;
        first_ = static_cast<float>(yymm * 100 + 1);
        last_ = std::min(static_cast<float>(yymm * 100 + 99), kLastDate);
        day_zero_ = static_cast<float>(yymm * 100 - static_cast<int32_t>(s));
    }
    // False (and nothing written) unless all four are whole dates of this month.
    bool four_weekdays(const float* dates, int16_t* out) const {
        if (!weekdays_) return false;
        Floats d;
        std::memcpy(&d, dates, sizeof d);
        const Ints in_month = (d >= first_) & (d <= last_);
        // Exact: a date of the month and its day 0 lie above 10000 and less than 106
        // apart. Dates outside the month are not converted at all.
        const Floats x = only(d - day_zero_, in_month);
        const Ints whole = __builtin_convertvector(x, Ints);
        if (!all_set(in_month & (__builtin_convertvector(whole, Floats) == x))) return false;
        const Ints weeks = __builtin_convertvector(x * (1.0F / 7.0F), Ints);  // x below 106
        const Shorts index = __builtin_convertvector(whole - weeks * 7 + 1, Shorts);
        std::memcpy(out, &index, sizeof index);
        return true;
    }

  private:
    bool weekdays_ = false;
    float first_ = 0.0F;
    float last_ = 0.0F;
    float day_zero_ = 0.0F;  // the month's day 0 less s
};

}  // namespace

void DataFile::compute_weekdays() {
    MonthShifts& shifts = month_shifts();
    weekday[0] = 0;
    const float* dates = v[0].data();
    int16_t* out = weekday.data();
    const size_t count = static_cast<size_t>(n < kMaxRecords ? n : kMaxRecords);
    OneMonth month;
    size_t r = 1;
    for (; r + 3 <= count; r += 4) {
        if (!month.four_weekdays(dates + r, out + r)) {
            month.enter(shifts, four_weekdays(shifts, dates + r, out + r));
        }
    }
    for (; r <= count; ++r) out[r] = weekday_of(shifts, dates[r]);
}

}  // namespace zq::market
