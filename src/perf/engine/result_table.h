// The result of a performance run: one row of 53 analysis items per qualifying file, with
// the file's name, label and rank number, and what the listings, the screening and the
// statement read beside the rows (headings, averages, limits, ranking state, exceptions).
// Everything here is plain data and pure arithmetic in single precision, as stored.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zq::perf {

constexpr int kItemCount = 53;       // analysis items 0..52
constexpr int kMaxResultRows = 256;  // a selection holds at most 255 files
constexpr int kMaxWindow = 1600;     // records held per file
constexpr int kLabelLength = 21;     // label shown per file
constexpr int kPortfolioCount = 18;  // portfolio items per file (items 10..27)
constexpr int kFirstPortfolioItem = 10;
constexpr int kFirstRatioItem = 28;
constexpr int kSummedItems = 28;    // items 0..27 are summed over the rows
constexpr int kAveragedItems = 10;  // of which items 0..9 become averages
constexpr int kMaxExceptions = 255;

// Item numbers with a meaning of their own.
enum Item : int {
    kRankValue = 0,
    kValueNow = 1,
    kValueThen = 2,
    kMa1Now = 3,
    kMa1Then = 4,
    kMa2Now = 5,
    kMa2Then = 6,
    kAvgValue = 7,
    kAvgVolume = 8,
    kObVolume = 9,
};

enum class AverageType { kArithmetic = 1, kExponential = 2 };

// The four settings a run uses.
struct RunParams {
    int ma1 = 10;      // A: period of moving average #1 (1..800)
    int ma2 = 20;      // B: period of moving average #2
    int periods = 10;  // C: length of the performance period in records (1..800)
    AverageType average = AverageType::kArithmetic;  // D

    int longest_average() const { return ma1 > ma2 ? ma1 : ma2; }  // M
    // P = M + max(M, C): the records each file must supply.
    int periods_required() const {
        const int m = longest_average();
        return m + (m > periods ? m : periods);
    }
};

// Sort keys of the result table.
enum class SortKey { kRank = 1, kName = 2, kLabel = 3 };

struct ResultRow {
    std::array<float, kItemCount> item{};
    std::string name;   // from the catalogue
    std::string label;  // catalogue description, cut to 21 characters
    int rank = 0;
};

struct Periodicity {
    std::string name = "Unknown Periodicity";  // "Daily", "Weekly", "Monthly", "Yearly"
    std::string unit;                          // "DAY", "WEEK", "MONTH", "YEAR"
    std::string abbreviation;                  // "DA", "WK", "MO", "YR"
};

// What the run took from its reference file (the first selected file long enough).
struct ReferenceData {
    int record_count = 0;
    float first_date = 0;
    float latest_date = 0;
    std::string first_date_text;   // without a leading blank
    std::string latest_date_text;  // without a leading blank
    Periodicity periodicity;
};

struct Limits {
    std::array<float, kItemCount> min{};
    std::array<float, kItemCount> max{};
};

struct ResultTable {
    std::vector<ResultRow> rows;  // row i of the system is rows[i - 1]

    // Headings of every item and their second lines (dates, "C-UNIT", empty).
    std::array<std::string, kItemCount> headings{};
    std::array<std::string, kItemCount> second_headings{};
    // Sums of items 0..27 over the rows; after a complete run items 0..9 hold averages.
    std::array<float, kSummedItems> sums{};

    Limits global_limits;
    Limits screen_limits;

    // Ranking state.
    std::string ranking_label = "% CHANGE VALUE";  // the text after "Ranked by"
    int detail_a = kValueNow;
    int detail_b = kValueThen;  // 0: none
    bool high_to_low = true;
    SortKey sort_key = SortKey::kRank;

    std::vector<std::string> exceptions;  // "NAME INSUFFICIENT PERIODS" / "NAME WRONG FORMAT"
    ReferenceData reference;
    RunParams params;
    std::string date_now;   // date at the end of the performance period (first row)
    std::string date_then;  // date C periods earlier

    int count() const { return static_cast<int>(rows.size()); }
    float& at(int row, int item) {
        return rows[static_cast<size_t>(row - 1)].item[static_cast<size_t>(item)];
    }
    float at(int row, int item) const {
        return rows[static_cast<size_t>(row - 1)].item[static_cast<size_t>(item)];
    }
};

// Sorts the rows by the key (Shell sort with the classic gap sequence and exchange rule,
// which fixes the order of equal keys); rank numbers move with their rows.
void sort_rows(ResultTable& table, SortKey key);
// Rank number of row i := i.
void renumber(ResultTable& table);
// Minimum and maximum of every item over all rows.
Limits compute_limits(const ResultTable& table);
// Recomputes the global limits of one item the classic way.
void recompute_limits(ResultTable& table, int item);

}  // namespace zq::perf
