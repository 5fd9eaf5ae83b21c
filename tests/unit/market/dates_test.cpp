#include "shared/market/dates.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/error.h"

namespace {

using namespace zq::market;

struct WeekdayCase {
    float date;
    int index;
};

TEST(Weekday, TableAcrossTheCenturies) {
    const WeekdayCase cases[] = {
        {10101, 2},    // 1 Jan 1901, five digits: Tuesday
        {10301, 5},    // 1 Mar 1901
        {920315, 7},   // 15 Mar 1992: Sunday
        {960229, 4},   // leap day 1996
        {991231, 5},   // 31 Dec 1999: Friday
        {1000101, 6},  // 1 Jan 2000: Saturday
        {1000105, 3},  // 5 Jan 2000
        {1000229, 2},  // 2000 is a leap year
        {1240101, 1},  // 1 Jan 2024: Monday
        {1240229, 4},
        {1991231, 4},  // 31 Dec 2099: Thursday
        // A day the calendar lacks still gets the old formula's answer in the 1900s.
        {921345, 7},
        // A zero part: no weekday (105 is an old six-digit 5 Jan 2000).
        {105, 0},
        {920015, 0},
        {920300, 0},
        {0, 0},
        {-920315, 0},
        {920315.5F, 0},
        {2000101, 0},  // beyond 2099
        {1001301, 0},  // month 13 of the 2000s
    };
    for (const auto& c : cases) {
        EXPECT_EQ(weekday_index(c.date), c.index) << static_cast<long>(c.date);
    }
    EXPECT_STREQ(weekday_name(7), "Sunday");
    EXPECT_STREQ(weekday_name(1), "Monday");
    EXPECT_STREQ(weekday_name(0), "");
    EXPECT_STREQ(weekday_name(8), "");
}

TEST(Weekday, EveryDayFrom1901To2099MatchesTheCalendar) {
    using namespace std::chrono;
    const sys_days first = year{1901} / January / 1;
    const sys_days last = year{2099} / December / 31;
    long previous = *day_number(make_date(1900 + 1, 1, 1)) - 1;
    for (sys_days d = first; d <= last; d += days{1}) {
        const year_month_day ymd{d};
        const int y = static_cast<int>(ymd.year());
        const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int dd = static_cast<int>(static_cast<unsigned>(ymd.day()));
        const float stored = make_date(y, m, dd);
        ASSERT_EQ(weekday_index(stored), static_cast<int>(weekday{d}.iso_encoding()))
            << y << "-" << m << "-" << dd;
        // Day numbers run on by one a day, across the turn of the century too.
        const long n = *day_number(stored);
        ASSERT_EQ(n, previous + 1) << y << "-" << m << "-" << dd;
        previous = n;
        ASSERT_TRUE(valid_date(stored));
        ASSERT_EQ(split_date(stored), (Ymd{y, m, dd}));
    }
    // The old formula's own numbering is kept: 398 for 1 Jan 1901, 33709 for 920315.
    EXPECT_EQ(day_number(10101), 398);
    EXPECT_EQ(day_number(920315), 33709);
}

TEST(Dates, SplitAndMake) {
    EXPECT_EQ(make_date(1992, 3, 15), 920315.0F);
    EXPECT_EQ(make_date(2000, 1, 5), 1000105.0F);
    EXPECT_EQ(make_date(1901, 1, 1), 10101.0F);
    EXPECT_EQ(make_date(2099, 12, 31), 1991231.0F);
    // Numeric order is time order.
    EXPECT_LT(make_date(1991, 12, 31), make_date(1992, 1, 1));
    EXPECT_LT(make_date(1999, 12, 31), make_date(2000, 1, 1));

    for (float bad : {105.0F, 920015.0F, 921301.0F, 920132.0F, 0.0F, 10.5F, 2000101.0F}) {
        EXPECT_FALSE(split_date(bad).has_value()) << bad;
        EXPECT_FALSE(valid_date(bad)) << bad;
    }
    // Split keeps a day the month lacks; valid_date does not.
    EXPECT_EQ(split_date(920230), (Ymd{1992, 2, 30}));
    EXPECT_FALSE(valid_date(920230));
    EXPECT_FALSE(valid_date(1010229));
    EXPECT_TRUE(valid_date(1000229));

    const int bad_parts[][3] = {{1900, 1, 1},  {2100, 1, 1}, {1992, 0, 1},
                                {1992, 13, 1}, {1992, 1, 0}, {1992, 1, 32}};
    for (const auto& p : bad_parts) {
        try {
            make_date(p[0], p[1], p[2]);
            ADD_FAILURE() << p[0] << "-" << p[1] << "-" << p[2];
        } catch (const zq::Error& e) {
            EXPECT_EQ(e.code(), zq::err::kIllegalFunctionCall);
        }
    }
}

}  // namespace
