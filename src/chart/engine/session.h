// The chart screen's one-key command loop: a table of commands by key (the ones of the
// chart itself, and those the other chart features add), the graphics-mode line entry
// of its prompts, and the averages and smoothing commands with their overlay drawing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chart/engine/chart.h"
#include "chart/plot_program.h"
#include "shared/ui/ui.h"

namespace zq::chart::engine {

class ChartSession;
using ChartCommand = std::function<void(ChartSession&)>;

// Commands by the key's code (upper-cased; an extended key gives its scan code). An
// entry may take only one-character keys, so that P is not the Down key (scan code 80).
class CommandTable {
  public:
    void add(int code, ChartCommand command, bool one_character_only = false);
    void add(char key, ChartCommand command, bool one_character_only = false) {
        add(static_cast<unsigned char>(key), std::move(command), one_character_only);
    }
    // The command of a key; a later entry for the same key replaces an earlier one.
    const ChartCommand* find(const ui::KeyResult& key) const;

  private:
    struct Entry {
        int code;
        bool one_character_only;
        ChartCommand command;
    };
    std::vector<Entry> entries_;
};

// The commands of the chart itself: pages, leaving, averages and smoothing, date marks,
// information line, title, help line, form and line feeds.
CommandTable standard_commands();

class ChartSession {
  public:
    ChartSession(PlotContext& context, Chart& chart)
        : context(context), ui(context.ui), chart(chart) {}

    // Runs the loop from the command line that is on the screen until M or Esc.
    void run(const CommandTable& commands);
    // The next key (upper-cased).
    ui::KeyResult key() { return ui.key_next(); }
    // The graphics-mode line entry at the end of the status row's text, at most
    // `max_length` characters. Esc beeps and gives nothing (the command is abandoned).
    std::optional<ui::LineResult> entry(int max_length);
    // Back to the command line (a refused entry): the short tone and page's line.
    void refuse();
    void leave() { leaving_ = true; }
    bool leaving() const { return leaving_; }

    PlotContext& context;
    ui::Ui& ui;
    Chart& chart;

  private:
    bool leaving_ = false;
};

// A or S on the chart (average kind 1, smoothing kind 2).
void overlay_command(ChartSession& session, studies::OverlayKind kind);
// % (percentage bands) or Ctrl-B (Bollinger bands) around the last overlay.
void band_command(ChartSession& session, listing::BandType type);
// The bands on the chart drawn again in exclusive-or with the type they were drawn
// with, which takes them off.
void erase_bands(Chart& chart);

// The results plot's overlay of a strategy average: the close's moving average of
// `periods` on panel 1, not shifted, in the next overlay colour.
void results_overlay(Chart& chart, int periods);

}  // namespace zq::chart::engine
