// The strategy's two settings files as plain values: "op"+t+"SETS" (the parameters A..G
// and three spare lines) and "ov"+t+"SETS" (the double strategy's ranges A..F, the single
// strategy's A..C and one spare line). The program reads and writes the files as lists
// of numbers, one a line; these turn such a list into the settings and back, so lines
// this program does not use are written back as they were read.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "chart/studies/optimise.h"
#include "chart/studies/strategy.h"

namespace zq::chart::studies {

struct StrategySettings {
    StrategyParameters parameters{};
    std::array<float, 3> spare{};
};

struct RangeSettings {
    std::array<float, 6> double_ranges{};  // A..F: short low, high, increment, long ...
    std::array<float, 3> single_ranges{};  // A..C
    float spare = 0;

    RangeGroup double_short() const {
        return {double_ranges[0], double_ranges[1], double_ranges[2]};
    }
    RangeGroup double_long() const {
        return {double_ranges[3], double_ranges[4], double_ranges[5]};
    }
    RangeGroup single_short() const {
        return {single_ranges[0], single_ranges[1], single_ranges[2]};
    }
};

// A file read to its end may be short: the lines it lacks count as 0, as unread values
// always did; lines past the tenth are not part of the settings.
StrategySettings strategy_settings_from(std::span<const float> lines);
RangeSettings range_settings_from(std::span<const float> lines);
// The ten lines to write.
std::vector<float> lines_of(const StrategySettings& settings);
std::vector<float> lines_of(const RangeSettings& settings);

}  // namespace zq::chart::studies
