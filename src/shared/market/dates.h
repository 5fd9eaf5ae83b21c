// Dates as the files hold them: YYMMDD for the 1900s, and from 2000 on
// (year - 1900) x 10000 + MMDD (5 January 2000 is 1000105), so numeric order is time order.
#pragma once

#include <optional>
#include <string>

namespace zq::market {

struct Ymd {
    int year = 0;   // full year, 1901..2099
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

std::optional<Ymd> split_date(float date);  // nullopt for a date with a zero part
float make_date(int year, int month, int day);
// 1 Monday .. 7 Sunday; 0 when the date has a zero part. Correct for 1901-2099.
int weekday_index(float date);
const char* weekday_name(int index);  // "Monday" .. "Sunday"; "" for 0

}  // namespace zq::market
