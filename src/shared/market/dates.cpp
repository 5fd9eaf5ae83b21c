#include "shared/market/dates.h"

#include "platform/error.h"

namespace zq::market {

namespace {

constexpr long kLastDate = 1991231;  // 31 December 2099

struct Parts {
    long yy;  // years since 1900: 1..199
    long mm;
    long dd;
};

// The digits of a date as the old routines took them apart, without the text detour:
// YY, MM and DD are the number's last-but-four, middle and last two digits.
std::optional<Parts> parts_of(float date) {
    if (!(date >= 1.0F) || date > static_cast<float>(kLastDate)) return std::nullopt;
    // Positive and below 2^24: the conversion rounds down and back exactly.
    const auto d = static_cast<long>(date);
    if (static_cast<float>(d) != date) return std::nullopt;
    Parts p{d / 10000, d / 100 % 100, d % 100};
    if (p.yy == 0 || p.mm == 0 || p.dd == 0) return std::nullopt;
    return p;
}

bool leap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long days_from_civil(long y, long m, long d) {
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The classic formula gives 398 for 1 January 1901; days_from_civil gives -25202.
constexpr long kCivilOffset = 398 + 25202;

// The classic formula, in single precision as the old programs computed it. Both sums
// are positive, so converting to an integer is INT's rounding down.
long classic_day_number(const Parts& p) {
    float c = 0.0F;
    if (p.mm < 3) c = p.yy % 4 == 0 ? 1.0F : 2.0F;
    const float years = 365.25F * static_cast<float>(p.yy);
    const float days = 30.56F * static_cast<float>(p.mm) + static_cast<float>(p.dd) + c;
    return static_cast<long>(years) + static_cast<long>(days);
}

}  // namespace

std::optional<Ymd> split_date(float date) {
    auto p = parts_of(date);
    if (!p || p->mm > 12 || p->dd > 31) return std::nullopt;
    return Ymd{static_cast<int>(1900 + p->yy), static_cast<int>(p->mm), static_cast<int>(p->dd)};
}

float make_date(int year, int month, int day) {
    if (year < 1901 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31) {
        raise(err::kIllegalFunctionCall, "no such date");
    }
    return static_cast<float>((year - 1900) * 10000L + month * 100L + day);
}

bool valid_date(float date) {
    auto ymd = split_date(date);
    return ymd && ymd->day <= days_in_month(ymd->year, ymd->month);
}

std::optional<long> day_number(float date) {
    auto p = parts_of(date);
    if (!p) return std::nullopt;
    if (p->yy < 100) return classic_day_number(*p);
    // From 2000 on the stored form is ours; count on with a proper calendar.
    if (p->mm > 12) return std::nullopt;
    return days_from_civil(1900 + p->yy, p->mm, p->dd) + kCivilOffset;
}

int weekday_index(float date) {
    auto n = day_number(date);
    if (!n) return 0;
    return static_cast<int>((*n + 2) % 7) + 1;
}

const char* weekday_name(int index) {
    static constexpr const char* kNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                             "Friday", "Saturday", "Sunday"};
    return index >= 1 && index <= 7 ? kNames[index - 1] : "";
}

}  // namespace zq::market
