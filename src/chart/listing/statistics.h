// Main-menu item [4] "List / Print Statistics": the maximum, minimum, mean and standard
// deviation of every data column of the window, on the screen or the printer.
#pragma once

#include <string>
#include <vector>

#include "chart/listing/listing_output.h"
#include "chart/plot_program.h"
#include "chart/record_table.h"

namespace zq::chart::listing {

struct ColumnStatistics {
    int column = 0;
    std::string name;  // the field name of the file header
    float max = 0;
    float min = 0;
    float mean = 0;
    float sigma = 0;  // sample deviation, divisor n - 1; 0 for a single record
};

// Columns 2 .. nf over records 1 .. n, in single precision: sum and sum of squares in
// record order, mean = sum / n, sigma = sqrt(ABS((sum of squares - mean^2 x n) / (n - 1))).
// Nothing for an empty window.
std::vector<ColumnStatistics> column_statistics(const RecordTable& table);

// The lines after the title: the ticker, the record count and the headings (the first
// `heading_rows` rows, bright on the screen), then one line per column; empty rows are
// blank lines.
struct StatisticsPage {
    std::vector<Row> rows;
    int heading_rows = 0;
};
StatisticsPage statistics_page(const RecordTable& table);

// The whole item: the output question, the page, the continue step.
void data_statistics(PlotContext& context);

}  // namespace zq::chart::listing
