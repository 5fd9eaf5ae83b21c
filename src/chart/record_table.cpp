/*
 * Works out which records of a ticker's file the chart shows and loads them into the record table.
 * A summary of the file comes first, the spans are computed from its record count, and load_window
 * then reads the file again and copies the chosen records. Records and columns count from 1
 * throughout, while a span's offset is the number of records skipped before the window.
 */
#include "chart/record_table.h"

#include <algorithm>
#include <memory>

#include "platform/error.h"
#include "shared/market/data_file.h"
#include "shared/market/database.h"
#include "shared/market/dates.h"

namespace zq::chart {

// Maps the field count to columns; column 1 never gets a role. With two or three fields high, low
// and close all share column 2, so a single price series still works as a bar. Roles not named
// keep their defaults.
std::optional<ColumnRoles> roles_for(int nf) {
    switch (nf) {
        case 2:
            return ColumnRoles{.high = 2, .low = 2, .close = 2};
        case 3:
            return ColumnRoles{.high = 2, .low = 2, .close = 2, .volume = 3};
        case 4:
            return ColumnRoles{.high = 2, .low = 3, .close = 4};
        case 5:
            return ColumnRoles{.high = 2, .low = 3, .close = 4, .volume = 5};
        case 6:
            return ColumnRoles{.high = 2, .low = 3, .close = 4, .volume = 5, .open_interest = 6};
        case 7:
            return ColumnRoles{
                .open = 2, .high = 3, .low = 4, .close = 5, .volume = 6, .open_interest = 7};
        default:
            return std::nullopt;
    }
}

std::string_view RecordTable::field_name(int c) const {
    // Columns count from 1 and names from 0, so column 1 is field_names[0]. A file may have fewer
    // names than fields, in which case the result is empty.
    if (c < 1 || c > nf || static_cast<size_t>(c) > field_names.size()) return {};
    return field_names[static_cast<size_t>(c - 1)];
}

void RecordTable::compute_stats() {
    for (int c = 0; c < kColumns; ++c) {
        ColumnStats s;
        if (c >= 1 && c <= nf && n >= 1) {
            const auto& column = col[static_cast<size_t>(c)];
            // Element 0 is not a record; the range covers elements 1 to n. Columns outside 1 ...
            // nf, and an empty table, get default statistics, which also clears older values.
            const auto [lo, hi] = std::minmax_element(column.begin() + 1, column.begin() + n + 1);
            s = {*lo, *hi, 1};
        }
        stats[static_cast<size_t>(c)] = s;
    }
}

FileSummary read_file_summary(const market::Database& db, std::string_view ticker) {
    auto file = std::make_unique<market::DataFile>();
    db.read_header(ticker, *file);
    db.read_records(*file);
    FileSummary summary;
    summary.ticker = file->name;
    summary.nf = file->f;
    summary.field_names = file->set_names;
    summary.records = file->n;
    summary.first_date = file->n > 0 ? file->date(1) : 0.0F;
    // The record file's own first record names the last date, whatever the order.
    summary.last_date = db.read_record_header(ticker, file->f).last_date;
    return summary;
}

// The window is the newest records: 300 records and 100 periods give offset 200, that is records
// 201 to 300. With only 60 records the offset would be -40, so all 60 are taken from offset 0,
// while periods stays 100.
WindowSpan default_span(int records, int periods) {
    WindowSpan span{periods, records - periods, periods};
    if (span.offset < 0) {
        span.n = records;
        span.offset = 0;
    }
    return span;
}

std::optional<WindowSpan> span_from(const WindowSpan& base, int records, int start) {
    if (start < 1 || start > records) return std::nullopt;
    WindowSpan span = base;
    span.offset = start - 1;
    // The window is shortened at the end of the file, never lengthened: with 300 records and a
    // base of 100, start 251 gives offset 250 and n 50.
    if (records - span.offset < span.n) span.n = records - span.offset;
    return span;
}

Periodicity compute_periodicity(float first_date, float last_date, int periods) {
    const auto first = market::day_number(first_date);
    const auto last = market::day_number(last_date);
    if (!first || !last || periods <= 0) return Periodicity::kUnknown;
    // Average days per period: 700 days over 100 periods is 7, hence weekly. A value on a limit
    // belongs to the shorter class, so exactly 10 is still weekly.
    const float spacing = static_cast<float>(*last - *first) / static_cast<float>(periods);
    if (spacing <= 3) return Periodicity::kDaily;
    if (spacing <= 10) return Periodicity::kWeekly;
    if (spacing <= 50) return Periodicity::kMonthly;
    return Periodicity::kLonger;
}

void load_window(const market::Database& db, const FileSummary& summary, const WindowSpan& span,
                 RecordTable& table) {
    const auto roles = roles_for(summary.nf);
    if (!roles) raise(err::kIllegalFunctionCall, "fields outside 2..7");
    // Checked before the file is read; the copy below relies on these limits to stay inside the
    // table's columns.
    if (span.n < 1 || span.n > kMaxWindow || span.offset < 0) {
        raise(err::kIllegalFunctionCall, "window outside 1..560 records");
    }
    auto file = std::make_unique<market::DataFile>();
    db.read_header(summary.ticker, *file);
    // The roles were chosen from the summary's field count, so a file with another count now would
    // have its columns misread.
    if (file->f != summary.nf) raise(err::kIllegalFunctionCall, "header changed since selection");
    db.read_records(*file);
    if (span.offset + span.n > file->n) raise(err::kInputPastEnd, "record file ends early");

    // Filled apart and moved in at the end, so a failed read leaves the table as it was.
    auto fresh = std::make_unique<RecordTable>();
    fresh->ticker = summary.ticker;
    fresh->field_names = file->set_names;
    fresh->nf = file->f;
    fresh->roles = *roles;
    fresh->periods = span.periods;
    fresh->offset = span.offset;
    fresh->n = span.n;
    for (int c = 1; c <= file->f; ++c) {
        const auto& from = file->v[static_cast<size_t>(c - 1)];
        auto& to = fresh->col[static_cast<size_t>(c)];
        // Table column c comes from v[c - 1], and both keep their first record at element 1. With
        // offset 200, file record 201 becomes table record 1.
        std::copy_n(from.begin() + span.offset + 1, span.n, to.begin() + 1);
    }
    // A last record downloaded before the exchange reported volume or open interest
    // carries 0 there; the record before stands in so the chart does not drop to 0.
    if (span.n >= 2) {
        for (int c : {6, 7}) {
            // Column 6 is open interest in a six-field file and volume in a seven-field one, where
            // open interest is column 7.
            if (c > file->f) continue;
            float& last = fresh->at(span.n, c);
            if (last == 0) last = fresh->at(span.n - 1, c);
        }
    }
    // Must follow the replacement above, or a 0 in the last record would become the column's
    // minimum.
    fresh->compute_stats();
    fresh->periodicity = compute_periodicity(fresh->date(1), fresh->date(span.n), span.periods);
    table = *fresh;
}

}  // namespace zq::chart
