// What the data listing and the statistics share: a printed line as texts at columns
// (as PRINT TAB places them), and the start of a listing on the screen or the printer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chart/plot_program.h"
#include "shared/errtrap/printer_output.h"

namespace zq::chart::listing {

// A text that starts at a column (from 1).
struct Cell {
    int col = 1;
    std::string text;
    bool operator==(const Cell&) const = default;
};
using Row = std::vector<Cell>;

// The row as the channel prints it on a line of any width: blanks up to each column; a
// text that already ran past the next column puts that one on a new line ("\n").
std::string row_text(const Row& row);
// The row through the channel, then a line end.
void emit(errtrap::OutputChannel& output, const Row& row);

inline constexpr std::string_view kOutputQuestion = " Output to Printer? (Y/N): ";
inline constexpr std::string_view kStopText = "Press ANY Key to STOP";

// " Output to Printer? (Y/N): " on the status row (Esc or Enter: false, back to the
// menu); for the printer "Turn Printer ON ..." and the printer test, a printer that is
// not ready reported on a cleared screen with the continue step. true: the channel is
// open on the chosen device. `colour` is the question's colour (-1: the user's).
bool start_output(PlotContext& context, int colour);

}  // namespace zq::chart::listing
