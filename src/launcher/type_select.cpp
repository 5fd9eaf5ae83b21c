#include "launcher/type_select.h"

#include <string>

#include "shared/settings/settings.h"

namespace zq::launcher {

std::optional<int> select_data_type(ui::Ui& ui, const std::vector<int>& installed) {
    ui.title_box("TYPE OF DATA/ANALYSIS");
    ui.status("Press <Esc> to Cancel");
    const int count = static_cast<int>(installed.size());
    for (int i = 1; i <= count; ++i) {
        std::string line = "<" + std::to_string(i) + "> ";
        line += settings::data_type_name(installed[static_cast<size_t>(i - 1)]);
        ui.write(line, 7 + 2 * i, 30);
    }
    ui.locate(21, 27);
    ui.show_cursor(true);
    ui.print("Select One: ");
    const ui::KeyResult key = ui.key_tone();
    ui.show_cursor(false);

    // Only a single digit key names an entry: "1.5" cannot be typed as one key.
    const int pick = key.length == 1 && key.code >= '1' && key.code <= '9' ? key.code - '0' : 0;
    if (pick < 1 || pick > count) {
        ui.tone();
        return std::nullopt;
    }
    ui.working();
    ui.color(31);
    ui.write("*", 7 + 2 * pick, 25);
    // The mark stays up while the settings file is written, not only in text memory.
    ui.console().present();
    return installed[static_cast<size_t>(pick - 1)];
}

}  // namespace zq::launcher
