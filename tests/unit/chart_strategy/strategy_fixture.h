// The strategy screens on a scripted console over a hand-made data window of closes
// (a closes-only file: the close is column 2, dates 900101, 900102, ...), with the
// program's handle built around them: a test printer, a save that records its calls
// and the chart analyzer's continue step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/plot_program.h"
#include "chart/strategy/strategy_screens.h"
#include "platform/printer/printer.h"
#include "ui_fixture.h"

namespace zq::chart::strategy::testing {

// Closes whose crossings of their 2- and 3-record averages are worked out by hand in
// the tests: 10 12 13 11 9 8 10 13 12 14.
inline const std::vector<float> kCloses{10, 12, 13, 11, 9, 8, 10, 13, 12, 14};

class StrategyTest : public ::testing::Test, public zq::testing::UiRig {
  protected:
    void SetUp() override {
        set_closes(kCloses);
        // Long only, duration 1, records 1..n, trade at today's close, keep the first trade.
        state_.files.strategy_parameters = {1, 0, 1, 1, 10, 0, 0, 7, 8, 9};
        // Double A..F, single A..C, spare.
        state_.files.strategy_ranges = {2, 3, 1, 3, 4, 1, 2, 3, 1, 5};
        state_.files.strategy_help = {"STRATEGY HELP"};
        state_.files.parameter_help = {"PARAMETER HELP"};
        state_.table->ticker = "IBM";
    }

    void set_closes(const std::vector<float>& closes) {
        RecordTable& t = *state_.table;
        t = RecordTable{};
        t.ticker = "IBM";
        t.nf = 2;
        t.roles = *roles_for(2);
        t.n = static_cast<int>(closes.size());
        t.periods = 70;
        t.field_names = {"Date", "Close"};
        for (int r = 1; r <= t.n; ++r) {
            t.at(r, kDateColumn) = static_cast<float>(900100 + r);
            t.at(r, t.roles.close) = closes[static_cast<size_t>(r - 1)];
        }
        t.compute_stats();
    }

    // Runs `screen` of a fresh StrategyScreens on `script`; true when it returned.
    template <class F>
    bool run_screen(const std::string& script, F&& screen) {
        keys.text(script);
        return UiRig::run([&] {
            StrategyScreens screens(context_, session_, chart_);
            screen(screens);
        });
    }
    bool run_menu(const std::string& script) {
        return run_screen(script, [](StrategyScreens& s) { s.run(); });
    }

    // A status-line text or a centred row as the screen shows it.
    static std::string on_status(const std::string& text) {
        const auto col = static_cast<size_t>((80 - static_cast<int>(text.size()) + 1) / 2);
        return std::string(col - 1, ' ') + text;
    }
    static std::string centred(const std::string& text) {
        const auto col = static_cast<size_t>((81 - static_cast<int>(text.size()) + 1) / 2);
        return std::string(col - 1, ' ') + text;
    }

    bool screen_has(const std::string& text) const {
        return screen().find(text) != std::string::npos;
    }
    float parameter(int i) const {
        return state_.files.strategy_parameters[static_cast<size_t>(i)];
    }
    float range_line(int i) const { return state_.files.strategy_ranges[static_cast<size_t>(i)]; }

    // The printer's output as lines (CR LF ends), form feeds left in.
    std::vector<std::string> printed_lines() const {
        std::vector<std::string> lines;
        const std::string& b = printer_.bytes();
        size_t start = 0;
        for (size_t at; (at = b.find("\r\n", start)) != std::string::npos; start = at + 2) {
            lines.push_back(b.substr(start, at - start));
        }
        if (start < b.size()) lines.push_back(b.substr(start));
        return lines;
    }

    PlotState state_;
    platform::MemoryPrinter printer_;
    errtrap::OutputChannel output_{ui, printer_, {}, chart_output_style()};
    int saves_ = 0;
    struct Written {
        std::vector<float> parameters, ranges;  // what the two files were written with
    };
    std::vector<Written> written_;
    std::vector<std::string> charts_;  // what the results chart was asked to draw
    PlotContext context_{
        ui,
        state_,
        output_,
        [] {},
        [this] {
            ++saves_;
            written_.push_back({state_.files.strategy_parameters, state_.files.strategy_ranges});
        },
        [this] {
            const bool printing = output_.printing();
            ui.status(printing ? "Form Feed Printer?(Y/N)" : "Press <SPACEBAR> to Continue");
            if (ui.key_tone().is('Y') && printing) output_.send("\f");
        }};
    StrategySession session_;
    ResultsChart chart_ = [this](PlotContext&, const ResultsChartRequest& r) {
        charts_.push_back(std::to_string(static_cast<int>(r.kind)) + " " +
                          std::to_string(r.first_periods) + " " + std::to_string(r.second_periods) +
                          " " + std::to_string(r.trial.transactions));
    };
};

}  // namespace zq::chart::strategy::testing
