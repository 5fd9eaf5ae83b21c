/*
 * Builds the launcher's state from the files in the program directory and from a probe for
 * installed programs. The settings are read before the help page because their digit selects it.
 * set_type changes number, digit and name together, so that the three keep describing the same
 * type.
 */
#include "launcher/launcher_state.h"

#include "platform/dos/dos.h"
#include "shared/number.h"

namespace zq::launcher {

void LauncherState::set_type(int number) {
    type.number = number;
    type.digit = num::text(static_cast<float>(number));
    type.name = std::string(settings::data_type_name(number));
}

std::string type_line(const std::vector<int>& installed) {
    std::string line;
    for (size_t i = 0; i < installed.size(); ++i) {
        if (i == 0) {
            line = settings::data_type_name(installed[i]);
        } else if (installed[i] != 5) {
            line += " * ";
            line += settings::data_type_name(installed[i]);
        }
    }
    return line;
}

LauncherState read_startup(const platform::Dos& dos) {
    const auto& dir = dos.program_dir();
    LauncherState s;
    s.colors = settings::read_colors(dir);
    s.type = settings::read_settings(dir);
    s.help = settings::read_help_page(dir, s.type.digit, 1);
    for (int i = 1; i <= 4; ++i) {
        if (dos.find_program("ZQeval" + std::to_string(i))) s.plus = true;
    }
    for (int i = 1; i <= settings::kDataTypeCount; ++i) {
        if (dos.find_program("ZQPLOT" + std::to_string(i))) s.installed.push_back(i);
    }
    return s;
}

}  // namespace zq::launcher
