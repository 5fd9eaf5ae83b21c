/*
 * Computes simple moving averages and exponential smoothing, first on plain spans indexed by
 * record number, then on columns of a RecordTable. The table versions check the column numbers,
 * start at the source column's first valid record and store the returned one with the target. That
 * lets series be chained: a 5-period average of a column valid from record 10 is itself valid from
 * record 14, and a further average of it starts there.
 */
#include "chart/studies/averages.h"

#include <algorithm>

#include "platform/error.h"

namespace zq::chart::studies {

namespace {

void check_span(std::span<const float> values, int n) {
    if (n < 0 || values.size() < static_cast<size_t>(n) + 1) {
        raise(err::kSubscriptOutOfRange, "series shorter than its records");
    }
}

}  // namespace

int moving_average(std::span<const float> source, std::span<float> target, int n, int start,
                   int periods) {
    if (periods < 1 || start < 1) raise(err::kIllegalFunctionCall, "average periods or start");
    check_span(source, n);
    check_span(target, n);
    const long e_long = static_cast<long>(start) + periods - 1;
    if (e_long > n) {
        // Fewer valid records than periods: no mean can be formed, and records past n
        // hold nothing of this window, so none is read.
        std::fill(target.begin() + 1, target.begin() + n + 1, 0.0F);
        // For a table column this lies past the last record, so no record counts as valid, while a
        // huge period count still fits an int.
        return static_cast<int>(std::min<long>(e_long, kMaxWindow + 1L));
    }
    // With start 1 and 3 periods, e is 3: records 1 and 2 become 0, record 3 gets the mean of
    // 1..3, and at record 4 source(1) leaves the sum as source(4) enters.
    const int e = static_cast<int>(e_long);
    const float divisor = static_cast<float>(periods);
    float sum = 0;
    for (int r = start; r <= e; ++r) sum += source[static_cast<size_t>(r)];
    std::fill(target.begin() + 1, target.begin() + e, 0.0F);
    target[static_cast<size_t>(e)] = sum / divisor;
    for (int r = e + 1; r <= n; ++r) {
        // The old value leaves before the new one enters: that order fixes the result's bits.
        sum = (sum - source[static_cast<size_t>(r - periods)]) + source[static_cast<size_t>(r)];
        target[static_cast<size_t>(r)] = sum / divisor;
    }
    return e;
}

int smooth(std::span<const float> source, std::span<float> target, int n, int start, int periods) {
    if (periods < 1 || start < 1) raise(err::kIllegalFunctionCall, "smoothing periods or start");
    check_span(source, n);
    check_span(target, n);
    if (start > n) return start;
    // 3 periods give a = 0.5, so a source of 10, 20 gives 10, then 20 * 0.5 + 10 * 0.5 = 15. Each
    // step reads source(r) before it writes target(r), so both may be the same span.
    const float a = 2.0F / static_cast<float>(periods + 1);
    const float b = 1.0F - a;
    target[static_cast<size_t>(start)] = source[static_cast<size_t>(start)];
    for (int r = start + 1; r <= n; ++r) {
        const float weighted_new = source[static_cast<size_t>(r)] * a;
        const float weighted_old = target[static_cast<size_t>(r - 1)] * b;
        target[static_cast<size_t>(r)] = weighted_new + weighted_old;
    }
    return start;
}

namespace {

void check_columns(int source, int target) {
    if (source < 0 || source >= kColumns || target < 0 || target >= kColumns) {
        raise(err::kSubscriptOutOfRange, "column outside 0..9");
    }
}

int start_of(const RecordTable& table, int source) {
    // A loaded column starts at record 1; one never loaded has first valid 0, taken as 1.
    return std::max(1, table.stats[static_cast<size_t>(source)].first_valid);
}

}  // namespace

int moving_average(RecordTable& table, int source, int target, int periods) {
    check_columns(source, target);
    if (source == target) raise(err::kIllegalFunctionCall, "average into its own column");
    const int e = moving_average(table.col[static_cast<size_t>(source)],
                                 table.col[static_cast<size_t>(target)], table.n,
                                 start_of(table, source), periods);
    table.stats[static_cast<size_t>(target)].first_valid = e;
    return e;
}

int smooth(RecordTable& table, int source, int target, int periods) {
    check_columns(source, target);
    const int s =
        smooth(table.col[static_cast<size_t>(source)], table.col[static_cast<size_t>(target)],
               table.n, start_of(table, source), periods);
    table.stats[static_cast<size_t>(target)].first_valid = s;
    return s;
}

// 100 records valid from record 10 give 100 - 10 + 1 = 91. A column number outside the table gives
// 0, too few for an overlay.
int max_periods(const RecordTable& table, int source) {
    if (source < 0 || source >= kColumns) return 0;
    return table.n - start_of(table, source) + 1;
}

}  // namespace zq::chart::studies
