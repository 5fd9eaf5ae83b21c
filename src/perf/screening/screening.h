// Screening: out of the rows of the last run, those whose chosen analysis items all lie
// between the screen minimum and maximum of each item. The user chooses the items (menu
// key S), sets their limits (T), resets every limit to the range the run found (U) and
// lists the rows that pass (V) on the screen or the printer.
#pragma once

#include <string>
#include <vector>

#include "perf/engine/result_table.h"
#include "shared/errtrap/printer_output.h"
#include "shared/ui/ui.h"

namespace zq::perf {

constexpr int kMaxFilterItems = 17;

// What the screening keeps for the whole program run: the items survive new runs (the
// run itself resets the limits, which live in the result table).
struct ScreenFilter {
    std::vector<int> items;   // analysis item numbers 0..52, in the order chosen
    bool values_set = false;  // "[Screen Values SET]" rather than "CLEARED" on the menu
};

// Both limits included; the test stops at the first item out of its limits.
bool row_passes(const ResultTable& t, const std::vector<int>& items, int row);
std::vector<int> passing_rows(const ResultTable& t, const std::vector<int>& items);

// The screen limits of all items become their global limits; the menu shows CLEARED.
void clear_screen_limits(ResultTable& t, ScreenFilter& filter);

// A line of the criteria table (the filter item `k`, 1-based): number, heading, the screen
// minimum and maximum.
std::string criteria_line(const ResultTable& t, const ScreenFilter& filter, int k);
std::string criteria_heading();
// The column headings of the result list and one passing row (`m`: its running number).
std::string filter_heading(const ResultTable& t, const std::vector<int>& items);
std::string filter_row(const ResultTable& t, const std::vector<int>& items, int m, int row);
// `text` preceded by the blanks that centre it in 80 columns.
std::string centred80(const std::string& text);

// The menu keys S (choose the items, then their limits), T (limits), U (clear) and V (run
// the filter). `title` is the printed title of the result list.
void screening_key(ui::Ui& ui, errtrap::OutputChannel& out, ResultTable& t, ScreenFilter& filter,
                   char key, const std::string& title);

}  // namespace zq::perf
