// The screen a program shows instead of loading a record file that holds more than
// 1600 records (TooManyRecords); the caller then returns to its main menu.
#pragma once

#include "shared/ui/ui.h"

namespace zq::market {

// Clears the screen, beeps, shows "UNABLE-- 1600 --RECORDS MAXIMUM" centred on row 10 in
// inverse video and "Press <SPACEBAR> to Continue" on the status line, and waits for a key.
void show_too_many_records(ui::Ui& ui);

}  // namespace zq::market
