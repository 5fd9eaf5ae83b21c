// The exporter on a scripted console over a temporary drive C: holding the program
// directory PROG (start-up files and TEMPWKS), a native database DB, a CompuTrac
// database CT and an empty output directory OUT.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "platform/dos/files.h"
#include "shared/market/database.h"
#include "shared/market/mbf.h"
#include "tempwks.h"
#include "ui_fixture.h"

namespace zq::exporter::testing {

namespace fs = std::filesystem;

inline void put_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string file_bytes(const fs::path& path) {
    return platform::read_file(path);
}

// The small file of the tests: 5 fields, 3 records, the last one dated 920317.
inline market::DataFile sample_file(const std::string& name) {
    market::DataFile file;
    file.name = name;
    file.f = 5;
    file.n = 3;
    file.set_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
    for (const auto& s : file.set_names) file.set_labels.push_back(name + " - " + s);
    file.items.fill("0");
    const float rows[3][5] = {
        {920313, 2, -2, 0.5F, 1200},
        {920316, 412.25F, 405.5F, -2, 0},
        {920317, 3.125F, 3, 2, 150000},
    };
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 5; ++s)
            file.v[static_cast<size_t>(s)][static_cast<size_t>(r + 1)] = rows[r][s];
    return file;
}

inline std::string i16(int v) {
    std::string out;
    market::put_i16(out, v);
    return out;
}

// A CompuTrac entry with `symbol` and number n of a 5-field file.
inline std::string computrac_entry(int number, const std::string& symbol,
                                   const std::string& long_name) {
    std::string e(53, ' ');
    e[0] = static_cast<char>(number);
    e[3] = 20;
    e[4] = 5;
    e.replace(7, long_name.size(), long_name);
    e.replace(36, symbol.size(), symbol);
    return e;
}

class ExportTest : public ::testing::Test, public zq::testing::UiRig {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zqexport-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        for (const char* d : {"PROG", "DB", "CT", "OUT", "EMPTY"}) fs::create_directory(root_ / d);
        prog_ = root_ / "PROG";
        put_file(prog_ / "COLORS", " 0 \r\n 1 \r\n 7 \r\n 0 \r\n");
        put_file(prog_ / "QUORDATA", " 2 \r\nSTOCKS/OPTIONS\r\n");
        put_file(prog_ / "QUOR2-7.DOC", "Exporting files\r\nsecond help line\r\n");
        put_file(prog_ / "TEMPWKS", tools::make_tempwks());

        market::Database db(root_ / "DB");
        market::Catalogue cat;
        cat.names = {"IBM", "S&P"};
        cat.labels = {"IBM", "S&P"};
        cat.portfolio_labels = market::default_portfolio_labels();
        db.write_catalogue(cat);
        for (const auto& name : cat.names) {
            db.write_header(sample_file(name));
            db.write_records(sample_file(name));
        }
        // CompuTrac: IBM as file 1, GM as file 3, next number 4.
        std::string master = i16(2) + i16(4);
        master.resize(53, ' ');
        master += computrac_entry(1, "IBM", "INTL BUS MACH") +
                  computrac_entry(3, "GM", "GENERAL MOTORS") + std::string(53, '\0');
        put_file(root_ / "CT" / "MASTER", master);
    }
    void TearDown() override { fs::remove_all(root_); }

    void start() {
        dos_.emplace(platform::Dos::DriveMap{{'C', root_}}, prog_);
        ui.style() = export_style();
        exporter_.emplace(ui, *dos_, read_startup(*dos_),
                          [this](std::string_view name) { started_.emplace_back(name); });
        if (free_bytes_) exporter_->set_free_space(free_bytes_);
    }

    // Starts the exporter afresh and runs it on `script` from its menu; true when it
    // returned (a program was started), false when it waited for a key past the script.
    bool run(const std::string& script) {
        start();
        keys.text(script);
        return UiRig::run([&] { exporter_->run(); });
    }

    // The keys that choose drive C: and a directory on the drive screens.
    static std::string dir_keys(const std::string& dir) { return "C" + dir + "\r"; }

    bool screen_has(const std::string& text) const {
        return screen().find(text) != std::string::npos;
    }

    fs::path root_;
    fs::path prog_;
    std::optional<platform::Dos> dos_;
    std::optional<Exporter> exporter_;
    std::vector<std::string> started_;
    std::function<uint64_t(char)> free_bytes_;
};

}  // namespace zq::exporter::testing
