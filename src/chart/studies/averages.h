// The two derived series of the chart: the simple moving average and exponential
// smoothing of one record-table column into another. Both work in single precision in a
// fixed order of operations, so a series computes to the same bits every time; the chart
// overlays, the bands and the strategy simulation all read what these write.
#pragma once

#include <span>

#include "chart/record_table.h"

namespace zq::chart::studies {

// Spans are indexed by record number (index 0 is record 0), so they must hold at least
// n + 1 values; records after n are never read or written.
//
// Mean of the `periods` source values ending at each record, from start record `start`:
// records 1 .. e - 1 become 0 (e = start + periods - 1) and e .. n carry the average. A
// running sum keeps it one addition and one subtraction a record. When the data ends
// before e, records 1 .. n all become 0 and no record is valid. Returns e, the first
// valid record of the target. `periods` below 1 or a start below 1 is error 5.
int moving_average(std::span<const float> source, std::span<float> target, int n, int start,
                   int periods);

// Exponential smoothing with a = 2 / (periods + 1): target(start) = source(start), then
// target(r) = source(r) * a + target(r - 1) * (1 - a). Records before `start` are left
// as they were. Returns start, the first valid record of the target.
int smooth(std::span<const float> source, std::span<float> target, int n, int start, int periods);

// The same on columns of the table: from the source column's first valid record over
// records 1..n, and the target column's first valid record set to the result. A moving
// average from a column into itself is error 5 (it would read values it has replaced).
int moving_average(RecordTable& table, int source, int target, int periods);
int smooth(RecordTable& table, int source, int target, int periods);

// The largest number of periods an overlay of `source` may have: the records from its
// first valid one to n. An overlay takes 2 .. this; fewer than 2 means none can be drawn.
int max_periods(const RecordTable& table, int source);

}  // namespace zq::chart::studies
