// Dates as the files hold them: YYMMDD for the 1900s, and from 2000 on
// (year - 1900) x 10000 + MMDD (5 January 2000 is 1000105), so numeric order is time order.
// A 1900s date below 100000 (1901-1909) simply has one digit fewer: 10101 is 1 Jan 1901.
#pragma once

#include <optional>
#include <string>

namespace zq::market {

struct Ymd {
    int year = 0;   // full year, 1901..2099
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    bool operator==(const Ymd&) const = default;
};

// Year, month and day of a stored date; nullopt when a part is zero (an old six-digit
// date of 2000 such as 105), the month is above 12 or the day above 31, or the number is
// not a whole date number of 1901-2099.
std::optional<Ymd> split_date(float date);
// The stored number of a date. A year outside 1901-2099, a month outside 1-12 or a day
// outside 1-31 raises error 5 (illegal function call).
float make_date(int year, int month, int day);
// split_date succeeds and the day exists in its month (no 30 February).
bool valid_date(float date);

// The day number of the weekday and periodicity formulas:
// INT(365.25 x YY) + INT(30.56 x MM + DD + c), c = 2 for January and February (1 in a
// leap year), else 0; YY counts from 1900, so the numbering runs on through 2099.
// nullopt when a part is zero. 1900s dates give the classic formula's value even for
// impossible days (921345), as the old programs computed it.
std::optional<long> day_number(float date);
// 1 Monday .. 7 Sunday; 0 when the date has a zero part. Correct for 1901-2099.
int weekday_index(float date);
const char* weekday_name(int index);  // "Monday" .. "Sunday"; "" for anything else

}  // namespace zq::market
