// The performance run over the chosen files of a database: the reference file and the
// prior periods, the performance screen with one line per qualifying file, the exception
// list, and the end of the run (ratios, limits, averages, headings, rank-value sort).
// The arithmetic lives in compute.h and formulas.h; this unit reads the files and talks
// to the user.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "perf/engine/compute.h"
#include "perf/engine/result_table.h"
#include "shared/market/data_file.h"
#include "shared/market/database.h"
#include "shared/ui/ui.h"

namespace zq::perf {

// Keeps a message on screen for a while (3 seconds for the run's messages). The default
// presents the screen and sleeps; tests pass one that only notes the wait.
using Hold = std::function<void(int ms)>;

enum class RunEnd {
    kComplete,  // the table is ready: back to the menu
    kRefused,   // too short, none qualify or too many exceptions: back to the settings
};

// What one file of the selection came to.
enum class FileOutcome { kQualifies, kWrongFormat, kInsufficient };

// Headings of every item for the run's settings and periodicity, with the portfolio
// labels 1..18 of the catalogue, and the second heading lines.
void build_headings(ResultTable& table, const market::PortfolioTexts& portfolio_labels);

class PerformanceRun {
  public:
    PerformanceRun(ui::Ui& ui, const market::Database& db, const market::Catalogue& catalogue,
                   Hold hold = {});

    // The whole run over `selection` (catalogue numbers from 1, in the order chosen; cut
    // to the entries handled when the user stops the run).
    RunEnd run(std::vector<int>& selection, const RunParams& params, ResultTable& table);

    // One file: its items into `row` when it qualifies; otherwise its exception text is
    // added to the table. `prior` records at the end are left out.
    FileOutcome process_file(int entry, const RunParams& params, int prior, ResultTable& table,
                             ResultRow& row);

    // The end of a run with at least one qualifying row: ratios, limits, label, averages,
    // headings, the rank-value sort and the renumbering.
    void finish(ResultTable& table) const;

  private:
    // The first entry with at least P records; nullopt when none has (after the messages).
    bool find_reference(const std::vector<int>& selection, int p, ResultTable& table);
    int ask_prior_periods(const ResultTable& table, int p);
    void draw_performance_screen(const RunParams& params, const Periodicity& periodicity);
    void print_line(int i, const ResultRow& row);
    // Any key pauses; true when the user stops the run.
    bool stop_requested();
    void flash(std::string_view text);
    void wait_continue();
    void list_exceptions(const ResultTable& table);
    const std::string& name_of(int entry) const;
    std::string label_of(int entry) const;

    ui::Ui& ui_;
    const market::Database& db_;
    const market::Catalogue& catalogue_;
    Hold hold_;
    // The file being processed and its price window, reused for every file.
    std::unique_ptr<market::DataFile> file_;
    std::unique_ptr<PriceWindow> window_;
    std::unique_ptr<Series> scratch_;
};

}  // namespace zq::perf
