// Main-menu item [3] "List / Print Data": the records of the window from a chosen one
// on, as a table on the screen or the printer, with the strategy's moving averages when
// the last strategy run made them.
#pragma once

#include <array>
#include <string>

#include "chart/listing/listing_output.h"
#include "chart/plot_program.h"
#include "chart/record_table.h"

namespace zq::chart::listing {

// The strategy averages the listing shows after the fields: none, the first (column 8)
// or both (8 and 9), with their periods.
struct ListingAverages {
    int count = 0;
    std::array<int, 2> periods{};
};

// The averages of the last strategy run: as many as the strategy type says (cleared with
// a new ticker), their periods read back from where each average begins (e = s +
// periods - 1, s the close column's first valid record), also after the strategy menu
// has set every first valid record back to 1.
ListingAverages listing_averages(const PlotState& state);

// The record an answer to "Enter Number or Date of First Record: " selects: the entry
// truncated; 1 .. n that record; a larger number a date (YYMMDD), the first record dated
// on or after it; anything else (0, negative, empty, a date after the last record) 1.
int first_listed_record(const RecordTable& table, double entry);

// The left margin: (11 - 5 x averages) + 5 x (7 - fields).
int listing_margin(int nf, int averages);

// The heading of data column f (2 .. nf), fixed by position: with an open column
// (7 fields) " Open" " High" " Low" "Close" "Volume" "Open/Int", else from " High" on.
std::string column_heading(int nf, int f);

// The heading line and the line of record r.
Row listing_heading(const RecordTable& table, const ListingAverages& averages);
Row listing_row(const RecordTable& table, int r, const ListingAverages& averages);

// PRINT USING "###.##": six places, two decimals, halves away from zero; a value too
// wide for them is printed whole after a "%".
std::string average_picture(float v);

// The whole item: the window's summary, the first record, the output question, the
// list (a key pauses it, Esc ends it), the continue step.
void data_listing(PlotContext& context);

}  // namespace zq::chart::listing
