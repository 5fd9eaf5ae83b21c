// The lines of the performance listing and of the printouts, built from a result table
// so that their layout can be checked without a screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "perf/engine/result_table.h"
#include "perf/perf_settings.h"

namespace zq::perf {

// Performance listing: the issues line centred, the column headings, and one line per row.
std::vector<std::string> listing_heading(const ResultTable& t, const std::string& issues);
std::string listing_row(const ResultTable& t, int i);  // i = 1..n
std::string listing_averages(const ResultTable& t);
std::vector<std::string> technical_heading(const ResultTable& t);
std::string technical_row(const ResultTable& t, int i);

// Printouts.
constexpr int kCustomChoices = 57;
int custom_width(int choice);  // 1..57
std::string custom_title(const ResultTable& t, int choice);
// The second title line of a column: none, an item's second heading, or the as-of date.
std::string custom_second_title(const ResultTable& t, int choice, const std::string& as_of);
std::string custom_value(const ResultTable& t, int choice, int i);

// "PERFORMANCE FOR THE PERIOD 920217 - 920317" preceded by blanks that centre it in
// `width` columns.
std::string period_title(const ResultTable& t, int width);
std::vector<std::string> standard_heading(const ResultTable& t, int margin);
std::string standard_row(const ResultTable& t, int i, int margin);
std::string standard_composite(const ResultTable& t, int margin);
std::vector<std::string> custom_heading(const ResultTable& t, const std::vector<int>& columns,
                                        int margin, const std::string& as_of);
std::string custom_row(const ResultTable& t, const std::vector<int>& columns, int margin, int i);
// The lines under a printout: the ranking, the notes when footnotes are on, the exceptions.
std::vector<std::string> footnotes(const ResultTable& t, const Notes& notes, bool with_notes,
                                   int margin);

}  // namespace zq::perf
