// The " DISPLAY COLORS " screen: background and foreground, never the same.
#pragma once

#include "shared/settings/settings.h"
#include "shared/ui/ui.h"

namespace zq::launcher {

// Runs until <Enter> or <Esc>; the changes show at once. Returns the colours to keep
// (the caller writes the colour file).
settings::Colors colour_screen(ui::Ui& ui, settings::Colors colors);

}  // namespace zq::launcher
