/*
 * Drives the chart analyzer from ticker selection to the hand-over to the launcher. run()
 * alternates between two phases: select_ticker and load_ticker fill the record table, then the
 * menu loop draws the menu, waits for a key and runs the chosen feature until the user asks for
 * new data or leaves. Features get a PlotContext, which refers to the same state and output
 * channel the program itself uses, so their changes outlast the call. Errors during selection
 * restart the selection, errors in the menu phase return to the menu, and both ways close the
 * output channel quietly.
 */
#include "chart/plot_program.h"

#include <algorithm>

#include "chart/not_built.h"
#include "chart/text_entry.h"
#include "platform/dos/clock.h"
#include "platform/error.h"
#include "shared/errtrap/problem_box.h"
#include "shared/errtrap/trap_style.h"
#include "shared/market/database.h"
#include "shared/market/formats.h"
#include "shared/market/unable_screen.h"
#include "shared/number.h"
#include "shared/select/texts.h"

namespace zq::chart {

namespace {

constexpr int kBrightWhite = 15;
constexpr char kGroupMark = static_cast<char>(249);
constexpr std::string_view kContinue = "Press <SPACEBAR> to Continue";
constexpr std::string_view kAreYouSure = " Are You Sure (Y/N)?: ";

std::string str(float v) {
    return num::str(v);
}
std::string str(int v) {
    return num::str(static_cast<float>(v));
}
std::string item(int v) {
    return num::item(static_cast<float>(v));
}
std::string item(float v) {
    return num::item(v);
}

// A comparison of text without regard to case; two different spellings of one directory count as
// different places.
bool same_place(const select::Slot& a, const select::Slot& b) {
    return ui::upper(a.drive + "\\" + a.path) == ui::upper(b.drive + "\\" + b.path);
}

// A block of the main menu: the title stands at row and col, its items below it. The first item
// answers to first_key, the second to the number after it; an empty item is not drawn.
struct MenuGroup {
    int row;
    int col;
    std::string_view title;
    int first_key;
    std::string_view items[2];
};

constexpr MenuGroup kGroups[] = {
    {10, 6, "PLOT/ANALYZE DATA", 1, {"On-Screen Graphic Analysis", "Analyze Trading Strategies"}},
    {10, 42, "LIST/PRINT DATA", 3, {"List / Print Data", "List / Print Statistics"}},
    {16, 6, "CHANGE GRAPHICS", 5, {"Change Graphics Mode", "Change Graphics Colors"}},
    {16, 42, "SELECT NEW DATA", 7, {"Select New Tickers", ""}},
};

}  // namespace

// The mode filled in here lives in memory, but a later save_settings writes it out like a chosen
// one. A mode that was already chosen leaves the user's text colours as they were read.
PlotState read_startup(const platform::Dos& dos) {
    PlotState state;
    state.files = read_chart_files(dos.program_dir());
    state.adapter = detect_adapter();
    // No mode chosen yet: the adapter's own, and the plain text colours on an adapter
    // whose display may not show the user's.
    if (state.files.chart.graphics_mode == 0) {
        state.files.chart.graphics_mode = default_graphics_mode(state.adapter);
        if (!keeps_text_colours(state.adapter)) {
            state.files.colors.foreground = 7;
            state.files.colors.background = 0;
        }
    }
    return state;
}

errtrap::OutputStyle chart_output_style() {
    errtrap::OutputStyle style;
    style.continue_text = std::string(kContinue);
    style.form_feed_prompt = "Form Feed Printer?(Y/N)";
    style.control_codes = false;
    return style;
}

PlotProgram::PlotProgram(ui::Ui& ui, platform::Dos& dos, platform::Printer& printer,
                         PlotState state, ChartFeatures features, ProgramStarter start)
    : ui_(ui),
      dos_(dos),
      state_(std::move(state)),
      features_(std::move(features)),
      start_(std::move(start)),
      selector_(ui, dos, select::chart_texts()),
      output_(ui, printer, {}, chart_output_style()) {
    // Without a starter from the caller, leaving the program executes the launcher through dos_.
    if (!start_) start_ = [this](std::string_view name) { dos_.exec_program(name); };
    // Fills the slots the caller left empty, so that run_feature can call any of the four without
    // a test; calling an empty std::function would throw.
    const ChartFeatures stand_in = unbuilt_features();
    if (!features_.graphic_analysis) features_.graphic_analysis = stand_in.graphic_analysis;
    if (!features_.strategies) features_.strategies = stand_in.strategies;
    if (!features_.data_listing) features_.data_listing = stand_in.data_listing;
    if (!features_.statistics) features_.statistics = stand_in.statistics;
    ui_.style().program_title = std::string(kProgramTitle);
    ui_.set_user_colors(state_.files.colors.foreground, state_.files.colors.background);
}

// The three callbacks capture this and the rest are references, so a context must not outlive the
// program object.
PlotContext PlotProgram::context() {
    return PlotContext{ui_,
                       state_,
                       output_,
                       [this] { save_settings(); },
                       [this] { save_strategy(); },
                       [this] { continue_step(); }};
}

// Covers the chart settings and palettes only; strategy parameters and ranges are written by
// save_strategy.
void PlotProgram::save_settings() {
    write_chart_files(dos_.program_dir(), state_.files.type.digit, state_.files.chart,
                      state_.files.palettes);
}

void PlotProgram::save_strategy() {
    write_strategy_files(dos_.program_dir(), state_.files.type.digit,
                         state_.files.strategy_parameters, state_.files.strategy_ranges);
}

// One key ends the step in either case. On the printer Y also sends a form feed, so the channel
// must still be open here; on the screen Y is a key like any other.
void PlotProgram::continue_step() {
    const bool printing = output_.printing();
    ui_.status(printing ? "Form Feed Printer?(Y/N)" : kContinue);
    if (ui_.key_tone().is('Y') && printing) output_.send("\f");
}

// Clears the screen first, unlike blinking_notice, which writes over what is there.
void PlotProgram::unable(std::string_view text) {
    ui_.clear();
    ui_.beep();
    ui_.inverse();
    ui_.centre(text, 10);
    continue_step();
}

void PlotProgram::blinking_notice(std::string_view text) {
    ui_.blink();
    ui_.centre(text, 15);
    ui_.beep();
    continue_step();
}

// ---- the run ----

std::string PlotProgram::run() {
    // The outer loop is one ticker, the inner one a visit to its menu. Breaking out of the inner
    // loop starts a new selection; the function ends only after leave() has succeeded.
    for (;;) {
        // Selection and loading: a missing file means the disk holds no database.
        Selected selected = Selected::kAgain;
        if (auto problem = errtrap::catch_problem([&] { selected = select_ticker(); })) {
            output_.close_quietly();
            selection_problem(problem->code, problem->line);
            // The selection starts again from the program's own directory.
            const select::Slot& program = selector_.slot(select::kProgram);
            selector_.make_current(select::kProgram);
            dos_.change_dir(program.drive + "\\" + program.path);
            continue;
        }
        if (selected == Selected::kAgain) continue;
        if (selected == Selected::kLeave) {
            if (leave()) return started_;
            continue;
        }
        // From here on every error goes to the box and the menu.
        for (;;) {
            // Set anew on each pass: when the trap catches an error before menu_key returns, next
            // is still kMenu and the menu is drawn again.
            Next next = Next::kMenu;
            errtrap::run_with_trap(ui_, errtrap::kChartTrap,
                                   [&] {
                                       draw_menu();
                                       next = menu_key(menu_key_with_clock());
                                   },
                                   {.to_text_screen = features_.to_text_screen,
                                    .close_files = [this] { output_.close_quietly(); }});
            if (next == Next::kMenu) continue;
            if (next == Next::kSelect) break;
            // Stays false if leave() ends in a trapped error, which brings the user back to the
            // menu with the ticker still loaded.
            bool left = false;
            errtrap::run_with_trap(ui_, errtrap::kChartTrap, [&] { left = leave(); });
            if (left) return started_;
        }
    }
}

// A missing file during selection is taken to mean that the place holds no database and gets a
// plain notice; other codes go to the problem box.
void PlotProgram::selection_problem(int code, int line) {
    if (code == err::kFileNotFound) {
        ui_.clear();
        ui_.centre("NOT A DATABASE DISK/DIRECTORY", 12);
        ui_.beep();
        continue_step();
        return;
    }
    errtrap::show_problem_box(ui_, errtrap::kChartTrap, code, line);
}

// Runs one attempt from the choice of database to the loaded window. kAgain makes run() start
// over, and kLeave follows only from a Y to the question asked when no ticker was picked.
PlotProgram::Selected PlotProgram::select_ticker() {
    // The data listing takes its number of average columns from this value, so averages of the
    // previous ticker must not survive into the new one.
    state_.strategy_type = 0;
    ui_.set_user_colors(state_.files.colors.foreground, state_.files.colors.background);
    ui_.program_title_box();
    const select::Choice choice = selector_.choose(select::kDatabase);
    if (choice == select::Choice::kPathNotFound) return Selected::kAgain;
    std::optional<int> picked;
    market::Catalogue cat;
    if (choice == select::Choice::kChosen) {
        cat = selector_.database().read_catalogue();
        if (!selector_.check_files(cat.m())) return Selected::kAgain;
        picked = selector_.pick_one(cat.names, state_.files.type.name);
    }
    if (!picked) {
        ui_.status("");
        return ui_.yes_no_at("RETURN to Program Selection Menu? (Y/N): ", 25, 20)
                   ? Selected::kLeave
                   : Selected::kAgain;
    }
    // The picker counts from 1 and the catalogue from 0: pick 1 is names[0].
    return load_ticker(selector_.database(), cat.names[static_cast<size_t>(*picked - 1)]);
}

// Reads the file summary, settles the window with the user and only then loads the records. Each
// refusal returns kAgain before load_window runs, so the table is not touched by a file that was
// turned down.
PlotProgram::Selected PlotProgram::load_ticker(const market::Database& db,
                                               const std::string& ticker) {
    FileSummary file;
    try {
        file = read_file_summary(db, ticker);
    } catch (const market::TooManyRecords&) {
        market::show_too_many_records(ui_);
        return Selected::kAgain;
    }
    auto span = choose_window(file);
    if (!span) return Selected::kAgain;
    span = choose_start(file, *span);
    if (!span) return Selected::kAgain;
    if (span->n <= 0) {
        unable("UNABLE--NO DATA");
        return Selected::kAgain;
    }
    ui_.working();
    auto& params = state_.files.strategy_parameters;
    // Entries 3 and 4 are written next, so the vector needs room even when the file held fewer
    // values. They are reset to 1 and the new record count, because a range from the previous
    // ticker need not fit this window. The change stays in memory until save_strategy.
    if (params.size() < 7) params.resize(7, 0);
    params[3] = 1;
    params[4] = static_cast<float>(span->n);

    show_contents(file);
    // The field count must have known column roles before any records are loaded.
    if (!roles_for(file.nf)) {
        ui_.clear();
        blinking_notice("WRONG FORMAT");
        return Selected::kAgain;
    }
    ui_.working();
    load_window(db, file, *span, *state_.table);
    // An unknown periodicity only earns a beep; the ticker is still loaded and usable.
    if (state_.table->periodicity == Periodicity::kUnknown) ui_.beep();
    // A one-series file has no volume to show beside its prices.
    if (file.nf == 2) {
        state_.files.chart.setting('A') = 1;
        state_.files.chart.setting('B') = 100;
    }
    show_summary();
    // Comes after the last read from db, since it moves away from the database's location.
    back_to_program_location();
    return Selected::kLoaded;
}

// Offers the window sizes and turns the chosen one into a span that fits the file's record count.
// Esc gives no span, which load_ticker treats as a cancelled selection.
std::optional<WindowSpan> PlotProgram::choose_window(const FileSummary& file) {
    for (;;) {
        ui_.program_title_box();
        ui_.centre("File : " + file.ticker + " Contains" + str(file.records) + " Records", 6);
        ui_.centre("Dated: " + str(file.first_date) + " to " + str(file.last_date), 8);
        ui_.centre("Select Maximum for Plotting:", 12);
        for (size_t i = 0; i < kWindowSizes.size(); ++i) {
            ui_.write(
                "<" + std::to_string(i + 1) + "> " + std::to_string(kWindowSizes[i]) + " Periods",
                14 + 2 * static_cast<int>(i), 32);
        }
        ui_.status("Press <Esc> to Cancel");
        ui_.write("Select One: ", 23, 34);
        // Column 46 is just behind the prompt: it starts at 34 and is 12 characters long.
        ui_.locate(23, 46);
        ui_.show_cursor(true);
        const ui::KeyResult key = ui_.key_tone();
        ui_.show_cursor(false);
        if (key.is('\x1b')) return std::nullopt;
        // The keys are fixed at 1 to 4 while the list above shows every entry of kWindowSizes, so
        // a change in the number of sizes has to be made here too. Key 3 selects index 2.
        if (key.length == 1 && key.code >= '1' && key.code <= '4') {
            return default_span(file.records, kWindowSizes[static_cast<size_t>(key.code - '1')]);
        }
        ui_.beep();
    }
}

// Lets the user move the start of the window. An empty entry keeps the proposed span, and an entry
// that text_entry does not deliver asks again.
std::optional<WindowSpan> PlotProgram::choose_start(const FileSummary& file,
                                                    const WindowSpan& span) {
    for (;;) {
        ui_.status("Enter New Start Record and/or <" + ui::glyph::kEnterKey + ">");
        ui_.clear_row(23);
        ui_.write("Start Record:" + item(span.offset + 1), 23, 30);
        // The label starts at column 30 and has 13 characters, so the number starts at 43 and the
        // cursor goes right behind it.
        ui_.locate(23, 43 + static_cast<int>(item(span.offset + 1).size()));
        const auto entry = text_entry(ui_, 4);
        if (!entry) continue;
        if (entry->length == 0) return span;
        const double start = entry->value;
        // Tested as a real before the cast, so a huge entry is refused instead of overflowing the
        // int. In a file of 300 records 0.5 and 300.5 are refused, while 12.7 passes and becomes
        // record 12.
        if (start < 1 || start > file.records) {
            ui_.beep();
            continue;
        }
        return span_from(span, file.records, static_cast<int>(start));
    }
}

void PlotProgram::show_contents(const FileSummary& file) {
    ui_.clear();
    ui_.highlight();
    ui_.centre("[ FILES CONTENTS ]", 2);
    ui_.centre(file.ticker, 4);
    for (size_t i = 0; i < file.field_names.size(); ++i) {
        ui_.write(file.field_names[i], 6 + static_cast<int>(i), 35);
    }
    ui_.working();
}

// Needs at least one record, because it reads the first and the last date; load_ticker has turned
// away an empty span before this.
void PlotProgram::show_summary() {
    const RecordTable& t = *state_.table;
    ui_.program_title_box();
    ui_.centre("File: " + t.ticker, 5);
    ui_.write(item(t.n) + "Records Dated:" + item(t.date(1)) + "to" + item(t.date(t.n)), 6, 25);
    ui_.write("DATA SET", 8, 20);
    ui_.write("MINIMUM", 8, 34);
    ui_.write("MAXIMUM", 8, 46);
    ui_.write("LATEST", 8, 60);
    ui_.status("Stand by... Processing Data");
    for (int f = 1; f <= t.nf; ++f) {
        // Field f goes on row 8 + f, so seven fields fill rows 9 to 15. The latest value is the
        // one of record n.
        const ColumnStats& s = t.stats[static_cast<size_t>(f)];
        ui_.write(std::string(t.field_name(f)), 8 + f, 19);
        ui_.write(str(s.min), 8 + f, 33);
        ui_.write(str(s.max), 8 + f, 45);
        ui_.write(str(t.at(t.n, f)), 8 + f, 59);
    }
}

void PlotProgram::back_to_program_location() {
    // The launcher may be present with or without its extension; either one counts. The search
    // looks in the current directory, so it has to run before back_to_start changes the place.
    const bool launcher_here = dos_.find_first("zqquor.exe") || dos_.find_first("zqquor");
    const bool database_at_program =
        same_place(selector_.slot(select::kDatabase), selector_.slot(select::kProgram));
    // The database sat where the program was and the launcher is gone: the program disk
    // was taken out for the data disk, and the user must name where it is again.
    selector_.set_program_disk(database_at_program && !launcher_here);
    // The flag is set to true or false on each load, ahead of this call, so an earlier ticker's
    // answer does not linger.
    selector_.back_to_start();
}

// ---- the main menu ----

void PlotProgram::draw_menu() {
    // Each return to the menu drops what belonged to the last chart: the results mode here, the
    // user's title and the grid below.
    state_.results_mode = false;
    // A listing that ended in an error leaves no printer open behind the menu.
    output_.close_quietly();
    ui_.set_user_colors(state_.files.colors.foreground, state_.files.colors.background);
    // With no mode settled the choice screen comes before the menu. Leaving it without a choice
    // keeps the 0, so the next draw asks again.
    if (state_.graphics_mode() == 0) graphics_mode_screen();
    state_.user_title.clear();
    state_.grid = false;

    ui_.clear();
    ui_.menu_frame();
    ui_.highlight();
    ui_.centre(kProgramTitle, 2);
    ui_.centre(state_.files.type.name, 4);
    ui_.highlight();
    ui_.centre("Current Ticker: " + state_.table->ticker, 7);
    for (const MenuGroup& g : kGroups) {
        ui_.highlight();
        ui_.write(std::string(1, kGroupMark) + " " + std::string(g.title), g.row, g.col);
        for (int i = 0; i < 2; ++i) {
            if (g.items[i].empty()) continue;
            // In the group at row 10 with first_key 3, the second item reads "[4]" and stands on
            // row 12, two columns right of its title.
            ui_.write("[" + std::to_string(g.first_key + i) + "] " + std::string(g.items[i]),
                      g.row + 1 + i, g.col + 2);
        }
    }
    ui_.highlight();
    ui_.status_rule(" Press Key [1-7] or <Esc> for QUOR Program Menu or <?> for Help ");
}

// Waits for a key while keeping the date and time current. It writes only when the clock reading
// has changed and sleeps until the next second otherwise.
ui::KeyResult PlotProgram::menu_key_with_clock() {
    // Keys typed ahead during the previous screen are dropped, so they cannot pick a menu item
    // unseen.
    ui_.console().flush_keys();
    std::optional<platform::DateTime> shown;
    for (;;) {
        const platform::DateTime now = ui_.clock().now();
        if (!shown || !(*shown == now)) {
            ui_.write("Date: " + platform::date_text(now), 4, 3);
            const std::string time = "Time: " + platform::time_text(now);
            // Right-aligned: a text of 14 characters starts at column 65 and ends at 78.
            ui_.write(time, 4, 79 - static_cast<int>(time.size()));
            shown = now;
        }
        // The wait is at least 1 ms, so a reading exactly on the second does not ask for a wait of
        // zero. No key within that time means another look at the clock.
        if (auto key = ui_.key_within(std::max(1, ui_.clock().ms_to_next_second()))) return *key;
    }
}

// Carries out one key and says what run() does next. Leaving and selecting new data need a
// confirmation first, and a refusal gives kMenu like a finished feature.
PlotProgram::Next PlotProgram::menu_key(const ui::KeyResult& key) {
    ui_.working_rule();
    if (key.is('?') || key.is('/')) {
        ui_.help_page(state_.files.menu_help);
        return Next::kMenu;
    }
    if (key.is('\t')) {
        ui_.status_rule(" Monitor Type =" + str(static_cast<int>(state_.adapter)) + " ");
        ui_.key_wait();
        return Next::kMenu;
    }
    if (key.is('\x1b')) return are_you_sure() ? Next::kLeave : Next::kMenu;
    // Keys of another length skip the digit test, so their code cannot be mistaken for a menu
    // number.
    if (key.length == 1) {
        switch (key.code) {
            case '1':
                run_feature(features_.graphic_analysis);
                return Next::kMenu;
            case '2':
                run_feature(features_.strategies);
                return Next::kMenu;
            case '3':
                run_feature(features_.data_listing);
                return Next::kMenu;
            case '4':
                run_feature(features_.statistics);
                return Next::kMenu;
            case '5':
                graphics_mode_screen();
                return Next::kMenu;
            case '6':
                colour_screen();
                return Next::kMenu;
            case '7':
                return are_you_sure() ? Next::kSelect : Next::kMenu;
            default:
                break;
        }
    }
    ui_.tone();
    return Next::kMenu;
}

// The context is built for this one call. Errors are not handled here but pass up to the trap in
// run(), which closes the output.
void PlotProgram::run_feature(const Feature& feature) {
    PlotContext ctx = context();
    feature(ctx);
}

// Any answer but Y counts as no.
bool PlotProgram::are_you_sure() {
    ui_.color(kBrightWhite);
    ui_.status_rule(kAreYouSure);
    return ui_.key_tone().is('Y');
}

// Hands over to the launcher; false means the user stays. If the launcher is not in the current
// directory and another slot is current, back_to_start has to succeed first, otherwise nothing is
// started.
bool PlotProgram::leave() {
    const bool launcher_here = dos_.find_first("ZQquor.exe") || dos_.find_first("ZQquor");
    if (!launcher_here && selector_.current_slot() != select::kProgram) {
        if (selector_.back_to_start() != select::Choice::kChosen) return false;
    }
    ui_.clear();
    ui_.blink();
    ui_.centre(" working ", 10);
    start_(kLauncher);
    // Set after the start, so an error thrown by start_ leaves it unchanged; run() returns this
    // name.
    started_ = std::string(kLauncher);
    return true;
}

}  // namespace zq::chart
