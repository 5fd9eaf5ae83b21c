// What the performance analyzer reads at start from its program directory: the shared
// colour, settings and help files, its notes, its menu file and its settings file. A
// missing or short file stops the program with one line naming it.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "perf/perf_settings.h"
#include "shared/settings/settings.h"

namespace zq::perf {

inline constexpr std::string_view kMenuFile = "STKMENUS";
constexpr int kMenuGroups = 6;
constexpr int kItemsPerGroup = 6;
constexpr int kShownGroups = 4;
constexpr int kHelpPage1 = 10;
constexpr int kHelpPage2 = 11;

// The menu file: item r of group g, then the six group titles.
struct MenuTexts {
    std::array<std::array<std::string, kItemsPerGroup>, kMenuGroups> items{};
    std::array<std::string, kMenuGroups> titles{};

    // The menu text of a key 'A' to 'V' (the title of that function's screen).
    const std::string& of(char key) const;
};

// The 42 fields of the menu file (StartupFileError 53 when missing, 62 when short).
MenuTexts read_menu_file(const std::filesystem::path& dir);
MenuTexts parse_menu_file(const std::vector<std::string>& lines);

struct Startup {
    settings::Colors colors;
    settings::DataType type;
    std::vector<std::string> help1;  // page 10
    std::vector<std::string> help2;  // page 11
    Notes notes;
    MenuTexts menus;
    Settings settings;
};

Startup read_startup(const std::filesystem::path& dir);

}  // namespace zq::perf
