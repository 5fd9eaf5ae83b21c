// Keys D and T: a new system date or time for the whole installation.
#pragma once

#include "platform/dos/clock.h"
#include "shared/ui/ui.h"

namespace zq::launcher {

enum class ClockField { kDate, kTime };

// Asks for the text on row 23; an empty entry changes nothing. A text the clock refuses
// raises error 5 for the launcher's error box.
void clock_entry(ui::Ui& ui, platform::Clock& clock, ClockField field);

}  // namespace zq::launcher
