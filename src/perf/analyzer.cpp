/*
 * Drives the performance analyzer as a chain of screens: each returns the next one, and run
 * repeats until the launcher is next. Every screen runs inside the error trap, and after a failure
 * run itself picks the place to resume. The constructor settles the starter, colours, default date
 * and printer settings before the first screen. hand_over starts the launcher and stores the name
 * that run returns.
 */
#include "perf/analyzer.h"

#include "shared/errtrap/problem_box.h"
#include "shared/errtrap/trap_style.h"
#include "shared/select/texts.h"

namespace zq::perf {

namespace {

constexpr int kBlinkingBrightWhite = 31;

}  // namespace

ui::Style perf_style() {
    ui::Style style;
    style.program_title = "The QUOR+ Performance Analysis Program";
    return style;
}

Analyzer::Analyzer(ui::Ui& ui, platform::Dos& dos, platform::Clock& clock,
                   platform::Printer& printer, Startup startup, ProgramStarter start)
    : ui_(ui),
      dos_(dos),
      clock_(clock),
      state_(std::move(startup)),
      start_(std::move(start)),
      selector_(ui, dos, select::perf_texts()),
      output_(ui, printer) {
    // The default starter captures this, so it may be called only while the analyzer exists.
    if (!start_) start_ = [this](std::string_view name) { dos_.exec_program(name); };
    // Read from state_, because startup has been moved from by now.
    ui_.set_user_colors(state_.colors.foreground, state_.colors.background);
    const int year = clock_.now().year % 100;
    // The year is built digit by digit to keep its leading zero: 2005 leaves 5, which becomes "05"
    // and the date "050101".
    default_qualifying_date_ = std::string(1, static_cast<char>('0' + year / 10)) +
                               static_cast<char>('0' + year % 10) + "0101";
    apply_settings();
}

void Analyzer::apply_settings() {
    state_.settings.apply();
    output_.set_settings(state_.settings.printer());
}

std::string Analyzer::run() {
    Next next = Next::kSettings;
    // Only a turn of the menu changes this flag, so it keeps its value through repeated database
    // turns until the menu runs again.
    bool database_from_menu = false;
    while (next != Next::kLauncher) {
        // The screen of this turn is kept apart from next, which the lambda overwrites with the
        // screen to follow.
        const Next at = next;
        const bool ok =
            errtrap::run_with_trap(ui_, errtrap::kPerfTrap,
                                   [&] {
                                       switch (at) {
                                           case Next::kSettings:
                                               next = settings_screen();
                                               break;
                                           case Next::kDatabase:
                                               next = choose_database(database_from_menu);
                                               break;
                                           case Next::kMenu:
                                               next = main_menu();
                                               // Key N chooses a database again; an error there
                                               // resumes there.
                                               database_from_menu = next == Next::kDatabase;
                                               break;
                                           case Next::kLauncher:
                                               break;
                                       }
                                   },
                                   {.close_files = [this] { output_.close_quietly(); }});
        if (!ok) {
            // Until the menu was first shown, and while a new database is chosen, the
            // trap resumes at database selection; otherwise at the menu.
            const bool at_selection = !menu_shown_ || (at == Next::kDatabase && database_from_menu);
            if (at_selection) selector_.reset_start();
            // An error on the settings screen before the first menu therefore leads on to the
            // database, not back to the settings.
            next = at_selection ? Next::kDatabase : Next::kMenu;
        }
    }
    return started_;
}

bool Analyzer::hand_over() {
    // Unless the selector reports a completed return to the start, no program is started and the
    // caller learns it from false.
    if (selector_.back_to_start() != select::Choice::kChosen) return false;
    ui_.working();
    ui_.clear();
    ui_.color(kBlinkingBrightWhite);
    ui_.centre("working", 10);
    ui_.locate(25, 1);
    start_("ZQquor");
    // Reached only when the starter returns; the default one replaces the process on success.
    started_ = "ZQquor";
    return true;
}

}  // namespace zq::perf
