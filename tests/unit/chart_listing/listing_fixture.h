// Record tables made by hand for the listing, statistics and band tests, and a program
// context over a scripted screen and a memory printer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/plot_program.h"
#include "chart/record_table.h"
#include "platform/printer/printer.h"
#include "shared/errtrap/printer_output.h"
#include "ui_fixture.h"

namespace zq::chart::listing::testing {

// A window of `nf` fields: columns[i] holds field i + 2 for records 1.., dates 920301 +
// record - 1 unless `dates` are given. Names "YYMMDD", then "F2", "F3", ...
inline std::unique_ptr<RecordTable> table_of(int nf, const std::vector<std::vector<float>>& columns,
                                             std::vector<float> dates = {}) {
    auto t = std::make_unique<RecordTable>();
    t->nf = nf;
    t->roles = *roles_for(nf);
    t->ticker = "TEST";
    t->n = columns.empty() ? 0 : static_cast<int>(columns[0].size());
    t->field_names = {"YYMMDD"};
    for (int f = 2; f <= nf; ++f) t->field_names.push_back("F" + std::to_string(f));
    for (int r = 1; r <= t->n; ++r) {
        const auto i = static_cast<size_t>(r - 1);
        t->at(r, kDateColumn) = dates.empty() ? static_cast<float>(920300 + r) : dates[i];
        for (size_t c = 0; c < columns.size(); ++c) {
            t->at(r, static_cast<int>(c) + 2) = columns[c][i];
        }
    }
    t->compute_stats();
    return t;
}

// A closes-only window (the close is column 2).
inline std::unique_ptr<RecordTable> closes(const std::vector<float>& values) {
    return table_of(2, {values});
}

// The program's pieces a listing feature runs on, with the chart analyzer's continue step.
class ListingTest : public ::testing::Test, public zq::testing::UiRig {
  protected:
    void use(std::unique_ptr<RecordTable> table) { state_.table = std::move(table); }

    // Runs `feature` on `script`; true when it returned before the keys ran out.
    template <class F>
    bool run_feature(F feature, const std::string& script) {
        keys.text(script);
        return run([&] { feature(context_); });
    }

    std::string printed() const { return printer_.bytes(); }

    platform::MemoryPrinter printer_;
    errtrap::OutputChannel output_{ui, printer_, {}, chart_output_style()};
    PlotState state_;
    PlotContext context_{
        ui,
        state_,
        output_,
        [] {},
        [] {},
        [this] {
            const bool printing = output_.printing();
            ui.status(printing ? "Form Feed Printer?(Y/N)" : "Press <SPACEBAR> to Continue");
            if (ui.key_tone().is('Y') && printing) output_.send("\f");
        }};
};

}  // namespace zq::chart::listing::testing
