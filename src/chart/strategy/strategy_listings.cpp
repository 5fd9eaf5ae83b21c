// The trade listing of one parameter set and the optimisation results: their sort and
// their listing to the screen or the printer.
#include <string>

#include "chart/strategy/pictures.h"
#include "chart/strategy/strategy_screens.h"
#include "chart/strategy/strategy_texts.h"
#include "chart/text_entry.h"
#include "shared/number.h"

namespace zq::chart::strategy {

using studies::StrategyKind;

namespace {

constexpr int kFirstPromptRow = 18;
constexpr int kPromptCol = 12;
constexpr int kSortItemsRow = 10;
constexpr int kSortItemsCol = 35;

// Whole numbers go through the float formatter, so trade numbers and average lengths print in the
// same form as the dates and prices of a row.
std::string item(int v) {
    return num::item(static_cast<float>(v));
}

}  // namespace

// ---- the trade listing ----

bool StrategyScreens::ask_listing_output() {
    // Opens the output for a listing. False means the prompt was cancelled or one of the later
    // steps, printer_on or open, did not succeed; both callers then leave for the main menu
    // without printing. After true the output is open, and the caller has to close it.
    auto& out = ctx_.output;
    errtrap::OutputPrompt prompt;
    prompt.text = " Output to Printer? (Y/N): ";
    prompt.row = 0;
    prompt.esc_enter_cancel = true;
    if (!out.ask(prompt)) return false;
    if (!out.printer_on()) return false;
    if (!out.open()) return false;
    // Only a listing to the screen clears it and starts at the top left; when printing, the text
    // already shown is left alone.
    if (!out.printing()) {
        ui_.clear();
        ui_.locate(1, 1);
    }
    ui_.status(kStopText);
    return true;
}

// Asks until a length inside low..high is typed. An empty or cancelled entry gives nullopt, which
// trade_listing turns into a return to the strategy menu.
std::optional<int> StrategyScreens::listing_entry(const std::string& prompt, int row, int low,
                                                  int high) {
    for (;;) {
        ui_.clear_row(row);
        ui_.write(prompt, row, kPromptCol);
        ui_.locate(row, kPromptCol + static_cast<int>(prompt.size()));
        const auto typed = text_entry(ui_, kEntryLimit);
        if (!typed || typed->length == 0) {
            ui_.tone();
            return std::nullopt;
        }
        // The limits are tested on the value as typed, before the fraction is cut off: with 2 to
        // 70, 2.9 is taken as 2, but 1.9 and 70.5 are refused.
        const double v = typed->value;
        if (v >= low && v <= high) return static_cast<int>(v);
        // Refused: the length stays unset and is asked for again.
        ui_.tone();
    }
}

// Asks for one or two average lengths, runs the trial, lists it and offers the plot. The steps
// share *session_.trial: the run is given it, and the listing and the chart request use it
// afterwards, so the run has to come first. Leaving at a length prompt returns to the strategy
// menu, at the output prompt to the main menu.
Next StrategyScreens::trade_listing(StrategyKind kind) {
    const bool single = kind == StrategyKind::kSingle;
    RecordTable& table = *ctx_.state.table;
    const std::string title = trades_item(kind);
    current_strategy_screen(title);
    const int first_close = table.stats[static_cast<size_t>(table.roles.close)].first_valid;
    // Longest average the closes allow: the records from the first valid close to the last, both
    // counted. With n = 70 and first_close = 1 that is 70; with first_close = 5 it would be 66.
    const int max = table.n - first_close + 1;
    const std::string first_prompt =
        "Enter Value for " +
        std::string(single ? "Single Moving Average" : "First Moving Average") + " ( 2 to" +
        num::str(static_cast<float>(max)) + "): ";
    const auto first = listing_entry(first_prompt, kFirstPromptRow, 2, max);
    if (!first) return Next::kStrategyMenu;
    // Stays 0 for the single average and goes to the run, the listing and the chart request in
    // that form.
    int second = 0;
    if (!single) {
        ui_.clear_row(kFirstPromptRow);
        // Redraws the prompt with the accepted whole number in place of the typed text, so an
        // entry of 5.7 shows as 5 above the second prompt.
        ui_.write(first_prompt + std::to_string(*first), kFirstPromptRow, kPromptCol);
        const std::string second_prompt = "Enter Value for Second Moving Average (" +
                                          num::str(static_cast<float>(*first + 1)) + " to" +
                                          num::str(static_cast<float>(max)) + "): ";
        // The second average must be longer than the first: after 10, the lowest length accepted
        // is 11.
        const auto entered = listing_entry(second_prompt, kFirstPromptRow + 1, *first + 1, max);
        if (!entered) return Next::kStrategyMenu;
        second = *entered;
    }

    ui_.working();
    const studies::TradeRules rules = studies::rules_from(parameters().parameters);
    studies::run_trade_listing(table, kind, rules, *first, second, *session_.trial);
    ctx_.state.strategy_type = static_cast<int>(kind);

    ui_.title_box(title);
    ui_.centre("Trading Results for " + std::string(studies::strategy_name(kind)), 10);
    if (!ask_listing_output()) return Next::kMainMenu;
    print_trade_listing(kind, *first, second);
    // Reached also when the listing was stopped early, so the output opened by ask_listing_output
    // is closed in both cases.
    ctx_.continue_step();
    ctx_.output.close();
    if (!ui_.yes_no("Plot Results? (Y/N):")) return Next::kStrategyMenu;
    // Set before the call, because the chart receives ctx_ and can read the mode from its state.
    ctx_.state.results_mode = true;
    chart_(ctx_, ResultsChartRequest{kind, *first, second, *session_.trial});
    return Next::kStrategyMenu;
}

// Needs an open output and a trial already run. The rules are read again from the stored settings
// and must be the ones the run used; trade_listing stores no setting in between.
void StrategyScreens::print_trade_listing(StrategyKind kind, int first, int second) {
    auto& out = ctx_.output;
    const RecordTable& table = *ctx_.state.table;
    const studies::StrategySettings s = parameters();
    const studies::TradeRules rules = studies::rules_from(s.parameters);
    auto line = [&](int col, const std::string& text) {
        out.tab(col);
        out.print(text);
        out.print_line({});
    };
    line(10, std::string(studies::strategy_name(kind)) + " for " + "Ticker: " + table.ticker);
    line(10, "Moving Average#" + item(1) + "= " + item(first));
    if (kind == StrategyKind::kDouble) line(10, "Moving Average#" + item(2) + "= " + item(second));
    line(10, "Crossover Duration:" + num::item(static_cast<float>(rules.duration)));
    out.print_line({});
    struct Heading {
        int col;
        const char* text;
    };
    static constexpr Heading kHeadings[] = {{1, "Trade"},   {9, "Transaction"}, {22, "Date"},
                                            {31, "Price"},  {42, "Gain"},       {50, "Net Gain"},
                                            {61, "B-Draw"}, {71, "S-Draw"}};
    for (const auto& h : kHeadings) {
        out.tab(h.col);
        out.print(h.text);
    }
    out.print_line({});
    out.print_line({});
    for (const studies::ListingRow& row : studies::listing_rows(table, rules, *session_.trial)) {
        out.print(item(row.number));
        out.tab(12);
        out.print(row.label);
        out.tab(20);
        out.print(num::item(row.date));
        out.tab(30);
        out.print(num::item(row.price));
        // listing_picture fills 9 places, so the gain tabbed to 39 ends at 47 and the net gain
        // starts at 49: one blank separates the four right-hand fields, unless a value is too wide
        // for its picture.
        out.tab(39);
        out.print(listing_picture(row.gain));
        out.tab(49);
        out.print(listing_picture(row.net_gain));
        out.tab(59);
        out.print(listing_picture(row.buy_drawdown));
        out.tab(69);
        out.print(listing_picture(row.sell_drawdown));
        out.print_line({});
        // Checked after the line is complete, so a stop cannot leave half a row.
        if (ui_.pause_check()) break;
    }
}

// ---- the results ----

void StrategyScreens::no_results() {
    ui_.beep();
    ui_.status("No Current Results - " + std::string(kContinue));
    ui_.key_wait();
}

Next StrategyScreens::results() {
    if (session_.results.empty()) {
        no_results();
        return Next::kStrategyMenu;
    }
    // The sort screen opens only after a yes, and leaving it with Esc skips the listing. A no
    // lists the rows in the order they already have.
    if (ui_.yes_no("Sort Results? (Y/N):") && !sort_screen()) return Next::kStrategyMenu;
    return results_list();
}

bool StrategyScreens::sort_screen() {
    // Depends on the kind of the last optimisation run. The same number limits the items drawn and
    // the digits accepted: with 9 columns, 0 to 8. One digit key cannot reach more than 10
    // columns.
    const int columns = studies::result_columns_shown(session_.results_kind);
    for (;;) {
        ui_.title_box("Sort Results");
        const std::string order(studies::sort_order_text(session_.order));
        ui_.centre(order, 6);
        for (int i = 0; i < columns; ++i) {
            ui_.write("<" + std::to_string(i) + "> " +
                          std::string(studies::kResultTitles[static_cast<size_t>(i)]),
                      kSortItemsRow + i, kSortItemsCol);
        }
        ui_.status("Spacebar to Toggle " + order + " or " + "Press <Esc> for Program Menu");
        ui_.write("Select One: ", 23, 34);
        ui_.locate(23, 46);
        ui_.show_cursor(true);
        const ui::KeyResult key = ui_.key_tone();
        ui_.show_cursor(false);
        if (key.is('\x1b')) return false;
        if (key.is(' ')) {
            // The order is kept in the session, so it is still set when this screen opens again;
            // the continue redraws the texts that name it.
            session_.order = studies::toggled(session_.order);
            continue;
        }
        if (key.length == 1 && key.code >= '0' && key.code < '0' + columns) {
            const int column = key.code - '0';
            const std::string title(studies::kResultTitles[static_cast<size_t>(column)]);
            ui_.clear();
            ui_.title_bar("[ SORTING ]", 2);
            ui_.centre("Sorting by " + title, 10);
            ui_.working();
            session_.results.sort(column, session_.order);
            ui_.centre("Sorting on " + title + " Completed", 12);
            return true;
        }
        ui_.beep();
    }
}

Next StrategyScreens::results_list() {
    if (!ask_listing_output()) return Next::kMainMenu;
    auto& out = ctx_.output;
    const auto& results = session_.results;
    const int columns = studies::result_columns_shown(session_.results_kind);
    out.print("Trial");
    for (int i = 1; i < columns; ++i) {
        out.tab(8 * i - 1);
        out.print(studies::kResultTitles[static_cast<size_t>(i)]);
    }
    out.print_line({});
    out.print_line({});
    out.print_line({});
    for (int t = 1; t <= results.count(); ++t) {
        const studies::ResultRow& row = results.row(t);
        // Prints the number the row carries, not the loop's t, so a sorted list still shows which
        // trial a row came from.
        out.print(num::item(row[0]));
        for (int i = 1; i < columns; ++i) {
            const auto v = row[static_cast<size_t>(i)];
            const bool pictured = i >= studies::kGain && i <= studies::kSellDrawdown;
            // A pictured value is 7 wide and starts one place left of its heading. Column i then
            // ends at 8 * i + 4 and a pictured neighbour starts at 8 * i + 6, which leaves one
            // blank between them.
            out.tab(pictured ? 8 * i - 2 : 8 * i - 1);
            out.print(pictured ? result_picture(v) : num::item(v));
        }
        out.print_line({});
        // Stopping leaves out the closing lines and the continue step, so the output has to be
        // closed on this path too.
        if (ui_.pause_check()) {
            out.close();
            return Next::kStrategyMenu;
        }
    }
    const studies::StrategySettings s = parameters();
    out.print_line({});
    out.print_line("Ticker: " + ctx_.state.table->ticker);
    out.print_line("Required Duration:" +
                   num::item(static_cast<float>(studies::rules_from(s.parameters).duration)));
    out.print_line("Maximum Buy Drawdown: " + result_picture(results.max_buy_drawdown()));
    out.print_line("Maximum Sell Drawdown: " + result_picture(results.max_sell_drawdown()));
    ctx_.continue_step();
    out.close();
    return Next::kStrategyMenu;
}

}  // namespace zq::chart::strategy
