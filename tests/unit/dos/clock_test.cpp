/*
 * Checks the reading and writing of DOS date and time texts, the fixed clock's calendar
 * arithmetic, and the suite clock, which adds an offset kept in a file to the host's time. Parsing
 * fills in the half that the text does not give from a base DateTime. Setting a suite clock writes
 * the offset file, and a clock built later on the same file takes the offset over. Comparisons
 * with the running host clock allow two seconds of drift.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "platform/error.h"
#include "test_support.h"

namespace zq::platform {
namespace {

using zq::testing::error_code_of;
using zq::testing::TempDir;

// Its odd time and date make it visible which half was carried over: parse_date must keep
// 13:45:30, parse_time must keep June 15, 1992.
const DateTime kBase{1992, 6, 15, 13, 45, 30};

TEST(ParseDate, AcceptsTheFormsTheSystemReads) {
    struct Case {
        const char* text;
        int year, month, day;
    };
    // Two-digit years from 80 up belong to the 1900s and lower ones to the 2000s, so 80 gives 1980
    // but 79 gives 2079. Dash and slash may be mixed, and blanks around the text are accepted.
    const Case cases[] = {
        {"12-31-92", 1992, 12, 31},  {"1-5-00", 2000, 1, 5},       {"6/1/80", 1980, 6, 1},
        {"06-01-79", 2079, 6, 1},    {"02/29/2000", 2000, 2, 29},  {"02-29-96", 1996, 2, 29},
        {"03-15-1980", 1980, 3, 15}, {"12-31-2099", 2099, 12, 31}, {" 07-04/1993 ", 1993, 7, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DateTime t = parse_date(c.text, kBase);
        EXPECT_EQ(t, (DateTime{c.year, c.month, c.day, 13, 45, 30}));  // time of day kept
    }
}

TEST(ParseDate, RefusesWithIllegalFunctionCall) {
    // 1979 and 2100 lie just outside the accepted years 1980 to 2099. 02-29-99 fails because 1999
    // is no leap year, and years of three or five digits are refused rather than cut.
    for (const char* text :
         {"", "12-31", "13-01-92", "00-10-92", "01-00-92", "02-29-99", "02-30-92", "04-31-92",
          "12-31-1979", "01-01-2100", "1-1-123", "1-1-19920", "123-1-92", "12-31-92x", "12.31.92",
          "12--31-92", "a-b-c", "12 31 92", "-1-01-92"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(error_code_of([&] { parse_date(text, kBase); }), err::kIllegalFunctionCall);
    }
}

TEST(ParseTime, AcceptsAndRefuses) {
    struct Case {
        const char* text;
        int hour, minute, second;
    };
    // Missing seconds become 0 and a fraction is dropped, not rounded: 12:30:15.50 gives second
    // 15.
    const Case accepted[] = {
        {"13:45", 13, 45, 0}, {"9:05:07", 9, 5, 7},        {"23:59:59", 23, 59, 59},
        {"0:00", 0, 0, 0},    {"12:30:15.50", 12, 30, 15}, {" 8:5 ", 8, 5, 0},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_time(c.text, kBase), (DateTime{1992, 6, 15, c.hour, c.minute, c.second}));
    }
    // A point after the seconds needs digits behind it, so "12:30:15." is refused although
    // "12:30:15.50" is accepted.
    for (const char* text : {"", "24:00", "12:60", "12:00:60", "12", "12:", ":30",
                             "12:30:", "12-30", "1230", "12:30:15.", "123:00", "x", "12:30 PM"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(error_code_of([&] { parse_time(text, kBase); }), err::kIllegalFunctionCall);
    }
}

TEST(DateTimeText, FixedWidthWithLeadingZeros) {
    DateTime t{2001, 1, 5, 7, 3, 9};
    EXPECT_EQ(date_text(t), "01-05-2001");
    EXPECT_EQ(time_text(t), "07:03:09");
    EXPECT_EQ(date_text(DateTime{1992, 12, 31, 23, 59, 59}), "12-31-1992");
    EXPECT_EQ(time_text(DateTime{1992, 12, 31, 23, 59, 59}), "23:59:59");
}

TEST(FixedClock, AdvanceCarriesIntoDaysMonthsAndYears) {
    struct Case {
        DateTime from;
        int seconds;
        DateTime to;
    };
    // The last case starts after February 29, 1992, so 365 days already lead to March 1, 1993 and
    // the 366th to March 2.
    const Case cases[] = {
        {{1999, 12, 31, 23, 59, 59}, 1, {2000, 1, 1, 0, 0, 0}},
        {{2000, 2, 28, 23, 0, 0}, 3600, {2000, 2, 29, 0, 0, 0}},
        {{1992, 1, 1, 0, 0, 0}, -1, {1991, 12, 31, 23, 59, 59}},
        {{1992, 3, 1, 12, 0, 0}, 366 * 86400, {1993, 3, 2, 12, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(date_text(c.from) + " " + time_text(c.from));
        FixedClock clock(c.from);
        clock.advance_seconds(c.seconds);
        EXPECT_EQ(clock.now(), c.to);
    }
}

// Seconds since midnight of the host's local time.
int host_second_of_day() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

int second_of_day(const DateTime& t) {
    return t.hour * 3600 + t.minute * 60 + t.second;
}

// Close enough across a second tick or midnight.
void expect_near_time_of_day(int got, int want) {
    // Adding a day keeps the remainder from going negative, and a small step backwards ends up
    // near 86400. Got 86399 and want 1 give 86398, which the second half of the check accepts as
    // two seconds.
    int diff = (got - want + 86400) % 86400;
    EXPECT_TRUE(diff <= 2 || diff >= 86400 - 2) << got << " vs " << want;
}

TEST(SuiteClock, OffsetIsSharedThroughTheFile) {
    TempDir t;
    SuiteClock clock = SuiteClock::in_program_dir(t.root());
    expect_near_time_of_day(second_of_day(clock.now()), host_second_of_day());

    clock.set_date("12-31-92");
    // Read once, so that date and time of day come from the same moment.
    DateTime now = clock.now();
    EXPECT_EQ(date_text(now), "12-31-1992");
    expect_near_time_of_day(second_of_day(now), host_second_of_day());

    SuiteClock second = SuiteClock::in_program_dir(t.root());  // the next program
    EXPECT_EQ(date_text(second.now()), "12-31-1992");
    second.set_time("08:30");
    DateTime later = second.now();
    EXPECT_EQ(date_text(later), "12-31-1992");  // setting the time keeps the date
    expect_near_time_of_day(second_of_day(later), 8 * 3600 + 30 * 60);

    // Opening the file by its full path shows that in_program_dir keeps the offset under
    // kClockOffsetFileName.
    SuiteClock third(t / std::string(kClockOffsetFileName));
    expect_near_time_of_day(second_of_day(third.now()), 8 * 3600 + 30 * 60);
    EXPECT_EQ(date_text(third.now()), "12-31-1992");
}

TEST(SuiteClock, RefusedTextsAndFailedWritesChangeNothing) {
    TempDir t;
    SuiteClock clock(t / "nodir/CLOCK.OFS");
    DateTime before = clock.now();
    EXPECT_EQ(error_code_of([&] { clock.set_date("01-01-1990"); }), err::kPathNotFound);
    // The year is enough here: an offset kept in spite of the failed write would show 1990, while
    // the seconds move on anyway.
    EXPECT_EQ(clock.now().year, before.year);

    SuiteClock good(t / "CLOCK.OFS");
    EXPECT_EQ(error_code_of([&] { good.set_date("02-30-92"); }), err::kIllegalFunctionCall);
    EXPECT_EQ(error_code_of([&] { good.set_time("25:00"); }), err::kIllegalFunctionCall);
    // A refused text must fail before anything is written, so the file is not even created.
    EXPECT_FALSE(std::filesystem::exists(t / "CLOCK.OFS"));
}

TEST(SuiteClock, ReadsTheOffsetFileAndIgnoresAGarbledOne) {
    // Ten years of 365 days, 315360000 seconds, the number written in the cases below.
    constexpr long long kTenYearsS = 3650LL * 86400;
    struct Case {
        const char* contents;
        long long offset_s;
    };
    // A valid file holds one whole decimal number of seconds, with an optional minus sign and line
    // end. Anything else counts as offset 0 and raises nothing, including twenty digits that
    // overflow 64 bits.
    const Case cases[] = {
        {"315360000\r\n", kTenYearsS},
        {"-315360000", -kTenYearsS},
        {"", 0},
        {"abc", 0},
        {"315360000x\r\n", 0},
        {"315360000 315360000", 0},
        {"3.1536e8", 0},
        {"--315360000", 0},
        {"99999999999999999999", 0},
        {"9000000000000", 0},  // far beyond any date the system takes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        TempDir t;
        t.file("CLOCK.OFS", c.contents);
        SuiteClock clock(t / "CLOCK.OFS");
        // The shifted moment itself is converted to local time, so the expected hour follows the
        // local time rules of the target date, not those of today.
        std::time_t want_t = std::time(nullptr) + static_cast<std::time_t>(c.offset_s);
        std::tm want{};
        localtime_r(&want_t, &want);
        DateTime got = clock.now();
        EXPECT_EQ(got.year, want.tm_year + 1900);
        EXPECT_EQ(got.month, want.tm_mon + 1);
        expect_near_time_of_day(second_of_day(got),
                                want.tm_hour * 3600 + want.tm_min * 60 + want.tm_sec);
    }
}

}  // namespace
}  // namespace zq::platform
