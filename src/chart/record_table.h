// The chart analyzer's record table: the data window of one ticker, at most 560 records
// of up to 10 single-precision columns, with the column roles that say where the open,
// high, low, close, volume and open interest of the file sit, and the per-column
// statistics the chart scales from. The frame fills it from a data file; the chart,
// the listings and the strategies only read it (the chart may widen the statistics of
// columns 6 and 7 to one common range, which then holds until the next load).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq::market {
class Database;
}

namespace zq::chart {

constexpr int kMaxWindow = 560;  // records 1..560 of the table; record 0 holds 0
constexpr int kColumns = 10;     // column 0 working, 1 date, 2..nf fields, 8 and 9 averages
constexpr int kDateColumn = 1;
constexpr int kWorkColumn = 0;
constexpr int kMaxFields = 7;  // files of more fields cannot be charted ("WRONG FORMAT")
constexpr std::array<int, 4> kWindowSizes{70, 140, 280, 560};

// Where each role sits in the table; 0 means the file has no such column.
struct ColumnRoles {
    int open = 0;
    int high = 0;
    int low = 0;
    int close = 0;
    int volume = 0;
    int open_interest = 0;
    bool operator==(const ColumnRoles&) const = default;
};

// The roles of a file of nf fields (the date included); nullopt when nf is outside
// 2..7 (more than 7 is the "WRONG FORMAT" case).
std::optional<ColumnRoles> roles_for(int nf);

struct ColumnStats {
    float min = 0;
    float max = 0;
    int first_valid = 0;  // 1 for every loaded column, 0 for the others
};

// How far apart the window's records lie (from the first and last date and the window
// size): 1 daily, 2 weekly, 3 monthly, 4 longer, 0 when a date cannot be taken apart.
enum class Periodicity { kUnknown = 0, kDaily = 1, kWeekly = 2, kMonthly = 3, kLonger = 4 };

struct RecordTable {
    // col[c][r]: column c of record r, so that one column of the window is contiguous.
    std::array<std::array<float, kMaxWindow + 1>, kColumns> col{};
    std::array<ColumnStats, kColumns> stats{};
    ColumnRoles roles;
    Periodicity periodicity = Periodicity::kUnknown;
    std::string ticker;
    std::vector<std::string> field_names;  // nf names; field_names[0] is the date's
    int nf = 0;                            // fields of the file, the date included
    int periods = kWindowSizes[0];         // the chosen window size
    int offset = 0;                        // records of the file before the window
    int n = 0;                             // records loaded (0..periods)

    float& at(int r, int c) { return col[static_cast<size_t>(c)][static_cast<size_t>(r)]; }
    float at(int r, int c) const { return col[static_cast<size_t>(c)][static_cast<size_t>(r)]; }
    float date(int r) const { return at(r, kDateColumn); }
    // The field name of a table column (1..nf); "" for any other column.
    std::string_view field_name(int c) const;
    // Minimum and maximum of columns 1..nf over records 1..n; first_valid 1 for those
    // columns. The other columns' statistics become 0.
    void compute_stats();
};

// What the frame shows of a file before its window is chosen.
struct FileSummary {
    std::string ticker;
    int nf = 0;
    std::vector<std::string> field_names;
    int records = 0;       // N of the record file
    float first_date = 0;  // of data record 1; 0 when the file is empty
    float last_date = 0;   // from the record file's first record
};

// The header file and the record file's first record (and data record 1 for the first
// date). File errors raise zq::Error with their classic codes (53 for a missing file).
FileSummary read_file_summary(const market::Database& db, std::string_view ticker);

// Which records of a file the window takes: offset records are skipped, n are loaded.
struct WindowSpan {
    int periods = kWindowSizes[0];
    int offset = 0;
    int n = 0;
    bool operator==(const WindowSpan&) const = default;
};

// The last `periods` records of a file of `records` records (all of them when fewer).
WindowSpan default_span(int records, int periods);
// The span starting at record `start` (1-based), keeping at most the default's n
// records; nullopt when start lies outside 1..records. The result's n may be 0 or
// below only for an empty window ("UNABLE--NO DATA").
std::optional<WindowSpan> span_from(const WindowSpan& base, int records, int start);

// Periodicity of a window from its first and last dates and the window size.
Periodicity compute_periodicity(float first_date, float last_date, int periods);

// Loads records offset + 1 .. offset + n of the file into records 1..n of the table,
// with the roles, statistics and periodicity; a zero volume or open interest of the
// last record takes the value of the record before. The summary's nf must lie in
// 2..7 and span.n in 1..560 (else error 5, illegal function call). `table` is
// unchanged when the read fails.
void load_window(const market::Database& db, const FileSummary& file, const WindowSpan& span,
                 RecordTable& table);

}  // namespace zq::chart
