// Record tables for the studies' tests: a window of closes (a closes-only file, so the
// close is column 2) with dates 900101, 900102, ..., and a way to write an average column
// by hand so a crossing pattern can be laid out record by record.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "chart/record_table.h"

namespace zq::chart::studies::testing {

inline std::unique_ptr<RecordTable> table_of(const std::vector<float>& closes) {
    auto table = std::make_unique<RecordTable>();
    table->nf = 2;
    table->roles = *roles_for(2);
    table->n = static_cast<int>(closes.size());
    table->periods = 560;
    table->field_names = {"Date", "Close"};
    for (int r = 1; r <= table->n; ++r) {
        table->at(r, kDateColumn) = static_cast<float>(900100 + r);
        table->at(r, table->roles.close) = closes[static_cast<size_t>(r - 1)];
    }
    table->compute_stats();
    return table;
}

// Column `column` = values for records 1.., valid from record `first_valid`.
inline void set_column(RecordTable& table, int column, const std::vector<float>& values,
                       int first_valid) {
    for (size_t i = 0; i < values.size(); ++i) {
        table.at(static_cast<int>(i) + 1, column) = values[i];
    }
    table.stats[static_cast<size_t>(column)].first_valid = first_valid;
}

// The records 1..n of a column.
inline std::vector<float> column_of(const RecordTable& table, int column) {
    std::vector<float> values;
    for (int r = 1; r <= table.n; ++r) values.push_back(table.at(r, column));
    return values;
}

}  // namespace zq::chart::studies::testing
