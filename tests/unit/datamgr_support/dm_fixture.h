// A data manager under test: a temporary tree mapped as drive C: (program directory
// C:\ and a database C:\DB), scripted keys, a clock that stands still, a memory printer
// and the DataManager over them. Tests fill the database with the market writers, set
// up the state a task starts from (load_file) and read the text memory back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/datamgr.h"
#include "platform/dos/dos.h"
#include "platform/printer/printer.h"
#include "shared/market/database.h"
#include "test_support.h"
#include "ui_fixture.h"

namespace zq::testing {

struct DmRig : UiRig {
    TempDir tree{"zqdm"};
    platform::Dos dos{platform::Dos::DriveMap{{'C', tree.root()}}, tree.root()};
    platform::MemoryPrinter printer;
    datamgr::DataManager dm{ui, dos, clock, printer};

    DmRig() {
        tree.dir("DB");
        market::Database db(tree / "DB");
        db.write_catalogue(market::Catalogue{{}, {}, market::default_portfolio_labels()});
        ui.set_user_colors(7, 1);
    }

    market::Database db() const { return market::Database(tree / "DB"); }

    // Value of data set k (1 = dates) at record r of the file in memory.
    float value(int set, int record) const {
        return dm.file.v[static_cast<size_t>(set - 1)][static_cast<size_t>(record)];
    }
    // Data set k of records 1..N.
    std::vector<float> column(int set) const {
        std::vector<float> out;
        for (int r = 1; r <= dm.file.n; ++r) out.push_back(value(set, r));
        return out;
    }
    // Enter after the text.
    void type(const std::string& text) { keys.text(text + "\r"); }

    // Slot 2 on C:\DB made current, as the main menu's choice of a database leaves it.
    void choose_db() {
        auto& slot = dm.selector.slot(select::kDatabase);
        slot.drive = "C:";
        slot.path = "DB";
        dos.change_dir("C:\\DB");
        dm.selector.make_current(select::kDatabase);
        dm.catalogue = db().read_catalogue();
    }

    // Adds a data file to the database and loads it as the edit menu holds it.
    void load_file(const market::DataFile& file) {
        auto cat = db().read_catalogue();
        cat.names.push_back(file.name);
        cat.labels.push_back(file.name);
        db().write_catalogue(cat);
        db().write_header(file);
        db().write_records(file);
        choose_db();
        dm.file = db().load(file.name);
        dm.file_number = dm.catalogue.m();
        dm.start_record = 1;
        dm.end_record = dm.file.n;
        dm.records_at_entry = dm.file.n;
    }
};

// A DHLCV file of n records dated from 920102 on, closes 10, 11, 12 ...
inline market::DataFile dhlcv_file(const std::string& name, int n) {
    market::DataFile f;
    f.name = name;
    f.f = 5;
    f.set_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
    for (const auto& s : f.set_names) f.set_labels.push_back(name + " - " + s);
    for (auto& item : f.items) item = "0";
    f.n = n;
    for (int r = 1; r <= n; ++r) {
        const auto ri = static_cast<size_t>(r);
        f.v[0][ri] = static_cast<float>(920101 + r);
        f.v[1][ri] = static_cast<float>(10 + r) + 0.5F;
        f.v[2][ri] = static_cast<float>(10 + r) - 0.5F;
        f.v[3][ri] = static_cast<float>(10 + r);
        f.v[4][ri] = static_cast<float>(1000 * r);
    }
    f.compute_weekdays();
    return f;
}

}  // namespace zq::testing
