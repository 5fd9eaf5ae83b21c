// The frame of the chart analyzer zqplot: ticker selection and the data window, the
// main menu and its dispatch, the graphics-mode and graph-colour screens, and the way
// back to the launcher. The chart, the strategies, the listing and the statistics are
// features plugged into the menu (see ChartFeatures).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "chart/adapter.h"
#include "chart/chart_files.h"
#include "chart/record_table.h"
#include "platform/dos/dos.h"
#include "platform/printer/printer.h"
#include "shared/errtrap/printer_output.h"
#include "shared/select/selector.h"
#include "shared/ui/ui.h"

namespace zq::chart {

inline constexpr std::string_view kProgramTitle = "QUOR Plot Program";
inline constexpr std::string_view kLauncher = "ZQquor";

// What the features and screens of the program share for the run.
struct PlotState {
    ChartFiles files;
    Adapter adapter = kDefaultAdapter;
    std::unique_ptr<RecordTable> table = std::make_unique<RecordTable>();
    int strategy_type = 0;  // 0 none, 1 single, 2 double; cleared by ticker selection
    // Chart state the main menu clears each time it is shown.
    std::string user_title;
    bool grid = false;
    bool results_mode = false;

    int graphics_mode() const { return files.chart.graphics_mode; }
};

// The program's handle for a feature: the shared state, the screen, the listing
// channel (screen or printer), the one way the settings screens save (the settings and
// palette files, atomically) and the end of a listing.
struct PlotContext {
    ui::Ui& ui;
    PlotState& state;
    errtrap::OutputChannel& output;
    std::function<void()> save_settings;
    // The strategy parameters and ranges of the state into their two files.
    std::function<void()> save_strategy;
    // The short tone, "Press <SPACEBAR> to Continue" (or, while printing, "Form Feed
    // Printer?(Y/N)", where Y sends a form feed), and a key.
    std::function<void()> continue_step;
};

// How the chart analyzer's listings end: no prefix or suffix codes, its own question.
errtrap::OutputStyle chart_output_style();

// A menu item's feature; one that is not there sounds the short tone and the menu
// returns (see not_built.h).
using Feature = std::function<void(PlotContext&)>;
struct ChartFeatures {
    Feature graphic_analysis;              // [1] the chart settings screen and the chart
    Feature strategies;                    // [2]
    Feature data_listing;                  // [3]
    Feature statistics;                    // [4]
    std::function<void()> to_text_screen;  // the error trap's way off a graphics screen
};

// Starts a program by name, replacing this process.
using ProgramStarter = std::function<void(std::string_view name)>;

// Reads the start-up files (StartupFileError when one is missing) and the adapter.
PlotState read_startup(const platform::Dos& dos);

class PlotProgram {
  public:
    // `start` defaults to Dos::exec_program.
    PlotProgram(ui::Ui& ui, platform::Dos& dos, platform::Printer& printer, PlotState state,
                ChartFeatures features = {}, ProgramStarter start = {});

    // Ticker selection, then the menu loop; returns the name of the program started
    // (only in tests, where starting returns).
    std::string run();

    PlotState& state() { return state_; }
    select::Selector& selector() { return selector_; }
    errtrap::OutputChannel& output() { return output_; }

    // The screens, for the features and the tests.
    void graphics_mode_screen();
    void colour_screen();
    // The end of a listing or a message (see PlotContext::continue_step).
    void continue_step();

  private:
    enum class Selected { kLoaded, kAgain, kLeave };
    enum class Next { kMenu, kSelect, kLeave };

    Selected select_ticker();
    Selected load_ticker(const market::Database& db, const std::string& ticker);
    std::optional<WindowSpan> choose_window(const FileSummary& file);
    std::optional<WindowSpan> choose_start(const FileSummary& file, const WindowSpan& span);
    void show_contents(const FileSummary& file);
    void show_summary();
    void back_to_program_location();
    void selection_problem(int code, int line);

    void draw_menu();
    ui::KeyResult menu_key_with_clock();
    Next menu_key(const ui::KeyResult& key);
    void run_feature(const Feature& feature);
    bool are_you_sure();
    bool leave();

    void save_settings();
    void save_strategy();
    void unable(std::string_view text);
    void blinking_notice(std::string_view text);
    PlotContext context();

    ui::Ui& ui_;
    platform::Dos& dos_;
    PlotState state_;
    ChartFeatures features_;
    ProgramStarter start_;
    select::Selector selector_;
    errtrap::OutputChannel output_;
    std::string started_;
};

}  // namespace zq::chart
