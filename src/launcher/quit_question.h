// <Esc> on the main menu: " Are You Sure? (Y/N): " over a rule on the bottom line.
#pragma once

#include "shared/ui/ui.h"

namespace zq::launcher {

// True for "Y" (the screen is then cleared); the clock runs while it waits.
bool quit_question(ui::Ui& ui);

}  // namespace zq::launcher
