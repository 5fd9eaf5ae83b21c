// The chart analyzer's frame on a scripted console over a temporary drive C: holding
// the program directory PROG (the installed chart files of data type 2) and a native
// database DB with files of every shape the data window treats apart.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "chart/plot_program.h"
#include "platform/printer/printer.h"
#include "shared/market/database.h"
#include "shared/market/dates.h"
#include "test_support.h"
#include "ui_fixture.h"

namespace zq::chart::testing {

namespace fs = std::filesystem;

// Consecutive calendar days from 1 March 1992, as stored dates.
inline std::vector<float> daily_dates(int count) {
    std::vector<float> dates;
    int y = 1992, m = 3, d = 1;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int i = 0; i < count; ++i) {
        dates.push_back(market::make_date(y, m, d));
        if (++d > kDays[m - 1] - ((m == 2 && y % 4 != 0) ? 1 : 0)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return dates;
}

// A file of `f` fields and `n` records: field s of record r holds 1000 s + r (so every
// value names its record), the date column the calendar days above.
inline market::DataFile make_file(const std::string& name, int f, int n) {
    market::DataFile file;
    file.name = name;
    file.f = f;
    file.n = n;
    file.set_names = {"YYMMDD"};
    for (int s = 2; s <= f; ++s) file.set_names.push_back("SET" + std::to_string(s));
    for (const auto& s : file.set_names) file.set_labels.push_back(name + " - " + s);
    file.items.fill("0");
    const auto dates = daily_dates(n);
    for (int r = 1; r <= n; ++r) {
        file.v[0][static_cast<size_t>(r)] = dates[static_cast<size_t>(r - 1)];
        for (int s = 2; s <= f; ++s)
            file.v[static_cast<size_t>(s - 1)][static_cast<size_t>(r)] =
                static_cast<float>(1000 * s + r);
    }
    return file;
}

inline void add_file(const market::Database& db, const market::DataFile& file) {
    db.write_header(file);
    db.write_records(file);
}

// The files of DB, in catalogue order (the picker's numbers).
enum DbFile { kShort = 1, kLong, kOne, kWide, kEmpty, kFull, kBad, kHuge };

class ChartFrameTest : public ::testing::Test, public zq::testing::UiRig {
  protected:
    void SetUp() override {
        prog_ = tmp_.dir("PROG");
        for (const char* name : {"a2SETS", "a2KOLORS", "a2MENUS", "a2help", "op2SETS", "ov2SETS",
                                 "QUOR2-5.DOC", "QUOR2-6.DOC", "QUOR2-8.DOC", "QUOR2-9.DOC"}) {
            fs::copy_file(fs::path(ZQ_SOURCE_DIR) / "install" / name, prog_ / name);
        }
        tmp_.file("PROG/QUORDATA", " 2 \r\nSTOCKS/OPTIONS\r\n");
        tmp_.file("PROG/COLORS", " 0 \r\n 1 \r\n 7 \r\n 0 \r\n");
        tmp_.dir("NODB");
        market::Database db(tmp_.dir("DB"));
        market::Catalogue cat;
        cat.names = {"SHORT", "LONG", "ONE", "WIDE", "EMPTY", "FULL", "BAD", "HUGE"};
        cat.labels = cat.names;
        cat.portfolio_labels = market::default_portfolio_labels();
        db.write_catalogue(cat);
        add_file(db, make_file("SHORT", 5, 50));
        add_file(db, make_file("LONG", 7, 1000));
        add_file(db, make_file("ONE", 2, 30));
        add_file(db, make_file("WIDE", 8, 20));
        add_file(db, make_file("EMPTY", 5, 0));
        add_file(db, make_file("FULL", 7, 600));
        // A header whose count of data sets no file can have.
        tmp_.file("DB/BAD.HDR", " 11 \r\nYYMMDD\r\n");
        tmp_.file("DB/BAD.NDX", std::string(8, '\0'));
        // A record file that says it holds 2000 records.
        add_file(db, make_file("HUGE", 5, 3));
        std::string ndx = zq::testing::slurp(tmp_ / "DB" / "HUGE.NDX");
        ndx[0] = static_cast<char>(2000 & 0xFF);
        ndx[1] = static_cast<char>(2000 >> 8);
        zq::testing::put_file(tmp_ / "DB" / "HUGE.NDX", ndx);
    }

    market::Database db() const { return market::Database(tmp_ / "DB"); }

    // A fresh program on the installed files; `adjust` may change what was read.
    void start(Adapter adapter = Adapter::kVgaColour, ChartFeatures features = {}) {
        dos_.emplace(platform::Dos::DriveMap{{'C', tmp_.root()}}, prog_);
        PlotState state;
        state.files = read_chart_files(prog_);
        state.adapter = adapter;
        if (state.files.chart.graphics_mode == 0)
            state.files.chart.graphics_mode = default_graphics_mode(adapter);
        if (!features.strategies) {
            features.strategies = [this](PlotContext& c) {
                features_run_.push_back("strategies " + c.state.table->ticker);
            };
        }
        program_.emplace(ui, *dos_, printer_, std::move(state), std::move(features),
                         [this](std::string_view name) { started_.emplace_back(name); });
    }

    // Runs the program from its start on `script`; true when it handed over. Every run
    // starts the program afresh (a program made by start() is used once).
    bool run(const std::string& script) {
        if (!program_) start();
        keys.text(script);
        const bool ended = UiRig::run([&] { program_->run(); });
        return ended;
    }
    bool run_fresh(const std::string& script) {
        program_.reset();
        return run(script);
    }
    // The beeps and short tones the keys `then` add to a run of `first` alone.
    struct Sounds {
        int beeps = 0;
        int tones = 0;
    };
    Sounds sounds_of(const std::string& first, const std::string& then) {
        const int b0 = console.beeps(), t0 = console.tones();
        run_fresh(first);
        const int b1 = console.beeps(), t1 = console.tones();
        run_fresh(first + then);
        return {console.beeps() - b1 - (b1 - b0), console.tones() - t1 - (t1 - t0)};
    }

    // Drive C:, directory DB, file number, window key, then the start-record answer.
    static std::string load_keys(int file, char window = '1', const std::string& start = "\r") {
        return "CDB\r" + std::to_string(file) + "\r" + std::string(1, window) + start;
    }

    bool screen_has(const std::string& text) const {
        return screen().find(text) != std::string::npos;
    }
    const RecordTable& table() { return *program_->state().table; }

    zq::testing::TempDir tmp_{"zqchart"};
    fs::path prog_;
    std::optional<platform::Dos> dos_;
    platform::MemoryPrinter printer_;  // outlives the program, whose channel closes it
    std::optional<PlotProgram> program_;
    std::vector<std::string> started_;
    std::vector<std::string> features_run_;
};

}  // namespace zq::chart::testing
