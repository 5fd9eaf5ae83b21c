// Printing the chart screen from the chart's key loop (and the cursor's): P sends the
// direct dump to a dot-matrix printer, Ctrl-P the kit's strip dump, Ctrl-L (then a key
// 1 ... 4 for the resolution) the direct dump to a LaserJet.
#pragma once

#include <optional>

#include "chart/engine/session.h"
#include "shared/ui/ui.h"

namespace zq::chart::print {

inline constexpr int kCtrlL = 12;
inline constexpr int kCtrlP = 16;

enum class PrintEnd {
    kDone,      // printed, or a dump stopped by the printer; the chart is as it was
    kNotReady,  // the printer check failed; the chart's command line is shown again
    kRefused,   // Ctrl-L and a key that names no resolution: a beep, nothing printed
    kNotPrint,  // the key is none of the print keys
};

enum class PrintKind { kDotMatrix, kKit, kLaser };

// The print kind of a key; nullopt for the other keys (P counts only as a one-character
// key, not as the Down key's scan code).
std::optional<PrintKind> print_kind(const ui::KeyResult& key);

// The print command on the chart of `session`.
PrintEnd print_screen(engine::ChartSession& session, PrintKind kind);
// The same by the key that was typed (kNotPrint for a key that does not print).
PrintEnd print_screen(engine::ChartSession& session, const ui::KeyResult& key);

// P, Ctrl-P and Ctrl-L into a chart key loop's table.
void add_print_commands(engine::CommandTable& commands);

}  // namespace zq::chart::print
