// The launcher's main menu: the screen, and the keys it answers to.
#pragma once

#include <optional>

#include "launcher/launcher_state.h"
#include "shared/ui/ui.h"

namespace zq::launcher {

enum class MenuKey { kQuit, kHelp, kAccess, kPlot, kExport, kRank, kColors, kDate, kTime };

// Draws the whole menu in the user's colours; the clock is the key wait's.
void draw_main_menu(ui::Ui& ui, const LauncherState& state);
// Redraws only the bottom line, after a refused key.
void draw_menu_prompt(ui::Ui& ui);
// The task a (folded) key picks: "=" is "+" and "X" is "E"; nullopt for any other key.
std::optional<MenuKey> menu_key(const ui::KeyResult& key);

}  // namespace zq::launcher
