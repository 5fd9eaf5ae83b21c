// The choice of a database and of the data files of a run.
#include "perf/analyzer.h"
#include "shared/market/database.h"

namespace zq::perf {

Next Analyzer::choose_database(bool from_menu) {
    for (;;) {
        const select::Choice choice = selector_.choose(select::kDatabase);
        if (choice == select::Choice::kCancelled) {
            if (from_menu) return Next::kMenu;
            ui_.status("RETURN to QUOR Program Selection Menu? (Y/N): ");
            if (ui_.key_tone().is('Y')) return hand_over() ? Next::kLauncher : Next::kDatabase;
            continue;
        }
        if (choice != select::Choice::kChosen) continue;
        // The database type is always the native one.
        if (!selector_.find_database()) continue;
        market::Catalogue cat = selector_.database().read_catalogue();
        if (cat.m() > market::kMaxFiles) {
            cat.names.resize(market::kMaxFiles);
            cat.labels.resize(market::kMaxFiles);
        }
        catalogue_ = std::move(cat);
        database_chosen_ = true;
        database_changed();
        return choose_files();
    }
}

Next Analyzer::choose_files() {
    if (!selector_.check_files(catalogue_.m())) return Next::kSettings;
    const std::vector<int> chosen = selector_.pick_several(catalogue_.names, state_.type.name);
    if (chosen.empty()) return Next::kSettings;  // the picker has beeped
    selection_ = chosen;
    return start_run();
}

}  // namespace zq::perf
