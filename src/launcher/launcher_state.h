// What the launcher knows for its whole run: the files it read at start, the edition and
// the data types found installed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/settings/settings.h"

namespace zq::platform {
class Dos;
}

namespace zq::launcher {

struct LauncherState {
    settings::Colors colors;
    settings::DataType type;        // the current data type
    std::vector<std::string> help;  // help page 1 of the current type
    bool plus = false;              // a performance analyzer variant is installed
    std::vector<int> installed;     // data types with a chart analyzer variant, ascending

    std::string edition() const { return plus ? "QUOR+" : "QUOR"; }
    // Several variants to choose from: the type is asked before a program starts.
    bool asks_type() const { return installed.size() >= 2; }
    void set_type(int number);
};

// The first installed type's name, then " * " and the name of every further type but 5.
std::string type_line(const std::vector<int>& installed);

// Start-up: the colour file, the settings file and help page 1 (StartupFileError when one
// cannot be read), then the probing of "ZQeval1".."ZQeval4" and "ZQPLOT1".."ZQPLOT5".
LauncherState read_startup(const platform::Dos& dos);

}  // namespace zq::launcher
