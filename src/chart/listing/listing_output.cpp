/*
 * Starts a listing on the screen or the printer and places its texts at columns; a caller runs
 * start_output first and emits rows only when it returned true, since only then is the channel
 * open.
 */
#include "chart/listing/listing_output.h"

namespace zq::chart::listing {

namespace {

constexpr int kMessageRow = 15;

}  // namespace

std::string row_text(const Row& row) {
    std::string out;
    size_t line_start = 0;
    for (const Cell& c : row) {
        // Columns count from 1 on the current line: after "ABCDE" the next free column is 6, so a
        // cell at 4 breaks the line and gets 3 blanks, while a cell at 6 follows directly.
        const auto at = static_cast<int>(out.size() - line_start) + 1;
        if (c.col < at) {
            out += '\n';
            line_start = out.size();
        }
        const auto pad = c.col - (static_cast<int>(out.size() - line_start) + 1);
        if (pad > 0) out.append(static_cast<size_t>(pad), ' ');
        out += c.text;
    }
    return out;
}

void emit(errtrap::OutputChannel& output, const Row& row) {
    for (const Cell& c : row) {
        output.tab(c.col);
        output.print(c.text);
    }
    output.line();
}

bool start_output(PlotContext& context, int colour) {
    ui::Ui& ui = context.ui;
    errtrap::OutputChannel& output = context.output;
    if (colour >= 0) ui.color(colour);
    errtrap::OutputPrompt prompt;
    prompt.text = std::string(kOutputQuestion);
    prompt.row = 0;
    prompt.esc_enter_cancel = true;
    if (!output.ask(prompt)) return false;
    if (output.printing()) {
        if (!output.printer_on()) return false;
        // The chart analyzer reports a printer that is not ready with its own continue
        // step (the short tone, then the screen's continue text).
        if (output.test_printer().state != platform::PrinterState::kReady) {
            // Back to the screen before the notice: continue_step looks at printing() and would
            // otherwise offer a form feed.
            output.select(false);
            ui.clear();
            ui.blink();
            ui.centre(output.status().text, kMessageRow);
            ui.beep();
            context.continue_step();
            return false;
        }
    }
    return output.open();
}

}  // namespace zq::chart::listing
