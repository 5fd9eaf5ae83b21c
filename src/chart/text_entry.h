// The text-mode entry of the chart analyzer's prompts: at the cursor, at most `limit`
// characters, Backspace erases, Enter ends; Esc gives nothing back.
#pragma once

#include <optional>

#include "shared/ui/ui.h"

namespace zq::chart {

std::optional<ui::LineResult> text_entry(ui::Ui& ui, int limit);

}  // namespace zq::chart
