// Ratio items and ranking formulas.
#include "perf/engine/formulas.h"

#include "perf/engine/compute.h"

namespace zq::perf {

// Fills columns of the result table by arithmetic on other columns of the same row, and turns one
// of them, item 0, into the ranking. This function works out one row's value, apply_formula runs
// it down the rows, and the ratio items and the two-item rankings both go through that pair. A
// ranking writes item 0 and the label first, then hands over to ranking_step for limits, sort and
// renumbering. Ratio columns are not computed on demand, so compute_ratios has to run before a
// ranking reads them.
float formula_value(float a, float b, Operation op, float k) {
    // Each step in single precision; an overflowing step is held at the largest single.
    auto held = [](float v) { return finite(static_cast<double>(v)); };
    switch (op) {
        case Operation::kSum:
            return held(a + b);
        case Operation::kDifference:
            return held(a - b);
        case Operation::kProduct:
            return held(held(a * b) * k);
        case Operation::kRatio:
            if (b == 0) return 0;
            return held(held(a / b) * k);
    }
    return 0;
}

// Both operands are read before the target is stored, so t may be the same item as a or b.
void apply_formula(ResultTable& table, int t, int a, int b, Operation op, float k) {
    const auto ti = static_cast<size_t>(t);
    const auto ai = static_cast<size_t>(a);
    const auto bi = static_cast<size_t>(b);
    for (ResultRow& row : table.rows)
        row.item[ti] = formula_value(row.item[ai], row.item[bi], op, k);
}

const std::array<RatioItem, kRatioCount>& ratio_items() {
    using enum Operation;
    // The order matters because later entries read earlier results: 29 feeds 32, which feeds 43
    // and 51, and 31 feeds 35, then 36, then 44 and 52. With items 10, 11, 13 and 17 at 500, 200,
    // 100 and 50, item 31 is 300, item 35 is 200 and item 36 is 4.
    static const std::array<RatioItem, kRatioCount> items{{
        {28, "PE-RATIO", kRatio, 1, 16, 1},       {29, "TOT BOOK VAL", kProduct, 17, 18, 1},
        {30, "MARKET VALUE", kProduct, 1, 17, 1}, {31, "WORK CAPITAL", kDifference, 10, 11, 1},
        {32, "TOT CAPITAL", kSum, 29, 13, 1},     {33, "CURR-RATIO", kRatio, 10, 11, 1},
        {34, "CASH/SHARE", kRatio, 12, 17, 1},    {35, "NET ASSETS", kDifference, 31, 13, 1},
        {36, "NETASSETS/SH", kRatio, 35, 17, 1},  {37, "WORK CAP/SH", kRatio, 31, 17, 1},
        {38, "DIV YIELD%", kRatio, 15, 1, 100},   {39, "CASH/ASSETS%", kRatio, 12, 10, 100},
        {40, "CASH/LIABS%", kRatio, 12, 11, 100}, {41, "CASH/PRICE%", kRatio, 34, 1, 100},
        {42, "DEBT/BOOK%", kRatio, 13, 29, 100},  {43, "DEBT/CAPTL%", kRatio, 13, 32, 100},
        {44, "NETASST/PRC%", kRatio, 36, 1, 100}, {45, "DIVD/EARN%", kRatio, 15, 16, 100},
        {46, "PRICE/BOOK%", kRatio, 1, 18, 100},  {47, "EARN/BOOK%", kRatio, 16, 18, 100},
        {48, "WORKCAP/PRC%", kRatio, 37, 1, 100}, {49, "PRICE/SALES", kRatio, 30, 14, 1},
        {50, "DEBT/BOOK", kRatio, 13, 29, 1},     {51, "DEBT/CAPITAL", kRatio, 13, 32, 1},
        {52, "NETASST/PRC", kRatio, 36, 1, 1},
    }};
    return items;
}

// Finishes one item for all rows before starting the next. Items 1 and 10 to 18 must already be
// filled, as the formulas start from them.
void compute_ratios(ResultTable& table) {
    for (const RatioItem& r : ratio_items()) apply_formula(table, r.item, r.a, r.b, r.op, r.k);
}

const std::array<RankingFormula, kFormulaChoices>& ranking_formulas() {
    static const std::array<RankingFormula, kFormulaChoices> formulas{{
        {"<1> A + B", "Simple Sum", "THE SUM OF"},
        {"<2> A * B", "Simple Product", "PRODUCT OF"},
        {"<3> A - B", "Simple Difference", "DIFFERENCE"},
        {"<4> A / B", "Simple Ratio", "RATIO OF"},
        {"<5> (A-B)/B*100", "% Change", "% CHANGE"},
        {"<6> (A/B)*100", "% Relative Strength", "% RELATIVE"},
        {"<7> Cancel", "Return to Program Menu", ""},
    }};
    return formulas;
}

// Expects item 0 to be filled already. The sort must come before the renumbering, because rank
// numbers are taken from row positions.
void ranking_step(ResultTable& table, int a, int b) {
    recompute_limits(table, kRankValue);
    table.screen_limits.min[kRankValue] = table.global_limits.min[kRankValue];
    table.screen_limits.max[kRankValue] = table.global_limits.max[kRankValue];
    table.detail_a = a;
    table.detail_b = b;
    sort_rows(table, SortKey::kRank);
    renumber(table);
}

void rank_by_item(ResultTable& table, int a) {
    for (ResultRow& row : table.rows) row.item[kRankValue] = row.item[static_cast<size_t>(a)];
    table.ranking_label = table.headings[static_cast<size_t>(a)];
    ranking_step(table, a, 0);
}

void rank_by_formula(ResultTable& table, int a, int b, int choice) {
    using enum Operation;
    switch (choice) {
        case 1:
            apply_formula(table, kRankValue, a, b, kSum);
            break;
        case 2:
            apply_formula(table, kRankValue, a, b, kProduct, 1);
            break;
        case 3:
            apply_formula(table, kRankValue, a, b, kDifference);
            break;
        case 4:
            apply_formula(table, kRankValue, a, b, kRatio, 1);
            break;
        case 5:
            // The percentage change is built as A/B*100 - 100 in two passes over item 0: A = 15
            // and B = 10 give 150, then 50.
            apply_formula(table, kRankValue, a, b, kRatio, 100);
            for (ResultRow& row : table.rows)
                row.item[kRankValue] = formula_value(row.item[kRankValue], 100, kDifference, 1);
            break;
        case 6:
            apply_formula(table, kRankValue, a, b, kRatio, 100);
            break;
        default:
            return;  // Cancel: nothing changes
    }
    // Choices outside 1..6 have returned by now, so choice - 1 is a valid index.
    const auto& f = ranking_formulas()[static_cast<size_t>(choice - 1)];
    table.ranking_label = std::string(f.prefix) + ": " + table.headings[static_cast<size_t>(a)] +
                          " AND " + table.headings[static_cast<size_t>(b)];
    ranking_step(table, a, b);
}

}  // namespace zq::perf
