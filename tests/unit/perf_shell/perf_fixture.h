// The performance analyzer on a scripted console over a temporary drive C: holding the
// program directory PROG (the installed start-up files of data type 2) and a native
// database DB of ten small data files, with a printer in memory.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "perf/analyzer.h"
#include "platform/dos/files.h"
#include "platform/printer/printer.h"
#include "shared/market/database.h"
#include "shared/market/dates.h"
#include "test_support.h"
#include "ui_fixture.h"

namespace zq::perf::testing {

namespace fs = std::filesystem;

// A DHLCV file of `n` daily records ending 920317 whose close climbs from `first` by
// `step` a record; volumes of 100.
inline market::DataFile rising_file(const std::string& name, int n, float first, float step) {
    market::DataFile file;
    file.name = name;
    file.f = 5;
    file.n = n;
    file.set_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
    for (const auto& s : file.set_names) file.set_labels.push_back(name + " - " + s);
    file.items.fill("0");
    for (int r = 1; r <= n; ++r) {
        // One record a calendar day, the last on 17 March 1992.
        const std::chrono::year_month_day ymd{
            std::chrono::sys_days{std::chrono::year{1992} / 3 / 17} - std::chrono::days{n - r}};
        const float date = market::make_date(static_cast<int>(ymd.year()),
                                             static_cast<int>(static_cast<unsigned>(ymd.month())),
                                             static_cast<int>(static_cast<unsigned>(ymd.day())));
        const float close = first + step * static_cast<float>(r - 1);
        file.v[0][static_cast<size_t>(r)] = date;
        file.v[1][static_cast<size_t>(r)] = close + 1;
        file.v[2][static_cast<size_t>(r)] = close - 1;
        file.v[3][static_cast<size_t>(r)] = close;
        file.v[4][static_cast<size_t>(r)] = 100;
    }
    return file;
}

class PerfShellTest : public ::testing::Test, public zq::testing::UiRig {
  protected:
    void SetUp() override {
        const fs::path install = fs::path(ZQ_SOURCE_DIR) / "install";
        fs::create_directories(prog());
        for (const char* name : {"COLORS", "QUORDATA", "QUOR2-10.DOC", "QUOR2-11.DOC", "ev2SETS",
                                 "ev2NOTES", "STKMENUS"}) {
            fs::copy_file(install / name, prog() / name);
        }
        market::Database db(dir_ / "DB");
        fs::create_directories(db.dir());
        market::Catalogue cat;
        for (int k = 1; k <= 10; ++k) {
            cat.names.push_back("F" + std::to_string(k));
            cat.labels.push_back("FILE NUMBER " + std::to_string(k));
        }
        cat.portfolio_labels = market::default_portfolio_labels();
        db.write_catalogue(cat);
        for (int k = 1; k <= 10; ++k) {
            const auto file =
                rising_file(cat.names[static_cast<size_t>(k - 1)], 100,
                            10.0F * static_cast<float>(k), 0.5F * static_cast<float>(k));
            db.write_header(file);
            db.write_records(file);
        }
    }

    fs::path prog() const { return dir_ / "PROG"; }

    Analyzer& start() {
        dos_.emplace(platform::Dos::DriveMap{{'C', dir_.root()}}, prog());
        ui.style() = perf_style();
        analyzer_.emplace(ui, *dos_, clock, printer_, read_startup(prog()),
                          [this](std::string_view name) { started_.emplace_back(name); });
        analyzer_->set_hold([this](int ms) { held_ms_ += ms; });
        return *analyzer_;
    }

    // Runs one screen of a started analyzer on `script`; true when it returned.
    template <class F>
    bool run_screen(const std::string& script, F&& screen) {
        keys.text(script);
        return UiRig::run(std::forward<F>(screen));
    }

    bool screen_has(const std::string& text) const {
        return screen().find(text) != std::string::npos;
    }

    zq::testing::TempDir dir_{"perfshell"};
    platform::MemoryPrinter printer_;
    std::optional<platform::Dos> dos_;
    std::optional<Analyzer> analyzer_;
    std::vector<std::string> started_;
    int held_ms_ = 0;
};

}  // namespace zq::perf::testing
