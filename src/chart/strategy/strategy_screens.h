// Main-menu item [2] of the chart analyzer: the strategy menu, the parameter screen, the
// optimisation ranges and run, the results with their sort and listing, and the trade
// listing of one parameter set. The arithmetic is that of chart/studies; these screens
// ask for its inputs and show or print what it gives.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/plot_program.h"
#include "chart/studies/optimise.h"
#include "chart/studies/strategy.h"
#include "chart/studies/strategy_files.h"

namespace zq::chart::strategy {

// What the results chart is asked to draw after a trade listing: the window's prices as
// one panel, the averages of columns 8 (and 9, double strategy) as overlays, and under
// the prices a mark for each transaction of `trial` (studies::trade_marks gives them).
// The state's results-mode flag is set before the call (the main menu clears it); Esc
// or M on that chart comes back here, to the strategy menu.
struct ResultsChartRequest {
    studies::StrategyKind kind = studies::StrategyKind::kSingle;
    int first_periods = 0;
    int second_periods = 0;  // 0 for the single strategy
    const studies::Trial& trial;
};
using ResultsChart = std::function<void(PlotContext&, const ResultsChartRequest&)>;

// What lives for the program run between visits of the menu: the results of the last
// optimisation, the sort order, and the trade list of the last trial listed.
struct StrategySession {
    studies::ResultsTable results;
    studies::StrategyKind results_kind = studies::StrategyKind::kSingle;
    studies::SortOrder order = studies::SortOrder::kHighToLow;
    std::unique_ptr<studies::Trial> trial = std::make_unique<studies::Trial>();
    // The files' lines as last written (or read at start): S on one screen writes its own
    // file, and the other file is written again as it was, not with unsaved changes.
    std::optional<std::vector<float>> saved_parameters;
    std::optional<std::vector<float>> saved_ranges;
};

// Where a screen sends the user next.
enum class Next { kStrategyMenu, kMainMenu };

class StrategyScreens {
  public:
    // Without `chart`, "Plot Results" sounds the short tone, as a feature not in the build.
    StrategyScreens(PlotContext& context, StrategySession& session, ResultsChart chart = {});

    // The strategy menu until the user goes back to the main menu.
    void run();

    Next parameter_screen();
    Next range_screen(studies::StrategyKind kind);
    Next trade_listing(studies::StrategyKind kind);
    Next results();

    // The parameters and the ranges as the files' lines in the program state hold them.
    studies::StrategySettings parameters() const;
    studies::RangeSettings ranges() const;

  private:
    void draw_menu();
    Next menu_key(const ui::KeyResult& key);
    void store(const studies::StrategySettings& settings);
    void store(const studies::RangeSettings& settings);
    void fit_parameters();
    enum class SavedFile { kParameters, kRanges };
    void save(SavedFile file);

    // One change entry on row 23; nullopt when it was left empty (back to the main menu).
    std::optional<long> change_entry(char letter);
    void current_strategy_screen(std::string_view title);
    void draw_parameters();  // headings and A..G with their values from row 8
    void optimisation_run(studies::StrategyKind kind, const studies::OptimisationRun& run,
                          std::string_view title);
    void show_trial_row(const studies::ResultRow& row, int screen_row);
    void print_trial_row(const studies::ResultRow& row);
    bool ask_listing_output();
    std::optional<int> listing_entry(const std::string& prompt, int row, int low, int high);
    void print_trade_listing(studies::StrategyKind kind, int first, int second);
    bool sort_screen();  // false: Esc, back to the strategy menu
    Next results_list();
    void no_results();

    PlotContext& ctx_;
    ui::Ui& ui_;
    StrategySession& session_;
    ResultsChart chart_;
};

// The menu item's feature; the session lives as long as the feature does.
Feature strategy_feature(ResultsChart chart = {});
// `features` with item [2] filled in.
ChartFeatures with_strategies(ChartFeatures features, ResultsChart chart = {});

// A results chart filled in after the features are made (the chart engine that draws
// it is made from them): the feature calls whatever the slot holds at the time.
using ResultsChartSlot = std::shared_ptr<ResultsChart>;
ChartFeatures with_strategies(ChartFeatures features, const ResultsChartSlot& slot);

// The menu texts of items 2 to 5 ("Display Single Moving Average Trades", ...).
std::string trades_item(studies::StrategyKind kind);
std::string optimum_item(studies::StrategyKind kind);

}  // namespace zq::chart::strategy
