// The market data model: a data file (one ticker, or up to nine tickers' closes) as
// the programs hold it in memory, and the catalogue of a market database.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zq::market {

constexpr int kMaxRecords = 1600;
constexpr int kMinSets = 2;
constexpr int kMaxSets = 10;
constexpr int kMaxFiles = 255;
constexpr int kMaxFilesInRoot = 55;
constexpr int kPortfolioItems = 19;  // 0 = as-of date, 1..18
constexpr int kMaxNameLength = 8;
constexpr std::string_view kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%&()-_";

// A data file name is 1-8 of kNameChars (compared upper case). Names from a catalogue
// are checked with this before any path is built from them.
bool valid_name(std::string_view name);
// a-z raised to A-Z, everything else unchanged (names are stored upper case).
std::string upper_name(std::string_view name);

using PortfolioTexts = std::array<std::string, kPortfolioItems>;

// Default portfolio labels 0..18 (label 0 is the empty text) and their descriptions.
const PortfolioTexts& default_portfolio_labels();
const PortfolioTexts& portfolio_descriptions();
// A missing set label: the file name, " - " and the set name ("IBM - CLOSE").
std::string default_set_label(std::string_view file_name, std::string_view set_name);

struct DataFile {
    std::string name;  // upper case
    int f = 0;         // data sets, the date included (2..10)
    int n = 0;         // records in use (0..1600)
    // v[s][r]: data set s + 1 (s = 0 is the date) of record r; records 1..n in use,
    // record 0 holds 0.
    std::array<std::array<float, kMaxRecords + 1>, kMaxSets> v{};
    std::array<int16_t, kMaxRecords + 1> weekday{};  // 1 Monday .. 7 Sunday, 0 unknown
    std::vector<std::string> set_names;              // f entries; set 1 is "YYMMDD"
    std::vector<std::string> set_labels;             // f entries
    PortfolioTexts items;                            // portfolio items 0..18

    float date(int r) const { return v[0][static_cast<size_t>(r)]; }
    float last_date() const { return n > 0 ? date(n) : 0.0F; }
    // Recomputes weekday[1..n] from the dates.
    void compute_weekdays();
};

struct Catalogue {
    std::vector<std::string> names;   // M entries, upper case, catalogue order
    std::vector<std::string> labels;  // M entries
    PortfolioTexts portfolio_labels;  // 0..18
    int m() const { return static_cast<int>(names.size()); }
};

}  // namespace zq::market
