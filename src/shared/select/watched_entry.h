// A line entry that tells its caller when typing starts and when the typed text is
// erased to nothing again, so that a prompt can say what Enter does at that moment
// (with nothing typed it shows more files; with a number typed it takes the number).
// It edits as the toolkit's line entry does: characters, Backspace, Esc (erases the
// line), Enter; extended keys are ignored.
#pragma once

#include <functional>

#include "shared/ui/ui.h"

namespace zq::select {

// `on_typing(true)` when the first character is typed, `on_typing(false)` when the text
// becomes empty again. Whatever the hook draws (a status line), the cursor comes back to
// the entry and the typed text keeps the colour it started in.
ui::LineResult watched_line_entry(ui::Ui& ui, const std::function<void(bool typing)>& on_typing);

}  // namespace zq::select
