// Turning the received quotes into records of the chosen files: which stored lines
// belong to a file, the records they make (a quote of the file's last date replaces
// its last record, newer ones are appended, older ones skipped, never beyond 1600
// records), the remarks and dividend texts on the way, and the writing of native and
// CompuTrac record files. Each file is written by one atomic replacement of its record
// file (and then the CompuTrac MASTER): a failed write leaves it as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "downloader/update/quotes.h"
#include "downloader/update/requests.h"
#include "shared/foreign/kind.h"

namespace zq::downloader::update {

constexpr size_t kListLimit = 60;

// Remarks and dividend texts: at most 60 each; when full, the last is replaced by each
// newer one.
struct UpdateLists {
    std::vector<std::string> remarks;
    std::vector<std::string> dividends;
    void remark(std::string text) { add(remarks, std::move(text)); }
    void dividend(std::string text) { add(dividends, std::move(text)); }
    static void add(std::vector<std::string>& list, std::string text);
};

// What one file gets from the quotes.
struct FilePlan {
    std::optional<std::vector<float>> replaced_last;  // the new record N
    std::vector<std::vector<float>> appended;
    std::string status;  // "NOT UPDATED", "NOT UPDATED-NO SYMBOL MATCH" or "N/date"
    bool changes() const { return replaced_last || !appended.empty(); }
};

// "Full Quotes": the file's quotes are the stored lines from slot `next_slot` (0-based)
// on whose characters 5 to 11 are its match key; `next_slot` moves past the last of
// them. Each quote's fields go into the file's layout (by F), a field of zero or below
// taking the last record's value, the close always the quote's; volume in hundreds.
FilePlan plan_full_quotes(const ChosenFile& file, const std::vector<std::string>& quotes,
                          size_t& next_slot, UpdateLists& lists);

// "Closes Only": for each fund symbol its lines from `next_slot` on (a fund the error
// list names is skipped); row q takes the q-th quote of every fund, its close, 0 where
// a fund has fewer; `funds` (data type 4) adds the dividend texts.
FilePlan plan_closes_only(const ChosenFile& file, const std::vector<std::string>& quotes,
                          const std::vector<std::string>& errors, size_t& next_slot, bool funds,
                          UpdateLists& lists);

// Whether an error-list entry (the 6 characters after "???" on an error line) names a
// fund: the entry without its blanks is the symbol, or, where it fills all six places,
// the symbol's beginning (the rest did not fit).
bool error_names_fund(std::string_view entry, std::string_view symbol);

// The file's state before an update, read from its record file (and for CompuTrac its
// MASTER entry and field file): F, N, first and last date, the last record, the fund
// symbols. `file.position` and `file.name` must be set.
void read_file_state(foreign::Kind kind, const std::filesystem::path& dir, ChosenFile& file);

// Writes the plan: record N replaced, the new records after it, the count and last date
// of record 1 (CompuTrac: record 1 of Fn.DAT and the MASTER entry). Raises zq::Error on
// failure with the files unchanged.
void write_plan(foreign::Kind kind, const std::filesystem::path& dir, const ChosenFile& file,
                const FilePlan& plan);

}  // namespace zq::downloader::update
