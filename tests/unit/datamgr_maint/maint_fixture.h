// The file-maintenance tests: a data manager at its main menu with a database of data
// files chosen, as the menu leaves it before a maintenance task starts. One rig per case.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dm_fixture.h"

namespace zq::testing {

struct MaintRig : DmRig {
    // Appends the file to the catalogue of C:\DB (or `dir`) with its two files.
    void add(const market::DataFile& file, const std::string& label = {},
             const std::string& dir = "DB") {
        const market::Database d(tree / dir);
        auto cat = d.read_catalogue();
        cat.names.push_back(file.name);
        cat.labels.push_back(label.empty() ? file.name + " LABEL" : label);
        d.write_catalogue(cat);
        d.write_header(file);
        d.write_records(file);
    }
    void add_database(const std::string& dir) {
        tree.dir(dir);
        market::Database(tree / dir)
            .write_catalogue(market::Catalogue{{}, {}, market::default_portfolio_labels()});
    }
    // Slot 2 on C:\DB with its catalogue read, as the main menu starts a task.
    void ready() { choose_db(); }

    std::vector<std::string> names(const std::string& dir = "DB") const {
        return market::Database(tree / dir).read_catalogue().names;
    }
    std::vector<std::string> labels(const std::string& dir = "DB") const {
        return market::Database(tree / dir).read_catalogue().labels;
    }
    std::map<std::string, std::string> files(const std::string& dir = "DB") const {
        return snapshot(tree / dir);
    }
    bool screen_has(const std::string& text) const {
        return screen().find(text) != std::string::npos;
    }
};

// A closes-only file of f sets whose set s of record r holds 100 s + r (the date set
// holds dates from 920102 on).
inline market::DataFile closes_file(const std::string& name, int f, int n) {
    market::DataFile file;
    file.name = name;
    file.f = f;
    file.set_names.push_back("YYMMDD");
    for (int s = 2; s <= f; ++s) file.set_names.push_back("T" + std::to_string(s));
    for (const auto& s : file.set_names) file.set_labels.push_back(name + " - " + s);
    for (auto& item : file.items) item = "0";
    file.n = n;
    for (int r = 1; r <= n; ++r) {
        file.v[0][static_cast<size_t>(r)] = static_cast<float>(920101 + r);
        for (int s = 2; s <= f; ++s) {
            file.v[static_cast<size_t>(s - 1)][static_cast<size_t>(r)] =
                static_cast<float>(100 * s + r);
        }
    }
    file.compute_weekdays();
    return file;
}

}  // namespace zq::testing
