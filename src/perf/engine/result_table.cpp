// Sorting, renumbering and the limits of the result table.
#include "perf/engine/result_table.h"

#include <utility>

namespace zq::perf {

namespace {

// Whether rows i and l (1-based) change places. Equal rank values are exchanged in
// "High to Low" order: the old program did so, and listings depend on that order.
bool must_exchange(const ResultTable& table, SortKey key, int i, int l) {
    const ResultRow& a = table.rows[static_cast<size_t>(i - 1)];
    const ResultRow& b = table.rows[static_cast<size_t>(l - 1)];
    switch (key) {
        case SortKey::kRank:
            // The two orders treat ties differently: <= exchanges equal values, > leaves them.
            // Changing either comparison would reorder tied rows.
            return table.high_to_low ? a.item[kRankValue] <= b.item[kRankValue]
                                     : a.item[kRankValue] > b.item[kRankValue];
        case SortKey::kName:
            return a.name > b.name;
        case SortKey::kLabel:
            return a.label > b.label;
    }
    return false;
}

}  // namespace

void sort_rows(ResultTable& table, SortKey key) {
    // Recorded even when there are too few rows to move.
    table.sort_key = key;
    const int n = table.count();
    int m = 1;
    while (m <= n) m *= 2;
    // The loop above stops at the first power of two beyond n, so halving gives the largest gap
    // that fits: 10 rows use 8, 4, 2 and 1. An empty table starts at gap 0 and skips the sort.
    for (m /= 2; m >= 1; m /= 2) {
        for (int j = 1; j <= n - m; ++j) {
            // Carries a row back in steps of m until a pair is already in order.
            for (int i = j; i > 0; i -= m) {
                const int l = i + m;
                if (!must_exchange(table, key, i, l)) break;
                std::swap(table.rows[static_cast<size_t>(i - 1)],
                          table.rows[static_cast<size_t>(l - 1)]);
            }
        }
    }
}

// Numbers follow the present row order whatever key produced it, so call this only after a sort by
// rank.
void renumber(ResultTable& table) {
    int i = 0;
    for (ResultRow& row : table.rows) row.rank = ++i;
}

Limits compute_limits(const ResultTable& table) {
    Limits limits;
    // An empty table yields zeros for every limit.
    if (table.rows.empty()) return limits;
    limits.min = table.rows.front().item;
    limits.max = table.rows.front().item;
    for (const ResultRow& row : table.rows) {
        for (size_t x = 0; x < row.item.size(); ++x) {
            if (row.item[x] > limits.max[x])
                limits.max[x] = row.item[x];
            else if (row.item[x] < limits.min[x])
                limits.min[x] = row.item[x];
        }
    }
    return limits;
}

void recompute_limits(ResultTable& table, int item) {
    // Unlike compute_limits, an empty table keeps whatever limits it had.
    if (table.rows.empty()) return;
    const auto x = static_cast<size_t>(item);
    float lo = table.rows.front().item[x];
    float hi = lo;
    for (const ResultRow& row : table.rows) {
        if (row.item[x] > hi)
            hi = row.item[x];
        else if (row.item[x] < lo)
            lo = row.item[x];
    }
    // Only the global limits are written; ranking_step copies them to the screen limits.
    table.global_limits.min[x] = lo;
    table.global_limits.max[x] = hi;
}

}  // namespace zq::perf
