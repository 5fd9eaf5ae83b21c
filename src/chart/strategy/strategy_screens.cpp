/*
 * Runs the strategy menu: a loop draws it and hands each key to a screen for the parameters, a
 * trade listing, the optimisation ranges or the results. A screen answers with a Next value, and
 * kMainMenu ends the loop. Settings live as lists of numbers in the context's state; a screen
 * converts them, checks one change and stores them back, while save() writes them to disk. The
 * session outlives a single visit and holds the results, the sort order and the lists as last
 * saved.
 */
#include "chart/strategy/strategy_screens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/not_built.h"
#include "chart/strategy/pictures.h"
#include "chart/strategy/strategy_texts.h"
#include "chart/text_entry.h"
#include "shared/number.h"

namespace zq::chart::strategy {

using studies::StrategyKind;

// Serves both as the menu item and as the title of the trade listing's screen, so the two texts
// stay the same.
std::string trades_item(StrategyKind kind) {
    return "Display " + std::string(studies::strategy_name(kind)) + " Trades";
}

std::string optimum_item(StrategyKind kind) {
    return "Calculate Optimum " + std::string(studies::strategy_name(kind)) +
           (kind == StrategyKind::kSingle ? " Period" : " Periods");
}

namespace {

std::string letter_tag(char letter) {
    return "<" + std::string(1, letter) + ">";
}

std::string change_prompt() {
    return "Type Letter for Change, or <" + ui::glyph::kEnterKey + ">: ";
}

// Rounds down: 12.9 gives 12 and -0.5 gives -1. The negated comparison also catches NaN, which a
// plain test for too large a value would let through, and the limit keeps the cast within a 32-bit
// long.
std::optional<long> entered_whole(double value) {
    // Far beyond any record number or average length: refused like any value out of range.
    if (!(std::abs(value) < 1e9)) return std::nullopt;
    return static_cast<long>(std::floor(value));
}

}  // namespace

StrategyScreens::StrategyScreens(PlotContext& context, StrategySession& session, ResultsChart chart)
    : ctx_(context), ui_(context.ui), session_(session), chart_(std::move(chart)) {
    // An empty function is replaced here, so trade_listing can call chart_ without testing it.
    if (!chart_) chart_ = [](PlotContext& c, const ResultsChartRequest&) { not_built_yet(c); };
    // Copied only on the session's first use. Later visits keep the lists as last written, so
    // edits not yet saved are not mistaken for what is on disk.
    if (!session_.saved_parameters)
        session_.saved_parameters = ctx_.state.files.strategy_parameters;
    if (!session_.saved_ranges) session_.saved_ranges = ctx_.state.files.strategy_ranges;
}

// Saves one list without saving pending edits of the other. With ranges changed but not saved, S
// on the parameter screen swaps in the saved ranges, writes, and puts the changed ranges back.
void StrategyScreens::save(SavedFile file) {
    // The context writes both files from the state; the one not asked for goes out as
    // it was last written.
    auto& files = ctx_.state.files;
    const bool parameters = file == SavedFile::kParameters;
    std::vector<float>& other = parameters ? files.strategy_ranges : files.strategy_parameters;
    const std::vector<float>& other_saved =
        parameters ? *session_.saved_ranges : *session_.saved_parameters;
    std::vector<float> current = other;
    other = other_saved;
    try {
        ctx_.save_strategy();
    } catch (...) {
        // A failed write must not cost the unsaved edits, so they go back before the error travels
        // on; the saved copies stay as they were.
        other = std::move(current);
        throw;
    }
    other = std::move(current);
    // The saved copy follows the state only after a successful write; the next save of the other
    // list relies on that.
    if (parameters) {
        session_.saved_parameters = files.strategy_parameters;
    } else {
        session_.saved_ranges = files.strategy_ranges;
    }
}

studies::StrategySettings StrategyScreens::parameters() const {
    return studies::strategy_settings_from(ctx_.state.files.strategy_parameters);
}

studies::RangeSettings StrategyScreens::ranges() const {
    return studies::range_settings_from(ctx_.state.files.strategy_ranges);
}

void StrategyScreens::store(const studies::StrategySettings& settings) {
    ctx_.state.files.strategy_parameters = studies::lines_of(settings);
}

void StrategyScreens::store(const studies::RangeSettings& settings) {
    ctx_.state.files.strategy_ranges = studies::lines_of(settings);
}

// Adapts the stored parameters to the loaded window and puts them back in the state, not on disk.
// The ranges are not touched.
void StrategyScreens::fit_parameters() {
    studies::StrategySettings s = parameters();
    studies::fit_to_window(s.parameters, *ctx_.state.table);
    store(s);
}

// ---- the strategy menu ----

void StrategyScreens::run() {
    for (;;) {
        // Repeated on each return to the menu: trade_listing derives its longest average from the
        // close's first_valid, so it must not start from a value left by an earlier step.
        studies::reset_first_valid(*ctx_.state.table);
        fit_parameters();
        draw_menu();
        if (menu_key(ui_.key_tone()) == Next::kMainMenu) return;
    }
}

void StrategyScreens::draw_menu() {
    ui_.title_box(kMenuTitle);
    ui_.centre("Ticker: " + ctx_.state.table->ticker, 5);
    std::string results_item = "Display Optimization Results";
    if (!session_.results.empty()) {
        results_item += " (" + num::text(static_cast<float>(session_.results.count())) + " Trials)";
    }
    const std::string items[] = {
        "Select Trading Strategy Parameters", trades_item(StrategyKind::kSingle),
        trades_item(StrategyKind::kDouble),   optimum_item(StrategyKind::kSingle),
        optimum_item(StrategyKind::kDouble),  results_item,
    };
    // The digit tags follow the order of the array, and menu_key's cases 1 to 6 have to keep the
    // same order.
    for (int i = 0; i < 6; ++i) {
        ui_.write(letter_tag(static_cast<char>('1' + i)) + " " + items[i], 8 + i, 20);
    }
    ui_.status("Press <Esc> for Program Menu or <?> for Help");
    ui_.write("Select One: ", 23, 34);
    ui_.locate(23, 46);
    ui_.show_cursor(true);
}

// Carries out one menu key. Esc and Enter both leave, and a screen's own answer is passed on, so a
// screen can end the menu too. Help and unknown keys return kStrategyMenu, which makes run() draw
// the menu again.
Next StrategyScreens::menu_key(const ui::KeyResult& key) {
    ui_.show_cursor(false);
    if (key.is('\x1b') || key.is('\r')) return Next::kMainMenu;
    if (key.is('?') || key.is('/')) {
        ui_.help_page(ctx_.state.files.strategy_help);
        return Next::kStrategyMenu;
    }
    if (key.length == 1) {
        switch (key.code) {
            case '1':
                return parameter_screen();
            case '2':
                return trade_listing(StrategyKind::kSingle);
            case '3':
                return trade_listing(StrategyKind::kDouble);
            case '4':
                return range_screen(StrategyKind::kSingle);
            case '5':
                return range_screen(StrategyKind::kDouble);
            case '6':
                return results();
            default:
                break;
        }
    }
    ui_.beep();
    return Next::kStrategyMenu;
}

// ---- entries ----

std::optional<long> StrategyScreens::change_entry(char letter) {
    // The result tells two failures apart: nullopt for an empty or cancelled entry, on which both
    // callers leave for the main menu, and -1 for a number too large, which they pass to their
    // acceptance test.
    ui_.status("Then Press <" + ui::glyph::kEnterKey + ">");
    ui_.clear_row(23);
    const std::string ask =
        "Enter Change for " + letter_tag(letter) + " and/or <" + ui::glyph::kEnterKey + ">: ";
    ui_.write(ask, 23, 20);
    ui_.locate(23, 20 + static_cast<int>(ask.size()));
    const auto typed = text_entry(ui_, kEntryLimit);
    if (!typed || typed->length == 0) return std::nullopt;
    // A value no parameter or range accepts stands for itself as a refusal.
    return entered_whole(typed->value).value_or(-1);
}

// ---- the parameter screen ----

void StrategyScreens::current_strategy_screen(std::string_view title) {
    ui_.title_box(title);
    ui_.centre("CURRENT STRATEGY", 5);
    draw_parameters();
}

void StrategyScreens::draw_parameters() {
    ui_.write("PARAMETER", 7, kLabelCol);
    ui_.write("SETTING", 7, kSettingCol);
    const studies::StrategySettings s = parameters();
    // Row and letter both come from the index, and parameter_screen turns the letter back into the
    // same index.
    for (int i = 0; i < studies::kParameterCount; ++i) {
        const auto k = static_cast<size_t>(i);
        ui_.write(letter_tag(static_cast<char>('A' + i)) + " " +
                      std::string(studies::kParameterLabels[k]),
                  8 + i, kLabelCol);
        ui_.write("=" + num::str(s.parameters[k]), 8 + i, kSettingCol);
    }
}

// Each pass draws the fitted settings, waits for a key and applies at most one change. Accepted
// changes go into the state at once, so leaving with Esc or Enter keeps them; S is needed to write
// them to disk.
Next StrategyScreens::parameter_screen() {
    for (;;) {
        fit_parameters();
        ui_.title_box("Select Trading Strategy Parameters");
        draw_parameters();
        // Read after fit_parameters, so the later store(s) writes the fitted values with just the
        // one change.
        studies::StrategySettings s = parameters();
        ui_.status("Press <Esc> for Program Menu or S>ave to Disk or <?> for Help");
        ui_.write(change_prompt(), 23, 20);
        ui_.locate(23, 20 + static_cast<int>(change_prompt().size()));
        ui_.show_cursor(true);
        // Help and S leave the key loop with this still at -1, and the test below it then redraws
        // the screen. An unknown key only sounds a tone and waits again.
        int which = -1;
        while (which < 0) {
            const ui::KeyResult key = ui_.key_tone();
            if (key.is('\x1b')) return Next::kMainMenu;
            if (key.is('\r')) return Next::kStrategyMenu;
            if (key.is('?') || key.is('/')) {
                ui_.help_page(ctx_.state.files.parameter_help);
                break;
            }
            // Tested before the parameter letters, so S cannot name a parameter: A to R leaves
            // room for 18 of them.
            if (key.is('S')) {
                ui_.working();
                save(SavedFile::kParameters);
                break;
            }
            if (key.length == 1 && key.code >= 'A' && key.code < 'A' + studies::kParameterCount) {
                which = key.code - 'A';
                break;
            }
            ui_.tone();
        }
        ui_.show_cursor(false);
        if (which < 0) continue;
        const auto value = change_entry(static_cast<char>('A' + which));
        if (!value) return Next::kMainMenu;
        if (!studies::parameter_accepted(which, *value, *ctx_.state.table)) {
            ui_.tone();
            continue;
        }
        s.parameters[static_cast<size_t>(which)] = static_cast<float>(*value);
        store(s);
    }
}

// ---- the range screen and the run ----

Next StrategyScreens::range_screen(StrategyKind kind) {
    // The inner loop redraws the set being edited, and the outer one reloads it from the stored
    // ranges. Reopening is how a set with too many trials is dropped.
    const bool single = kind == StrategyKind::kSingle;
    const int letters = single ? 3 : 6;
    const std::string title = optimum_item(kind);
    for (;;) {
        // Opened (again): the strategy's accepted set, and the run's maxima start over.
        std::array<float, 6> working{};
        {
            const studies::RangeSettings r = ranges();
            // A single-average set fills the first three places of working; the other three stay
            // 0, and so does the long group built from them.
            if (single) {
                std::copy(r.single_ranges.begin(), r.single_ranges.end(), working.begin());
            } else {
                working = r.double_ranges;
            }
        }
        session_.results.reset_maxima();
        bool reopen = false;
        while (!reopen) {
            // Both groups are rebuilt from working on each pass, so the count shown, the count
            // tested on Enter and the groups given to the run belong to the values on the screen.
            const studies::RangeGroup short_group{working[0], working[1], working[2]};
            const studies::RangeGroup long_group{working[3], working[4], working[5]};
            const long count = studies::trial_count(kind, short_group, long_group);
            ui_.title_box(title);
            ui_.centre(std::string(studies::strategy_name(kind)) +
                           " Trials:" + num::str(static_cast<float>(count)),
                       5);
            ui_.write("PARAMETER", 7, kLabelCol);
            ui_.write("SETTING", 7, kSettingCol);
            for (int i = 0; i < letters; ++i) {
                // Leaves a blank row between the two groups: C stands on row 10 and D on row 12.
                const int row = 8 + i + (i >= 3 ? 1 : 0);
                const auto k = static_cast<size_t>(i);
                ui_.write(letter_tag(static_cast<char>('A' + i)) + " " +
                              std::string(studies::kRangeLabels[k]),
                          row, kLabelCol);
                ui_.write("=" + num::str(working[k]), row, kSettingCol);
            }
            ui_.status("Press <Esc> for Program Menu  or  S>ave to Disk");
            ui_.write(change_prompt(), 23, 20);
            ui_.locate(23, 20 + static_cast<int>(change_prompt().size()));
            ui_.show_cursor(true);
            int which = -1;
            bool redraw = false;
            while (which < 0 && !redraw) {
                const ui::KeyResult key = ui_.key_tone();
                ui_.show_cursor(false);
                if (key.is('\x1b')) return Next::kMainMenu;
                if (key.is('\r')) {
                    if (!studies::trial_count_accepted(count)) {
                        // A set read from the file may be larger than the screen accepts.
                        too_many_trials(ui_);
                        reopen = true;
                        break;
                    }
                    const studies::StrategySettings p = parameters();
                    studies::OptimisationRun run;
                    run.kind = kind;
                    run.rules = studies::rules_from(p.parameters);
                    run.short_group = short_group;
                    run.long_group = long_group;
                    optimisation_run(kind, run, title);
                    // The menu comes back whether the trials ran or were declined.
                    return Next::kStrategyMenu;
                }
                if (key.is('S')) {
                    ui_.working();
                    save(SavedFile::kRanges);
                    redraw = true;
                    break;
                }
                if (key.length == 1 && key.code >= 'A' && key.code < 'A' + letters) {
                    which = key.code - 'A';
                    break;
                }
                ui_.tone();
                ui_.show_cursor(true);
            }
            // No letter was chosen: after S the inner loop draws again, while after too many
            // trials reopen ends it and the stored set is read anew.
            if (which < 0) continue;
            const auto value = change_entry(static_cast<char>('A' + which));
            if (!value) return Next::kMainMenu;
            if (!studies::range_value_accepted(which, *value, working)) {
                ui_.tone();
                continue;
            }
            // The change goes into working first, since the trial count depends on the whole set.
            // If the count is refused, store() has not run yet, so reopening brings back the
            // previous values.
            working[static_cast<size_t>(which)] = static_cast<float>(*value);
            const long changed = studies::trial_count(kind, {working[0], working[1], working[2]},
                                                      {working[3], working[4], working[5]});
            if (!studies::trial_count_accepted(changed)) {
                too_many_trials(ui_);
                reopen = true;
                break;
            }
            // Starts from the stored ranges so that the other strategy's set survives; only the
            // set of this kind is replaced.
            studies::RangeSettings r = ranges();
            if (single) {
                std::copy(working.begin(), working.begin() + 3, r.single_ranges.begin());
            } else {
                r.double_ranges = working;
            }
            store(r);
        }
    }
}

// Places one trial under headings that start at 8 * i + 1. Pictured values are 7 wide, so column 5
// covers 40 to 46 and column 6 starts at 48.
void StrategyScreens::show_trial_row(const studies::ResultRow& row, int screen_row) {
    ui_.write(num::item(row[0]), screen_row, 1);
    for (int i = 1; i <= 3; ++i)
        ui_.write(num::item(row[static_cast<size_t>(i)]), screen_row, 8 * i + 1);
    ui_.write(result_picture(row[4]), screen_row, 31);
    for (int i = 5; i <= 7; ++i) {
        ui_.write(result_picture(row[static_cast<size_t>(i)]), screen_row, 8 * i);
    }
    const int last = studies::result_columns_shown(session_.results_kind) - 1;
    for (int i = 8; i <= last; ++i) {
        ui_.write(num::item(row[static_cast<size_t>(i)]), screen_row, 8 * i + 2);
    }
}

// Has its own tab stops: columns 1 to 3 start at 8, 16 and 24 instead of the screen's 9, 17 and
// 25, and column 4 at 32 instead of 31. A new column has to be added in both methods.
void StrategyScreens::print_trial_row(const studies::ResultRow& row) {
    auto& out = ctx_.output;
    out.print(num::item(row[0]));
    for (int i = 1; i <= 3; ++i) {
        out.tab(8 * i);
        out.print(num::item(row[static_cast<size_t>(i)]));
    }
    for (int i = 4; i <= 7; ++i) {
        out.tab(8 * i);
        out.print(result_picture(row[static_cast<size_t>(i)]));
    }
    const int last = studies::result_columns_shown(session_.results_kind) - 1;
    for (int i = 8; i <= last; ++i) {
        out.tab(8 * i + 2);
        out.print(num::item(row[static_cast<size_t>(i)]));
    }
    out.print_line({});
}

// Settles the output before running. A printer that is not ready or does not open leads back to
// the first question; declining or Esc returns without a run, and an answer other than Y or Esc
// selects the screen.
void StrategyScreens::optimisation_run(StrategyKind kind, const studies::OptimisationRun& run,
                                       std::string_view title) {
    auto& out = ctx_.output;
    for (;;) {
        current_strategy_screen(title);
        if (!ui_.yes_no("Ready to Run Optimization Trials? (Y/N):")) return;
        ui_.status(" Output to Printer? (Y/N): ");
        const ui::KeyResult key = ui_.key_wait();
        if (key.is('\x1b')) return;
        if (!key.is('Y')) {
            out.select(false);
            out.open();
            break;
        }
        const errtrap::PrinterStatus& status = out.test_printer();
        if (status.state == platform::PrinterState::kReady) {
            out.select(true);
            if (out.open()) break;
            continue;
        }
        ui_.status(std::string(status.text) + " - " + std::string(kContinue));
        ui_.key_tone();
    }

    ui_.working();
    // Set before the run, because show_trial_row and print_trial_row, called from the sink, take
    // their column count from it.
    session_.results_kind = kind;
    const int columns = studies::result_columns_shown(kind);
    int row_on_screen = kFirstTrialRow;
    auto sink = [&](const studies::ResultRow& row) {
        // The titles go up with trial 1 and not before the run, so the working notice stays until
        // there is a row to show.
        if (row[studies::kTrialNumber] == 1) {
            ui_.clear_title(std::string(title) + " - " + ctx_.state.table->ticker);
            ui_.status(kStopText);
            for (int i = 0; i < columns; ++i) {
                ui_.write(studies::kResultTitles[static_cast<size_t>(i)], kHeaderRow, 8 * i + 1);
            }
            if (out.printing()) {
                for (int i = 0; i < columns; ++i) {
                    out.tab(8 * i + 1);
                    out.print(studies::kResultTitles[static_cast<size_t>(i)]);
                }
                out.print_line({});
                out.print_line({});
                out.print_line({});
            }
        }
        // Once the area is full, its lines move up by one and the new row takes the last line. The
        // increment below then puts row_on_screen past the end again, so each later row scrolls
        // once.
        if (row_on_screen > kLastTrialRow) {
            ui_.mem().scroll_up(kFirstTrialRow, kLastTrialRow, ui_.normal_attr());
            row_on_screen = kLastTrialRow;
        }
        show_trial_row(row, row_on_screen);
        ++row_on_screen;
        if (out.printing()) print_trial_row(row);
        // False asks the run to stop; by then the current row has been shown and, if chosen,
        // printed.
        return !stop_requested(ui_);
    };
    studies::run_optimisation(*ctx_.state.table, run, session_.results, sink);
    ctx_.state.strategy_type = static_cast<int>(kind);
    out.close();
}

// ---- the feature ----

Feature strategy_feature(ResultsChart chart) {
    // Created once, outside the returned function, which shares ownership of it: results, sort
    // order and saved lists last from one visit to the next, while StrategyScreens is built anew
    // each time.
    auto session = std::make_shared<StrategySession>();
    return [session, chart = std::move(chart)](PlotContext& context) {
        StrategyScreens(context, *session, chart).run();
    };
}

ChartFeatures with_strategies(ChartFeatures features, ResultsChart chart) {
    features.strategies = strategy_feature(std::move(chart));
    return features;
}

ChartFeatures with_strategies(ChartFeatures features, const ResultsChartSlot& slot) {
    // The slot is tested when a chart is requested, not when the features are put together. The
    // wrapper itself is never empty, so the constructor's substitute does not step in and the
    // empty case has to be handled here.
    return with_strategies(std::move(features),
                           [slot](PlotContext& context, const ResultsChartRequest& request) {
                               if (slot && *slot) {
                                   (*slot)(context, request);
                               } else {
                                   not_built_yet(context);
                               }
                           });
}

}  // namespace zq::chart::strategy
