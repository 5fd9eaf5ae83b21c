/*
 * Turns flat lists of numbers into the two settings structs and back: reading goes through padded,
 * so the slicing after it can count on exactly ten values, and lines_of joins the fields in the
 * same order.
 */
#include "chart/studies/strategy_files.h"

#include <algorithm>

namespace zq::chart::studies {

namespace {

constexpr size_t kLines = 10;

// Three input values give those three and seven zeros; twelve give the first ten.
std::array<float, kLines> padded(std::span<const float> lines) {
    std::array<float, kLines> all{};
    std::copy_n(lines.begin(), std::min(lines.size(), kLines), all.begin());
    return all;
}

}  // namespace

StrategySettings strategy_settings_from(std::span<const float> lines) {
    const auto all = padded(lines);
    StrategySettings s;
    // Entries 0 to 6 are the parameters and 7 to 9 the spares, the order lines_of writes.
    std::copy_n(all.begin(), kParameterCount, s.parameters.begin());
    std::copy_n(all.begin() + kParameterCount, s.spare.size(), s.spare.begin());
    return s;
}

RangeSettings range_settings_from(std::span<const float> lines) {
    const auto all = padded(lines);
    RangeSettings s;
    std::copy_n(all.begin(), 6, s.double_ranges.begin());
    std::copy_n(all.begin() + 6, 3, s.single_ranges.begin());
    s.spare = all[9];
    return s;
}

std::vector<float> lines_of(const StrategySettings& s) {
    std::vector<float> lines(s.parameters.begin(), s.parameters.end());
    lines.insert(lines.end(), s.spare.begin(), s.spare.end());
    return lines;
}

std::vector<float> lines_of(const RangeSettings& s) {
    std::vector<float> lines(s.double_ranges.begin(), s.double_ranges.end());
    lines.insert(lines.end(), s.single_ranges.begin(), s.single_ranges.end());
    lines.push_back(s.spare);
    return lines;
}

}  // namespace zq::chart::studies
