// The "TYPE OF DATA/ANALYSIS" screen, shown before a program starts when several data
// types are installed.
#pragma once

#include <optional>
#include <vector>

#include "shared/ui/ui.h"

namespace zq::launcher {

// Lists the installed types and takes one key. Returns the chosen type's number after
// marking it and showing "working"; a key outside the list sounds a short tone and
// returns nullopt (back to the menu).
std::optional<int> select_data_type(ui::Ui& ui, const std::vector<int>& installed);

}  // namespace zq::launcher
