// The shell's side of the performance run and its result table: what the menu shows of
// it, the run itself, and the menu keys that sort and rank it.
#include <memory>

#include "perf/analyzer.h"
#include "perf/engine/ranking_screens.h"
#include "perf/engine/run.h"

namespace zq::perf {

namespace {

const char* sort_word(SortKey key) {
    switch (key) {
        case SortKey::kName:
            return "NAME";
        case SortKey::kLabel:
            return "LABEL";
        case SortKey::kRank:
            break;
    }
    return "RANK";
}

}  // namespace

int Analyzer::qualifying_count() const {
    return results_.count();
}

std::string Analyzer::ranking_label() const {
    return results_.ranking_label;
}

std::string Analyzer::sort_name() const {
    return sort_word(results_.sort_key);
}

bool Analyzer::high_to_low() const {
    return results_.high_to_low;
}

int Analyzer::screening_items() const {
    return static_cast<int>(filter_.items.size());
}

bool Analyzer::screen_values_set() const {
    return filter_.values_set;
}

void Analyzer::database_changed() {
    database_dir_ = selector_.database().dir();
    // The ranking screens show the item headings even before the first run.
    build_headings(results_, catalogue_.portfolio_labels);
}

void Analyzer::sort_by(int sort_key) {
    sort_screen(ui_, results_, static_cast<SortKey>(sort_key));
}

void Analyzer::toggle_rank_order() {
    reverse_rank_order(ui_, results_);
}

void Analyzer::ranking_criteria(bool all_items) {
    if (all_items) {
        perf::ranking_criteria(ui_, results_, database_chosen_);
    } else {
        technical_ranking_criteria(ui_, results_);
    }
}

Next Analyzer::start_run() {
    // Menu key M before any database was read: there is nothing to run on.
    if (!database_chosen_ || selection_.empty()) {
        ui_.beep();
        return Next::kMenu;
    }
    const Derived& d = state_.settings.derived();
    RunParams params;
    params.ma1 = d.ma1;
    params.ma2 = d.ma2;
    params.periods = d.periods;
    params.average = d.average_type == 1 ? AverageType::kArithmetic : AverageType::kExponential;
    const market::Database db(database_dir_);
    PerformanceRun run(ui_, db, catalogue_, hold_);
    const RunEnd end = run.run(selection_, params, results_);
    if (end != RunEnd::kComplete) return Next::kSettings;
    // The portfolio columns of a custom printout are titled with the as-of date of the
    // last file the run read.
    as_of_.clear();
    if (!selection_.empty()) {
        const size_t last = static_cast<size_t>(selection_.back() - 1);
        if (last < catalogue_.names.size()) {
            auto file = std::make_unique<market::DataFile>();
            db.read_header(catalogue_.names[last], *file);
            as_of_ = file->items[0];
        }
    }
    return Next::kMenu;
}

}  // namespace zq::perf
