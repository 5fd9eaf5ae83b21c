/*
 * Runs the chart's key loop: run reads a key, looks it up in the command table and calls the
 * command found, which works on the session's chart and asks its questions on the status row. The
 * overlay commands compute into one shared work column of the record table and draw it in
 * exclusive-or. Taking an overlay off means drawing it again from the same column, panel, shift
 * and colour, so that has to happen before a new one is computed. Chart::overlay carries those
 * details from one command to the next.
 */
#include "chart/engine/session.h"

#include <cmath>

#include "chart/studies/averages.h"
#include "shared/number.h"

namespace zq::chart::engine {

namespace {

constexpr int kPeriodsLength = 3;
constexpr int kTitleLength = 30;

bool is_escape(const ui::KeyResult& key) {
    return key.is('\x1b');
}

// Y on the status row's question; Esc abandons (beep, nullopt).
std::optional<bool> yes_no(ChartSession& s, const std::string& question) {
    s.chart.status(question);
    const ui::KeyResult key = s.key();
    if (is_escape(key)) {
        s.ui.beep();
        s.chart.show_command_line();
        return std::nullopt;
    }
    // Any key other than Y and Esc counts as No, so callers must tell an empty result (abandon)
    // from false (go on without erasing).
    return key.is('Y');
}

// The printer check of the feed keys: a ready printer gets the character; otherwise
// its state, a beep and a key.
void feed(ChartSession& s, char c) {
    errtrap::OutputChannel& out = s.context.output;
    const errtrap::PrinterStatus& status = out.test_printer();
    if (status.state == platform::PrinterState::kReady) {
        out.select(true);
        if (out.open()) out.send(std::string(1, c));
        out.close();
    } else {
        s.chart.status(std::string(status.text) + "  -  Press ANY Key");
        s.ui.beep();
        // The key is read and dropped; it only holds the message on the row until the user has
        // seen it.
        s.key();
    }
    s.chart.show_command_line();
}

// Steps through the help lines with one blank row after the last. With 3 lines the index goes 0,
// 1, 2, 3 (blank) and back to 0; with no lines it stays at 0 and the row is cleared.
void next_help_line(ChartSession& s) {
    const std::vector<std::string>& lines = s.context.state.files.chart_help;
    Chart& c = s.chart;
    const int count = static_cast<int>(lines.size());
    // The index lives in the chart and not here, so it is brought back into range before it is
    // used as a subscript.
    if (c.help_index >= count + 1 || c.help_index < 0) c.help_index = 0;
    if (c.help_index < count) {
        const std::string& line = lines[static_cast<size_t>(c.help_index)];
        // A line that would run off the row from the command column is centred instead.
        const int room = c.geometry().text_cols - status_column(c.geometry()) + 1;
        if (static_cast<int>(line.size()) > room) {
            c.status_centred(line);
        } else {
            c.status(line);
        }
    } else {
        c.status("");
    }
    c.help_index = (c.help_index + 1) % (count + 1);
}

void title_command(ChartSession& s) {
    s.chart.status("Title: ");
    const auto typed = s.entry(kTitleLength);
    // On Esc entry has already beeped and put the command line back, so nothing is left to do
    // here.
    if (!typed) return;
    if (typed->text.empty()) {
        s.refuse();
        return;
    }
    // The title is stored in the context's state as well as in this chart, and the two must be
    // kept equal.
    s.context.state.user_title = typed->text;
    s.chart.set_user_title(typed->text);
    s.chart.show_command_line();
}

}  // namespace

// Replaces an entry in place, so a code occurs at most once in the table. A feature can therefore
// take over a standard key by adding it again, as the band commands do with % and code 2.
void CommandTable::add(int code, ChartCommand command, bool one_character_only) {
    for (Entry& e : entries_) {
        if (e.code == code) {
            e.one_character_only = one_character_only;
            e.command = std::move(command);
            return;
        }
    }
    entries_.push_back({code, one_character_only, std::move(command)});
}

// The result points into the table's vector and does not outlive a later add, which may move the
// entries.
const ChartCommand* CommandTable::find(const ui::KeyResult& key) const {
    for (const Entry& e : entries_) {
        if (e.code != key.code) continue;
        if (e.one_character_only && key.length != 1) continue;
        return &e.command;
    }
    return nullptr;
}

CommandTable standard_commands() {
    CommandTable t;
    const ChartCommand next_page = [](ChartSession& s) {
        // Pages count from 1: the remainder turns the last page into 0, and the + 1 makes that
        // page 1 again.
        s.chart.page = s.chart.page % kPages + 1;
        s.chart.show_command_line();
    };
    t.add('\r', next_page);
    t.add('N', next_page);
    t.add(' ', [](ChartSession& s) { s.chart.status(""); });
    // Leaving only sets a flag; the loop ends once the command has returned.
    const ChartCommand leave = [](ChartSession& s) { s.leave(); };
    t.add('M', leave);
    t.add('\x1b', leave);
    t.add('A', [](ChartSession& s) { overlay_command(s, studies::OverlayKind::kAverage); });
    t.add('S', [](ChartSession& s) { overlay_command(s, studies::OverlayKind::kSmoothing); });
    t.add('D', [](ChartSession& s) {
        // Without prices the toggle is not even tried; a toggle that reports false gives the same
        // tone.
        if (!s.chart.has_price() || !s.chart.toggle_date_marks()) s.ui.tone();
    });
    t.add('I', [](ChartSession& s) {
        Chart& c = s.chart;
        c.info_index = c.info_index % c.information_entries() + 1;
        c.status(c.information(c.info_index));
    });
    const ChartCommand form_feed = [](ChartSession& s) { feed(s, '\f'); };
    t.add('^', form_feed);
    t.add('6', form_feed);
    const ChartCommand line_feed = [](ChartSession& s) { feed(s, '\n'); };
    t.add('+', line_feed);
    t.add('=', line_feed);
    t.add('%', [](ChartSession& s) { band_command(s, listing::BandType::kPercent); });
    // The plain int overload: 2 is the key code itself, not the digit.
    t.add(2, [](ChartSession& s) { band_command(s, listing::BandType::kBollinger); });
    t.add('*', title_command);
    t.add('8', title_command);
    t.add('?', next_help_line);
    return t;
}

void ChartSession::run(const CommandTable& commands) {
    // Cleared on entry so that a session that was left can be run again.
    leaving_ = false;
    while (!leaving_) {
        const ui::KeyResult k = key();
        const ChartCommand* command = commands.find(k);
        if (command) {
            (*command)(*this);
        } else {
            chart.show_command_line();
        }
    }
}

// The caller must have written its prompt first, because the text starts at the status pen. An
// empty optional means Esc; Enter with nothing typed still returns a result, with length 0.
std::optional<ui::LineResult> ChartSession::entry(int max_length) {
    ui.tone();
    std::string text;
    const int start = chart.status_pen();
    for (;;) {
        const ui::KeyResult k = key();
        if (k.is('\r')) break;
        if (is_escape(k)) {
            ui.beep();
            chart.show_command_line();
            return std::nullopt;
        }
        if (k.is('\b')) {
            if (text.empty()) continue;
            text.pop_back();
            // After pop_back the size gives the column of the character just removed: with the
            // start at 40 and "25" typed, the 5 stood at 41. The pen goes back there too, so that
            // the next character lands in the gap.
            const int col = start + static_cast<int>(text.size());
            chart.text(std::string(1, '\0'), kStatusRow, col, kBackground);
            chart.set_status_pen(col);
            continue;
        }
        // Extended keys, control characters and anything beyond the maximum length are turned down
        // with a beep, and the text typed so far stays as it is.
        if (k.length != 1 || k.raw_code <= 31 || static_cast<int>(text.size()) >= max_length) {
            ui.beep();
            continue;
        }
        const char c = static_cast<char>(k.raw_code);
        text.push_back(c);
        chart.status_append(std::string(1, c));
    }
    ui::LineResult r;
    r.length = static_cast<int>(text.size());
    // Length and value are taken while the text is still here; the move below empties it.
    r.value = num::val(text);
    r.text = std::move(text);
    return r;
}

void ChartSession::refuse() {
    ui.tone();
    chart.show_command_line();
}

// Asks for everything first, then offers to erase the last overlay, and only then computes and
// draws. An abandoned or refused number therefore leaves the chart's overlay state untouched.
void overlay_command(ChartSession& s, studies::OverlayKind kind) {
    Chart& c = s.chart;
    RecordTable& table = c.table();
    if (!c.has_price()) {
        s.refuse();
        return;
    }
    const std::string noun(studies::overlay_noun(kind));
    const std::string verb = studies::overlay_verb(kind);
    int panel = 1;
    if (c.two_panels()) {
        c.status("Plot (1 or 2)?: ");
        const ui::KeyResult k = s.key();
        if (k.length == 1 && k.code > 31) c.status_append(k.text);
        if (is_escape(k)) {
            s.ui.beep();
            c.show_command_line();
            return;
        }
        if (!k.is('1') && !k.is('2')) {
            s.refuse();
            return;
        }
        panel = k.is('1') ? 1 : 2;
    }
    const int source = c.panel_column(panel);
    const int max = studies::max_periods(table, source);
    c.status("Enter Number of Periods (2-" + std::to_string(max) + "): ");
    const auto periods_entry = s.entry(kPeriodsLength);
    if (!periods_entry) return;
    // Fractions are cut before the range check, so 5.5 counts as 5 periods.
    const long periods = static_cast<long>(std::floor(periods_entry->value));
    if (!studies::periods_accepted(periods, max)) {
        s.refuse();
        return;
    }
    const int n = static_cast<int>(periods);
    int shift = 0;
    if (kind == studies::OverlayKind::kAverage) {
        // An average of 10 periods may be shifted by 0 to 9; a smoothing keeps shift 0.
        c.status("Shift Average Left (0-" + std::to_string(n - 1) + ") Periods?: ");
        const auto shift_entry = s.entry(kPeriodsLength);
        if (!shift_entry) return;
        const long typed = static_cast<long>(std::floor(shift_entry->value));
        if (!studies::shift_accepted(typed, n)) {
            s.refuse();
            return;
        }
        shift = static_cast<int>(typed);
    }

    // A period count of 0 means no overlay yet. Erasing is offered only when the new overlay goes
    // on the same panel as the last; an older overlay on the other panel stays on the screen.
    studies::OverlayState& ov = c.overlay;
    if (ov.periods != 0 && ov.panel == panel) {
        if (c.bands.displayed()) {
            const auto erase = yes_no(s, std::string(listing::kEraseBands));
            if (!erase) return;
            if (*erase) erase_bands(c);
        }
        c.bands.value = 0;
        const auto erase = yes_no(s, "Erase Last " + noun + " (Y/N)?: ");
        if (!erase) return;
        if (*erase) {
            // The colour was advanced after the last drawing, so one step back finds the colour it
            // was drawn in. The redraw needs the old work column, and the advance afterwards keeps
            // the colour sequence going.
            ov.step_back_colour();
            c.xor_overlay(ov.panel, table.stats[kWorkColumn].first_valid, ov.shift,
                          ov.colour_item());
            ov.advance_colour();
            ov.remove_last_legend_entry();
        }
    } else {
        c.bands.value = 0;
    }

    c.status_centred(verb + num::str(static_cast<float>(n)) + " Periods");
    if (kind == studies::OverlayKind::kAverage) {
        studies::moving_average(table, source, kWorkColumn, n);
    } else {
        studies::smooth(table, source, kWorkColumn, n);
    }
    ov.add_legend_entry(panel, kind, n);
    c.xor_overlay(panel, table.stats[kWorkColumn].first_valid, shift, ov.colour_item());
    ov.advance_colour();
    c.status(verb + ": " + ov.legend);
    // Recorded after drawing, as the next command needs exactly these values to take this overlay
    // off.
    ov.periods = n;
    ov.kind = kind;
    ov.panel = panel;
    ov.shift = shift;
}

// Needs no questions and passes over an unusable period count without a message. When it runs
// twice, the second average overwrites the first in the work column, so only the second remains
// the last overlay.
void results_overlay(Chart& c, int periods) {
    RecordTable& table = c.table();
    if (!c.has_price()) return;
    const int source = c.panel_column(1);
    if (periods < 2 || periods > studies::max_periods(table, source)) return;
    studies::OverlayState& ov = c.overlay;
    c.status_centred("AVERAGING" + num::str(static_cast<float>(periods)) + " PERIODS");
    studies::moving_average(table, source, kWorkColumn, periods);
    ov.add_legend_entry(1, studies::OverlayKind::kAverage, periods);
    c.xor_overlay(1, table.stats[kWorkColumn].first_valid, 0, ov.colour_item());
    ov.advance_colour();
    c.bands.value = 0;
    // The same state that overlay_command leaves, so that command can later erase this average.
    ov.periods = periods;
    ov.kind = studies::OverlayKind::kAverage;
    ov.panel = 1;
    ov.shift = 0;
}

}  // namespace zq::chart::engine
