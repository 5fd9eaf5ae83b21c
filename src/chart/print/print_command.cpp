/*
 * Runs a print key from start to end on the chart session: it maps the key to a kind of dump,
 * checks the printer, opens the session's output channel and feeds a dump's bytes into it. Printer
 * errors raised during the dump are caught here, so the key loop gets a result instead of an
 * exception.
 */
#include "chart/print/print_command.h"

#include <optional>
#include <string>
#include <string_view>

#include "chart/print/dump.h"
#include "platform/error.h"
#include "shared/errtrap/printer_output.h"

namespace zq::chart::print {

namespace {

// The density the chart asks of the kit dump.
constexpr int kKitDensity = 2;
constexpr char kEscKey = 27;

// Waits for a key so that the message can be read, then puts back the command line that the status
// text replaced. The key itself is dropped.
void report_not_ready(engine::ChartSession& s, std::string_view state_text) {
    s.chart.status(std::string(state_text) + "  -  Press ANY Key");
    s.ui.beep();
    s.key();
    s.chart.show_command_line();
}

}  // namespace

std::optional<PrintKind> print_kind(const ui::KeyResult& key) {
    if (key.is('P')) return PrintKind::kDotMatrix;
    if (key.is(static_cast<char>(kCtrlP))) return PrintKind::kKit;
    if (key.is(static_cast<char>(kCtrlL))) return PrintKind::kLaser;
    return std::nullopt;
}

PrintEnd print_screen(engine::ChartSession& s, const ui::KeyResult& key) {
    const std::optional<PrintKind> kind = print_kind(key);
    return kind ? print_screen(s, *kind) : PrintEnd::kNotPrint;
}

PrintEnd print_screen(engine::ChartSession& s, PrintKind kind) {
    errtrap::OutputChannel& out = s.context.output;
    // Checked before the resolution key is asked for, so a printer that is not ready is reported
    // straight after Ctrl-L.
    const errtrap::PrinterStatus& status = out.test_printer();
    if (status.state != platform::PrinterState::kReady) {
        report_not_ready(s, status.text);
        return PrintEnd::kNotReady;
    }

    const bool kit_form = kind == PrintKind::kKit;
    std::string_view resolution;  // empty: the dot-matrix form
    if (kind == PrintKind::kLaser) {
        const ui::KeyResult typed = s.key();
        // Only a one-character key counts, so a longer key whose code happens to equal that of '1'
        // ... '4' is refused too.
        const std::optional<std::string_view> chosen =
            typed.length == 1 ? laser_resolution(typed.code) : std::nullopt;
        if (!chosen) {
            s.ui.beep();
            return PrintEnd::kRefused;
        }
        resolution = *chosen;
    }

    out.select(true);
    if (!out.open()) {
        s.chart.show_command_line();
        return PrintEnd::kNotReady;
    }
    platform::gfx::Kit& kit = s.chart.kit();
    const Sink sink = [&out](std::string_view bytes) { out.send(bytes); };
    try {
        if (kit_form) {
            KitDumpHooks hooks;
            hooks.stop_requested = [&s] {
                const std::optional<ui::KeyResult> k = s.ui.key_within(0);
                return k && k->is(kEscKey);
            };
            hooks.end_tone = [&s] { s.ui.tone(); };
            kit_dump(kit, kKitDensity, sink, hooks);
        } else {
            direct_dump(kit, resolution, sink);
        }
        // Closing is inside the try because a failure here is handled like one in the middle of
        // the dump.
        out.close();
    } catch (const Error&) {
        // A printer that fails in the middle ends the dump; the chart stays as it is.
        out.close_quietly();
    }
    // kit_dump leaves exclusive-or drawing on, also when it is cut short by a printer error.
    // Without this, later drawing would mix with the pixels already there instead of covering
    // them.
    if (kit_form) kit.set_drawing(static_cast<int>(platform::gfx::WriteMode::replace));
    return PrintEnd::kDone;
}

void add_print_commands(engine::CommandTable& commands) {
    const auto command = [](PrintKind kind) {
        // The kind is captured by value, as the handler outlives this call. The PrintEnd result is
        // dropped, since print_screen has already told the user what went wrong.
        return [kind](engine::ChartSession& s) { print_screen(s, kind); };
    };
    commands.add('P', command(PrintKind::kDotMatrix), true);
    commands.add(kCtrlP, command(PrintKind::kKit));
    commands.add(kCtrlL, command(PrintKind::kLaser));
}

}  // namespace zq::chart::print
