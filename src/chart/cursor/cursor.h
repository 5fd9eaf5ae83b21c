// The chart's cursor (key C): a vertical line moved from record to record, the values of
// the record under it in the bottom rows, and the trend and channel lines drawn through
// points marked with it.
#pragma once

#include <memory>

#include "chart/engine/engine.h"
#include "chart/engine/session.h"

namespace zq::chart::cursor {

// What outlives one use of the cursor: the slope of the last trend line and whether a
// channel line of that slope may be drawn (until the next first mark).
struct TrendMemory {
    float slope = 0;  // pixel rows per pixel column
    bool channel = false;
};

struct Segment {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Segment&) const = default;
};

// A line from (x, y) with `slope` to the right axis; where it would leave the rows top ..
// bottom first, it ends at that row instead.
Segment trend_segment(int x, int y, float slope, int right_axis, int top, int bottom);

// Finds the command of a print key in the chart's table (nullptr: none there).
using PrintLookup = std::function<const engine::ChartCommand*(const ui::KeyResult&)>;

// Key C on the chart: the cursor mode until a leave key (or a printer that is not ready).
void cursor_command(engine::ChartSession& session, TrendMemory& memory, const PrintLookup& print);

// Adds key C to the engine's key loop; printing from the cursor uses the engine's own
// print commands, whenever they are added.
void add_cursor(const std::shared_ptr<engine::ChartEngine>& engine);

}  // namespace zq::chart::cursor
