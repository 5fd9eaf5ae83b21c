// The chart analyzer's own files in the program directory, named with the data-type
// digit t: the chart settings "a"+t+"SETS" (settings A..F, four spares, the graphics
// mode), the palettes "a"+t+"KOLORS" (17 colour items x 11 modes), the display names
// "a"+t+"MENUS", the chart help lines "a"+t+"help", and the strategy files "op"+t+"SETS"
// and "ov"+t+"SETS". All are text, one item a line, numbers in the number display form.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "shared/settings/settings.h"

namespace zq::chart {

constexpr int kSettingValues = 10;  // A..F on lines 1..6, 7..10 spare
constexpr int kColourItems = 17;    // 0 background .. 16
constexpr int kPaletteModes = 11;   // graphics modes 0..10 (0 = not chosen yet)
constexpr int kMenuLines = 36;
constexpr int kGraphicsModes = 10;  // modes 1..10; the mode screen offers 1..9

// Help pages of the chart analyzer: main menu, chart settings, strategy menu, parameters.
constexpr int kMenuHelpPage = 5;
constexpr int kSettingsHelpPage = 6;
constexpr int kStrategyHelpPage = 8;
constexpr int kParameterHelpPage = 9;

struct ChartSettings {
    // values[0..5] are the settings A..F; 6..9 are kept as read.
    std::array<float, kSettingValues> values{2, 70, 2, 2, 0, 0, 0, 0, 0, 0};
    int graphics_mode = 0;  // 0 = not chosen yet: the adapter's default is used
    float& setting(char letter) { return values[static_cast<size_t>(letter - 'A')]; }
    float setting(char letter) const { return values[static_cast<size_t>(letter - 'A')]; }
    bool operator==(const ChartSettings&) const = default;
};

// palette[item][mode]: the palette value of a colour item in a graphics mode.
using Palettes = std::array<std::array<int, kPaletteModes>, kColourItems>;

// The display names the settings, mode and colour screens show.
struct MenuNames {
    std::vector<std::string> lines;  // kMenuLines lines (short files padded with "")
    // Settings 1..10 (A..F are 1..6), modes 1..10, colour items 1..16; "" for any
    // other number and for lines the file does not have.
    std::string_view setting(int number) const { return in(number, 10) ? line(number) : ""; }
    std::string_view mode(int number) const { return in(number, 10) ? line(10 + number) : ""; }
    std::string_view colour_item(int number) const {
        return in(number, 16) ? line(20 + number) : "";
    }

  private:
    static bool in(int number, int last) { return number >= 1 && number <= last; }
    std::string_view line(int number) const;
};

// Everything the program reads before its screen opens.
struct ChartFiles {
    settings::DataType type;
    settings::Colors colors;
    ChartSettings chart;
    Palettes palettes{};
    MenuNames names;
    std::vector<std::string> chart_help;  // "a"+t+"help": shown one line at a time
    std::vector<std::string> menu_help, settings_help, strategy_help, parameter_help;
    std::vector<float> strategy_parameters;  // "op"+t+"SETS", as many lines as it holds
    std::vector<float> strategy_ranges;      // "ov"+t+"SETS"
};

std::string settings_file_name(std::string_view digit);    // "a2SETS"
std::string palette_file_name(std::string_view digit);     // "a2KOLORS"
std::string menus_file_name(std::string_view digit);       // "a2MENUS"
std::string help_file_name(std::string_view digit);        // "a2help"
std::string parameters_file_name(std::string_view digit);  // "op2SETS"
std::string ranges_file_name(std::string_view digit);      // "ov2SETS"

// Reads every start-up file from the program directory in the program's order. A missing
// or short file raises settings::StartupFileError naming it (53 missing, 62 too short,
// 13 a line that is not a number where one is needed).
ChartFiles read_chart_files(const std::filesystem::path& dir);

// The text of the two files written together by S: the settings file (11 lines) and
// the palette file (187 lines), CR LF line ends.
std::string format_settings_file(const ChartSettings& chart);
std::string format_palette_file(const Palettes& palettes);

// Writes both files atomically, over the existing files whatever the case of their
// names, else as "a"+t+"SETS" and "a"+t+"kolors". Errors raise zq::Error.
void write_chart_files(const std::filesystem::path& dir, std::string_view digit,
                       const ChartSettings& chart, const Palettes& palettes);

// Writes the strategy files "op"+t+"SETS" and "ov"+t+"SETS" (one number a line) the
// same way, over the existing files whatever their case.
void write_strategy_files(const std::filesystem::path& dir, std::string_view digit,
                          const std::vector<float>& parameters, const std::vector<float>& ranges);

}  // namespace zq::chart
