// Small market databases for the update's tests, written byte by byte where the test
// compares bytes, and quote lines as the service sends them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "downloader/update/requests.h"
#include "shared/market/database.h"
#include "shared/market/mbf.h"
#include "test_support.h"

namespace zq::downloader::update::testing {

namespace fs = std::filesystem;

inline std::string mbf(float v) {
    std::string out;
    market::put_mbf(out, v);
    return out;
}

inline std::string i16(int v) {
    std::string out;
    market::put_i16(out, v);
    return out;
}

inline std::string record(const std::vector<float>& values) {
    std::string out;
    for (float v : values) out += mbf(v);
    return out;
}

// A stored quote line: "???", a blank, the symbol's 7 characters, two blanks, the date
// YYMMDD, the 6-character fields and the closing "%".
inline std::string quote_line(std::string_view key, std::string_view date,
                              const std::vector<std::string>& fields) {
    std::string key7(key.substr(0, 7));
    key7.resize(7, ' ');
    std::string line = "??? " + key7 + "  " + std::string(date);
    for (const auto& f : fields) line += f;
    return line + "%";
}

// A native record file: record 1 (count, last date, CR CR, blanks), then the records.
inline std::string ndx_bytes(int f, const std::vector<std::vector<float>>& records) {
    std::string head = i16(static_cast<int>(records.size())) +
                       mbf(records.empty() ? 0.0F : records.back()[0]) + "\r\r";
    head.resize(4 * static_cast<size_t>(f), ' ');
    for (const auto& r : records) head += record(r);
    return head;
}

// A native database in `dir` with the files given as name, set names and records.
struct NativeFile {
    std::string name;
    std::vector<std::string> sets;
    std::vector<std::vector<float>> records;
};

inline void make_native(const fs::path& dir, const std::vector<NativeFile>& files) {
    fs::create_directories(dir);
    market::Database db(dir);
    market::Catalogue cat;
    for (const auto& f : files) {
        cat.names.push_back(f.name);
        cat.labels.push_back(f.name);
    }
    cat.portfolio_labels = market::default_portfolio_labels();
    db.write_catalogue(cat);
    for (const auto& f : files) {
        market::DataFile file;
        file.name = f.name;
        file.f = static_cast<int>(f.sets.size());
        file.set_names = f.sets;
        for (const auto& s : f.sets)
            file.set_labels.push_back(market::default_set_label(f.name, s));
        file.items.fill("0");
        db.write_header(file);
        zq::testing::put_file(dir / (f.name + ".NDX"), ndx_bytes(file.f, f.records));
    }
}

inline const std::vector<std::string> kDhlcv = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
inline const std::vector<std::string> kDohlcvoi = {"YYMMDD", "OPEN", "HIGH", "LOW",
                                                   "CLOSE",  "VOL",  "O/I"};

// A CompuTrac entry as another program wrote it: every byte the suite does not own '#'.
inline std::string computrac_entry(int number, int f, std::string_view symbol, float first,
                                   float last) {
    std::string e(53, '#');
    e[0] = static_cast<char>(number);
    e[3] = static_cast<char>(4 * f);
    e[4] = static_cast<char>(f);
    e.replace(7, 16, std::string(symbol) + std::string(16 - symbol.size(), ' '));
    e.replace(25, 4, mbf(first));
    e.replace(29, 4, mbf(last));
    e.replace(36, 8, std::string(symbol) + std::string(8 - symbol.size(), ' '));
    return e;
}

inline std::string computrac_master(const std::vector<std::string>& entries, int next) {
    std::string head = i16(static_cast<int>(entries.size())) + i16(next) + "  elsewhere";
    head.resize(53, ' ');
    for (const auto& e : entries) head += e;
    return head + std::string(53, '\0');
}

// Fn.DAT: record 1 holds an integer of its own (7 here) and N + 1.
inline std::string computrac_dat(int f, const std::vector<std::vector<float>>& records) {
    std::string head = i16(7) + i16(static_cast<int>(records.size()) + 1);
    head.resize(4 * static_cast<size_t>(f), ' ');
    for (const auto& r : records) head += record(r);
    return head;
}

inline std::string computrac_dop(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += "\"" + n + "\",A,B\r\n";
    return out;
}

}  // namespace zq::downloader::update::testing
