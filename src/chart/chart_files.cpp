/*
 * Loads the chart's start-up text files into one ChartFiles and writes the settings, palette and
 * strategy files back. On reading, lines become floats, their count and values are checked, and
 * the first thing that does not fit is thrown as a StartupFileError carrying the file's name. The
 * data type comes first because its digit is part of the names built for the later files. The
 * format functions put values out in the order the readers take them in, so the two orders must
 * change together.
 */
#include "chart/chart_files.h"

#include <cmath>

#include "platform/dos/files.h"
#include "platform/error.h"
#include "shared/number.h"

namespace zq::chart {

namespace {

[[noreturn]] void fail(int code, const std::string& file) {
    throw settings::StartupFileError(code, file);
}

// A number line: blanks around it allowed; anything else is no number of ours.
float number_of(const std::string& line, const std::string& file) {
    // A result that is not finite is the one sign of a bad line, so it is tested before the value
    // is narrowed to float.
    const double v = num::val(line);
    if (!std::isfinite(v)) fail(err::kTypeMismatch, file);
    return static_cast<float>(v);
}

// Blank lines are dropped wherever they stand, so the values after one move up a place. The
// callers' size checks count values, not lines.
std::vector<float> numbers_of(const std::vector<std::string>& lines, const std::string& file) {
    std::vector<float> out;
    for (const auto& line : lines) {
        // A blank last line (an editor's final line end) is no value.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        out.push_back(number_of(line, file));
    }
    return out;
}

ChartSettings read_settings_file(const std::filesystem::path& dir, const std::string& name) {
    const auto values = numbers_of(settings::read_startup_lines(dir, name), name);
    // Ten settings and the mode make eleven values at least; further ones are ignored.
    if (values.size() < kSettingValues + 1) fail(err::kInputPastEnd, name);
    ChartSettings chart;
    for (size_t i = 0; i < kSettingValues; ++i) chart.values[i] = values[i];
    // Stays a float until it is checked, so 2.5 is refused instead of being cut to 2.
    const float mode = values[kSettingValues];
    // The mode indexes the palettes and the mode table: nothing else may pass.
    if (mode != std::floor(mode) || mode < 0 || mode > kGraphicsModes)
        fail(err::kTypeMismatch, name);
    chart.graphics_mode = static_cast<int>(mode);
    return chart;
}

Palettes read_palette_file(const std::filesystem::path& dir, const std::string& name) {
    const auto values = numbers_of(settings::read_startup_lines(dir, name), name);
    // 17 items of 11 modes need 187 values; further ones are ignored.
    if (values.size() < static_cast<size_t>(kColourItems * kPaletteModes)) {
        fail(err::kInputPastEnd, name);
    }
    Palettes p{};
    // Runs on across items, so item 2 in mode 3 takes values[2 * 11 + 3], the value at index 25.
    size_t k = 0;
    for (auto& item : p) {
        for (int& value : item) {
            const float v = values[k++];
            if (v < 0 || v > 255) fail(err::kTypeMismatch, name);
            // The range test comes before the cast, which drops a fraction: 7.9 becomes 7.
            value = static_cast<int>(v);
        }
    }
    return p;
}

// An existing file keeps its own spelling, so saving does not add a second file whose name differs
// only in case. new_name serves only when no file is found.
std::filesystem::path write_target(const std::filesystem::path& dir, const std::string& name,
                                   const std::string& new_name) {
    if (auto path = settings::find_file(dir, name)) return *path;
    return dir / new_name;
}

}  // namespace

// Counts from 1. The view points into lines, so it holds only until lines is changed or destroyed.
std::string_view MenuNames::line(int number) const {
    if (number < 1 || static_cast<size_t>(number) > lines.size()) return {};
    return lines[static_cast<size_t>(number - 1)];
}

std::string settings_file_name(std::string_view digit) {
    return "a" + std::string(digit) + "SETS";
}
std::string palette_file_name(std::string_view digit) {
    return "a" + std::string(digit) + "KOLORS";
}
std::string menus_file_name(std::string_view digit) {
    return "a" + std::string(digit) + "MENUS";
}
std::string help_file_name(std::string_view digit) {
    return "a" + std::string(digit) + "help";
}
std::string parameters_file_name(std::string_view digit) {
    return "op" + std::string(digit) + "SETS";
}
std::string ranges_file_name(std::string_view digit) {
    return "ov" + std::string(digit) + "SETS";
}

ChartFiles read_chart_files(const std::filesystem::path& dir) {
    ChartFiles f;
    f.type = settings::read_settings(dir);
    const std::string& t = f.type.digit;
    f.chart = read_settings_file(dir, settings_file_name(t));
    f.colors = settings::read_colors(dir);
    f.palettes = read_palette_file(dir, palette_file_name(t));
    f.menu_help = settings::read_help_page(dir, t, kMenuHelpPage);
    f.settings_help = settings::read_help_page(dir, t, kSettingsHelpPage);
    f.chart_help = settings::read_startup_lines(dir, help_file_name(t));
    f.strategy_help = settings::read_help_page(dir, t, kStrategyHelpPage);
    f.parameter_help = settings::read_help_page(dir, t, kParameterHelpPage);
    f.names.lines = settings::read_startup_lines(dir, menus_file_name(t));
    f.names.lines.resize(kMenuLines);
    // The strategy files have no required count: a line that is no number fails, but the vector
    // may have any length.
    f.strategy_parameters = numbers_of(settings::read_startup_lines(dir, parameters_file_name(t)),
                                       parameters_file_name(t));
    f.strategy_ranges =
        numbers_of(settings::read_startup_lines(dir, ranges_file_name(t)), ranges_file_name(t));
    return f;
}

// The mode must come last, since the reader takes it from the place after the ten settings.
std::string format_settings_file(const ChartSettings& chart) {
    std::vector<std::string> lines;
    for (float v : chart.values) lines.push_back(num::item(v));
    lines.push_back(num::item(static_cast<float>(chart.graphics_mode)));
    return platform::join_crlf(lines);
}

std::string format_palette_file(const Palettes& palettes) {
    std::vector<std::string> lines;
    for (const auto& item : palettes) {
        for (int v : item) lines.push_back(num::item(static_cast<float>(v)));
    }
    return platform::join_crlf(lines);
}

// Each file is replaced as a whole, but the pair is not one step: if writing the palettes raises
// an error, the new settings are already in place.
void write_chart_files(const std::filesystem::path& dir, std::string_view digit,
                       const ChartSettings& chart, const Palettes& palettes) {
    const std::string sets = settings_file_name(digit);
    platform::write_file_atomic(write_target(dir, sets, sets), format_settings_file(chart));
    platform::write_file_atomic(
        write_target(dir, palette_file_name(digit), "a" + std::string(digit) + "kolors"),
        format_palette_file(palettes));
}

void write_strategy_files(const std::filesystem::path& dir, std::string_view digit,
                          const std::vector<float>& parameters, const std::vector<float>& ranges) {
    const auto lines_of = [](const std::vector<float>& values) {
        std::vector<std::string> lines;
        for (float v : values) lines.push_back(num::item(v));
        return platform::join_crlf(lines);
    };
    const std::string op = parameters_file_name(digit);
    const std::string ov = ranges_file_name(digit);
    platform::write_file_atomic(write_target(dir, op, op), lines_of(parameters));
    platform::write_file_atomic(write_target(dir, ov, ov), lines_of(ranges));
}

}  // namespace zq::chart
