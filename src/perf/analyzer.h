// The performance analyzer zqeval: its state for the whole run (settings, notes, menu
// texts, the database and the files chosen, the result of the last run) and the screens
// of its shell: the settings screen, the notes editor, the main menu, the choice of a
// database and of its files, and the listings. Each screen draws through the toolkit,
// reads keys from it and returns; run-time errors leave as zq::Error for the trap.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "perf/engine/result_table.h"
#include "perf/screening/screening.h"
#include "perf/startup.h"
#include "perf/statement/statement.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/printer/printer.h"
#include "shared/errtrap/printer_output.h"
#include "shared/market/data_file.h"
#include "shared/select/selector.h"
#include "shared/ui/ui.h"

namespace zq::perf {

// Starts a program by name, replacing this process (only returns in tests).
using ProgramStarter = std::function<void(std::string_view name)>;

// Where the shell goes next.
enum class Next {
    kSettings,  // the settings screen
    kDatabase,  // database selection, then files and a run
    kMenu,      // the main menu
    kLauncher,  // the launcher was started
};

ui::Style perf_style();

class Analyzer {
  public:
    // `start` defaults to Dos::exec_program.
    Analyzer(ui::Ui& ui, platform::Dos& dos, platform::Clock& clock, platform::Printer& printer,
             Startup startup, ProgramStarter start = {});

    // From the settings screen to the launcher; returns the name of the program started
    // (only in tests, where starting returns).
    std::string run();

    // The screens, each returning where to go next.
    Next settings_screen();
    void notes_editor();
    Next main_menu();
    // Database, catalogue and files; `from_menu`: started by menu key N.
    Next choose_database(bool from_menu);
    Next choose_files();
    Next start_run();

    ui::Ui& ui() { return ui_; }
    Startup& state() { return state_; }
    select::Selector& selector() { return selector_; }
    errtrap::OutputChannel& output() { return output_; }
    const market::Catalogue& catalogue() const { return catalogue_; }
    const std::vector<int>& selection() const { return selection_; }
    bool database_chosen() const { return database_chosen_; }
    const std::string& started() const { return started_; }
    ResultTable& results() { return results_; }
    // The as-of date text of the last data file a run read (second titles of the
    // portfolio columns of a custom printout).
    void set_as_of(std::string text) { as_of_ = std::move(text); }
    // YY + "0101" of the day the program started: the portfolio statement's default
    // qualifying date.
    const std::string& default_qualifying_date() const { return default_qualifying_date_; }
    // How the run holds its messages on the screen (tests pass one that does not wait).
    void set_hold(std::function<void(int ms)> hold) { hold_ = std::move(hold); }

    // What the menu shows of the last run.
    int qualifying_count() const;
    std::string ranking_label() const;
    std::string sort_name() const;  // "RANK", "NAME" or "LABEL"
    bool high_to_low() const;
    int screening_items() const;
    bool screen_values_set() const;

  private:
    Next menu_key(char key);
    // The tasks over the result of a run.
    void database_changed();
    void sort_by(int sort_key);
    void toggle_rank_order();
    void ranking_criteria(bool all_items);
    void performance_listing();
    void printout(bool custom);
    // The title box, the output question and the cleared screen of a listing; false when
    // it goes back to the menu.
    bool open_listing(char key);
    void emit(const std::string& line);
    std::optional<std::vector<int>> custom_columns();
    bool printout_range(char key, int& first, int& count);
    ui::KeyResult menu_wait();
    void draw_menu();
    std::string issues_line() const;
    bool quit_question();
    bool hand_over();
    void not_built_yet(char key);
    void clock_entry(bool date);
    void apply_settings();

    ui::Ui& ui_;
    platform::Dos& dos_;
    platform::Clock& clock_;
    Startup state_;
    ProgramStarter start_;
    select::Selector selector_;
    errtrap::OutputChannel output_;

    ResultTable results_;
    ScreenFilter filter_;
    std::string qualifying_date_;  // the portfolio statement's, once it was opened
    std::string as_of_;
    std::string default_qualifying_date_;
    std::function<void(int ms)> hold_;
    std::filesystem::path database_dir_;
    market::Catalogue catalogue_;
    std::vector<int> selection_;
    bool database_chosen_ = false;
    bool menu_shown_ = false;  // the error trap resumes at the menu from then on
    std::string started_;
};

}  // namespace zq::perf
