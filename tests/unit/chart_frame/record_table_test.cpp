/*
 * Checks the data side of the chart without typing keys: which field plays which role, which
 * records a window covers, how far apart its dates lie, and what loading puts in the table. The
 * first three are plain calculations on numbers. The loading tests join them on real files: a
 * summary is read first, a span is made from its record count, and load_window() fills the table
 * from both. Records and fields count from 1, while the offset counts the records skipped.
 */
#include <gtest/gtest.h>

#include "chart/record_table.h"
#include "chart_fixture.h"

namespace zq::chart::testing {
namespace {

TEST(ChartColumnRoles, FollowTheNumberOfFields) {
    struct Case {
        int nf;
        ColumnRoles roles;
    };
    // The role numbers are field numbers, with the date in field 1. Only seven fields include an
    // open, which takes field 2 and moves the others up by one.
    const Case cases[] = {
        {2, {.high = 2, .low = 2, .close = 2}},
        {3, {.high = 2, .low = 2, .close = 2, .volume = 3}},
        {4, {.high = 2, .low = 3, .close = 4}},
        {5, {.high = 2, .low = 3, .close = 4, .volume = 5}},
        {6, {.high = 2, .low = 3, .close = 4, .volume = 5, .open_interest = 6}},
        {7, {.open = 2, .high = 3, .low = 4, .close = 5, .volume = 6, .open_interest = 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nf);
        ASSERT_TRUE(roles_for(c.nf).has_value());
        EXPECT_EQ(*roles_for(c.nf), c.roles);
    }
    // With fewer than two fields there is no series beside the date, and more than seven have no
    // layout, which is why WIDE with its 8 fields is refused.
    for (int nf : {0, 1, 8, 10}) EXPECT_FALSE(roles_for(nf).has_value()) << nf;
}

TEST(ChartWindowSpan, DefaultIsTheLastPeriodsAndAStartNarrowsIt) {
    struct Case {
        int records;
        int periods;
        int start;  // 0: the default span
        WindowSpan expected;
    };
    // The expected span lists periods, offset and record count. Starting at 900 of 1000 with 560
    // periods skips 899 records and leaves 101.
    const Case cases[] = {
        {50, 70, 0, {70, 0, 50}},         // fewer records than the window: all of them
        {50, 70, 30, {70, 29, 21}},       // records 30..50
        {1000, 140, 0, {140, 860, 140}},  // records 861..1000
        {1000, 140, 1, {140, 0, 140}},   {1000, 560, 900, {560, 899, 101}},
        {560, 560, 0, {560, 0, 560}},    {0, 70, 0, {70, 0, 0}},  // an empty file: nothing to load
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + "/" + std::to_string(c.periods) + "/" +
                     std::to_string(c.start));
        WindowSpan span = default_span(c.records, c.periods);
        if (c.start != 0) {
            auto from = span_from(span, c.records, c.start);
            ASSERT_TRUE(from.has_value());
            span = *from;
        }
        EXPECT_EQ(span, c.expected);
    }
    // Start records outside the file are refused.
    const WindowSpan base = default_span(50, 70);
    // Start 0 has to be tried here, because in the table above it means that no start is given.
    // For 50 records, 51 is the first number past the end.
    for (int start : {0, -1, 51}) EXPECT_FALSE(span_from(base, 50, start).has_value()) << start;
}

TEST(ChartPeriodicity, FromTheSpreadOfTheWindowsDates) {
    struct Case {
        float first, last;
        int periods;
        Periodicity expected;
    };
    // The days between the two dates are set against the window's periods, not the records loaded:
    // 39 / 70 is under one day, 517 / 70 about 7, 3600 / 140 about 26, and the fourth case about
    // 260.
    const Case cases[] = {
        {920301, 920409, 70, Periodicity::kDaily},     // 39 days over 70 periods
        {920101, 930601, 70, Periodicity::kWeekly},    // 517 days
        {900101, 991201, 140, Periodicity::kMonthly},  // about 3600 days
        {500101, 991201, 70, Periodicity::kLonger},
        {920300, 920409, 70, Periodicity::kUnknown},  // a zero day
        {920301, 0, 70, Periodicity::kUnknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compute_periodicity(c.first, c.last, c.periods), c.expected)
            << c.first << " " << c.last;
    }
}

class ChartLoadTest : public ChartFrameTest {};

TEST_F(ChartLoadTest, LoadsTheWindowsRecordsWithStatistics) {
    const FileSummary file = read_file_summary(db(), "LONG");
    EXPECT_EQ(file.nf, 7);
    EXPECT_EQ(file.records, 1000);
    EXPECT_EQ(file.first_date, daily_dates(1).front());
    EXPECT_EQ(file.last_date, daily_dates(1000).back());
    ASSERT_EQ(file.field_names.size(), 7u);

    RecordTable t;
    // The span skips 1000 - 140 = 860 records, so record r of the table is record 860 + r of the
    // file.
    load_window(db(), file, default_span(file.records, 140), t);
    EXPECT_EQ(t.n, 140);
    EXPECT_EQ(t.offset, 860);
    EXPECT_EQ(t.ticker, "LONG");
    EXPECT_EQ(t.roles, *roles_for(7));
    // Record 1 of the window is record 861 of the file, record 140 is record 1000.
    EXPECT_EQ(t.at(1, 2), 2000 + 861);
    EXPECT_EQ(t.at(140, 7), 7000 + 1000);
    EXPECT_EQ(t.date(1), daily_dates(861).back());
    EXPECT_EQ(t.at(141, 2), 0);  // nothing past the window
    EXPECT_EQ(t.field_name(5), "SET5");
    EXPECT_EQ(t.field_name(8), "");
    for (int c = 1; c <= 7; ++c) {
        const ColumnStats& s = t.stats[static_cast<size_t>(c)];
        EXPECT_EQ(s.first_valid, 1) << c;
        if (c > 1) {
            EXPECT_EQ(s.min, 1000 * c + 861) << c;
            EXPECT_EQ(s.max, 1000 * c + 1000) << c;
        }
    }
    // LONG has seven fields, so column 8 has no valid record, and 0 stands for that because
    // records count from 1.
    EXPECT_EQ(t.stats[8].first_valid, 0);
    EXPECT_EQ(t.periodicity, Periodicity::kDaily);
}

TEST_F(ChartLoadTest, ZeroVolumeAndOpenInterestOfTheLastRecordTakeThePreviousValues) {
    // ZERO is not in the catalogue; the summary and the load find it by name alone. The array's
    // first index is the field less one, so v[5] is field 6, the volume.
    market::DataFile file = make_file("ZERO", 7, 10);
    file.v[5][10] = 0;  // volume of the last record
    file.v[6][10] = 0;  // open interest
    file.v[4][10] = 0;  // a zero close stays zero
    add_file(db(), file);
    RecordTable t;
    load_window(db(), read_file_summary(db(), "ZERO"), default_span(10, 70), t);
    // Record 9 supplies the values, 6000 + 9 and 7000 + 9. The close is left alone, and its zero
    // counts as the column's minimum.
    EXPECT_EQ(t.at(10, 6), 6009);
    EXPECT_EQ(t.at(10, 7), 7009);
    EXPECT_EQ(t.at(10, 5), 0);
    EXPECT_EQ(t.stats[5].min, 0);
}

TEST_F(ChartLoadTest, RefusedLoadsLeaveTheTableAsItWas) {
    RecordTable t;
    load_window(db(), read_file_summary(db(), "SHORT"), default_span(50, 70), t);
    const float kept = t.at(1, 2);

    const FileSummary wide = read_file_summary(db(), "WIDE");
    // The table already holds SHORT, so a load that cleared or partly filled it before failing
    // would show in the checks at the end.
    EXPECT_EQ(zq::testing::error_code_of([&] { load_window(db(), wide, default_span(20, 70), t); }),
              err::kIllegalFunctionCall);
    const FileSummary empty = read_file_summary(db(), "EMPTY");
    EXPECT_EQ(zq::testing::error_code_of([&] { load_window(db(), empty, default_span(0, 70), t); }),
              err::kIllegalFunctionCall);
    // The record file went missing after the file was chosen.
    const FileSummary shorter = read_file_summary(db(), "SHORT");
    // The summary must be read before the file is removed, so that the error comes from
    // load_window() itself.
    fs::remove(tmp_ / "DB" / "SHORT.NDX");
    EXPECT_EQ(
        zq::testing::error_code_of([&] { load_window(db(), shorter, default_span(50, 70), t); }),
        err::kFileNotFound);
    EXPECT_EQ(t.ticker, "SHORT");
    EXPECT_EQ(t.at(1, 2), kept);
    EXPECT_EQ(t.n, 50);
}

}  // namespace
}  // namespace zq::chart::testing
