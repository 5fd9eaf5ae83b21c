// The shell's side of the performance run and its result table.
#include "perf/analyzer.h"

namespace zq::perf {

int Analyzer::qualifying_count() const {
    return 0;
}

std::string Analyzer::ranking_label() const {
    return "% CHANGE VALUE";
}

std::string Analyzer::sort_name() const {
    return "RANK";
}

bool Analyzer::high_to_low() const {
    return true;
}

int Analyzer::screening_items() const {
    return 0;
}

bool Analyzer::screen_values_set() const {
    return false;
}

void Analyzer::database_changed() {}

void Analyzer::sort_by(int) {
    not_built_yet('A');
}

void Analyzer::toggle_rank_order() {
    not_built_yet('D');
}

void Analyzer::ranking_criteria(bool all_items) {
    not_built_yet(all_items ? 'F' : 'E');
}

void Analyzer::performance_listing() {
    not_built_yet('G');
}

void Analyzer::printout(bool custom) {
    not_built_yet(custom ? 'I' : 'H');
}

Next Analyzer::start_run() {
    return Next::kMenu;
}

}  // namespace zq::perf
