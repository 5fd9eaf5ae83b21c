// Formulas over the analysis items: the ratio items 28..52 derived from the portfolio
// items and the value now, and the ranking of the rows by one item or by a formula over
// two. A zero divisor gives 0 for its row; a result beyond the range of a single is kept
// at the largest single of its sign, so no row ever holds an infinity or a NaN.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "perf/engine/result_table.h"

namespace zq::perf {

enum class Operation { kSum, kDifference, kProduct, kRatio };

// Item t of every row := a (op) b, times k for a product or a ratio.
void apply_formula(ResultTable& table, int t, int a, int b, Operation op, float k = 1);
// One row's value of the formula.
float formula_value(float a, float b, Operation op, float k);

struct RatioItem {
    int item;
    std::string_view heading;
    Operation op;
    int a;
    int b;
    float k;
};
constexpr int kRatioCount = kItemCount - kFirstRatioItem;  // 25
// The ratio items in the order they are computed (an item that feeds a later one first).
const std::array<RatioItem, kRatioCount>& ratio_items();
// Items 28..52 of every row.
void compute_ratios(ResultTable& table);

// The ranking formulas offered on the formula screen, choices 1..6.
struct RankingFormula {
    std::string_view formula;      // "<1> A + B"
    std::string_view description;  // "Simple Sum"
    std::string_view prefix;       // of the ranking label: "THE SUM OF"
};
constexpr int kFormulaChoices = 7;  // 7 is "Cancel"
const std::array<RankingFormula, kFormulaChoices>& ranking_formulas();

// Item 0 of every row := item a; ranking label := heading of a; detail items a and none.
// Then the ranking step.
void rank_by_item(ResultTable& table, int a);
// Item 0 of every row := formula `choice` (1..6) over items a and b; ranking label :=
// prefix + ": " + heading of a + " AND " + heading of b. Then the ranking step.
void rank_by_formula(ResultTable& table, int a, int b, int choice);
// The ranking step: limits of item 0 (global and screen), detail items, the rank-value
// sort in the current order and the renumbering.
void ranking_step(ResultTable& table, int a, int b);

}  // namespace zq::perf
