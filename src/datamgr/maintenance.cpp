/*
 * Deletes a catalogued data file, sorts the catalogue, and cuts long files down to their latest
 * records. The tasks share the state in DataManager: the catalogue in memory and the one loaded
 * data file. Delete and sort change a copy of the catalogue, write it to disk and then put it in
 * place of the one in memory, so a failed write leaves memory as it was. Truncate loads a file
 * that is over the limit into dm.file, shortens it there, writes its records back and goes on to
 * the next.
 */
#include <utility>

#include "datamgr/maintenance.h"
#include "platform/error.h"
#include "shared/market/formats.h"
#include "shared/market/unable_screen.h"
#include "shared/number.h"
#include "shared/select/contents.h"

namespace zq::datamgr {

namespace {

constexpr std::string_view kDeleteQuestion = "OK to DELETE? (Y/N): ";

}  // namespace

void delete_files(DataManager& dm) {
    ui::Ui& ui = dm.ui;
    if (!dm.selector.check_files(dm.catalogue.m())) return;
    const std::optional<int> picked = dm.selector.pick_one(dm.catalogue.names, dm.type_name);
    if (!picked) return;
    const auto index = static_cast<size_t>(*picked - 1);
    // This has to be a copy: dm.catalogue is replaced below before remove_file needs the name, and
    // a reference into it would no longer hold.
    const std::string name = dm.catalogue.names.at(index);

    ui.clear();
    ui.inverse();
    ui.centre(name, 10);
    if (!ui.yes_no_at(kDeleteQuestion, 23, 25)) return;
    ui.clear();
    ui.centre("ONCE DELETED-ALWAYS DELETED!!", 10);
    if (!ui.yes_no_at(kDeleteQuestion, 23, 25)) return;

    ui.clear();
    ui.inverse();
    ui.centre(" NOW DELETING " + name + " ", 10);
    ui.working();
    // The catalogue goes first: should the work stop between the two steps, what is
    // left is a pair of files no catalogue names, never an entry without its files.
    const market::Database db = dm.database();
    market::Catalogue cat = dm.catalogue;
    cat.names.erase(cat.names.begin() + static_cast<long>(index));
    // The label list may be shorter than the name list. A label that exists goes with its name, so
    // that the later pairs still match.
    if (index < cat.labels.size()) cat.labels.erase(cat.labels.begin() + static_cast<long>(index));
    db.write_catalogue(cat);
    dm.catalogue = std::move(cat);
    try {
        db.remove_file(name);
    } catch (const Error& e) {
        // Both files already gone: the entry was all that was left to remove.
        if (e.code() != err::kFileNotFound) throw;
    }
}

namespace {

// Shell's method with the gaps 2^k - 1 below M, as the catalogue has always been sorted:
// names compared by character codes, each label moving with its name.
void sort_catalogue(market::Catalogue& cat) {
    const int m = cat.m();
    // Gives each name a label, empty if need be, so the label swaps below stay inside the vector.
    cat.labels.resize(cat.names.size());
    // Doubling stops at the first power of two above m. For m = 10 that is 16, and (gap - 1) / 2
    // then gives passes with gaps 7, 3 and 1.
    int gap = 1;
    while (gap <= m) gap *= 2;
    for (gap = (gap - 1) / 2; gap > 0; gap = (gap - 1) / 2) {
        for (int j = 1; j <= m - gap; ++j) {
            // Moves a smaller name forward in steps of gap until the name before it is not
            // greater; equal names are not swapped.
            for (int i = j; i >= 1; i -= gap) {
                const auto a = static_cast<size_t>(i - 1);
                const auto b = static_cast<size_t>(i - 1 + gap);
                if (!(cat.names[a] > cat.names[b])) break;
                std::swap(cat.names[a], cat.names[b]);
                std::swap(cat.labels[a], cat.labels[b]);
            }
        }
    }
}

}  // namespace

void sort_files(DataManager& dm) {
    ui::Ui& ui = dm.ui;
    if (!dm.selector.check_files(dm.catalogue.m())) return;
    ui.working();
    market::Catalogue sorted = dm.catalogue;
    sort_catalogue(sorted);
    ui.clear();
    select::show_contents(ui, dm.selector.contents(sorted.names, dm.type_name), 0);
    if (ui.yes_no("OK? (Y/N):  ")) {
        maint::writing_box(dm);
        dm.database().write_catalogue(sorted);
        dm.catalogue = std::move(sorted);
        return;
    }
    ui.beep();
    ui.working();
    // On refusal the sorted copy is dropped and the catalogue is read again from disk.
    dm.catalogue = dm.database().read_catalogue();
}

namespace {

constexpr const char* kTruncateIntro[] = {
    "     This option enables you to specify the maximum number of records allowed in",
    "any selected data file.  Files that contain more than the maximum number will",
    "have their earliest records deleted.",
    "",
    "     Once files are truncated, DELETED RECORDS ARE NOT RECOVERABLE.  You should",
    "have a BACK-UP copy of the database before continuing.",
};

constexpr std::string_view kTruncateTitle = "[ Truncate Files ]";

// The maximum, or nothing when the user left with an empty entry.
std::optional<long> ask_maximum(ui::Ui& ui) {
    for (;;) {
        ui.clear();
        ui.title_bar(kTruncateTitle, 1);
        ui.write("Specify MAXIMUM Records for each file", 10, 21);
        ui.status("");
        ui.locate(16, 30);
        ui.show_cursor(true);
        ui.print("MAXIMUM RECORDS: ");
        const ui::LineResult entry = ui.line_entry();
        // The text is tested before the value, so an empty entry ends the task instead of counting
        // as a bad number.
        if (entry.text.empty()) return std::nullopt;
        const long max = num::int_floor(entry.value);
        if (max >= 1) return max;
        ui.beep();
    }
}

void file_lines(ui::Ui& ui, const std::string& name, int n) {
    ui.inverse();
    ui.centre(name, 5);
    ui.centre(num::str(static_cast<float>(n)) + " RECORDS", 7);
}

// Keeps the latest `max` records of the file in memory.
void keep_latest(market::DataFile& file, int max) {
    if (file.n <= max) return;
    // With n = 500 and max = 200, drop is 300: row 1 takes row 301, row 200 takes row 500, and
    // rows 201 to 500 become zero. Copying upwards matters where the ranges overlap, since a row
    // is then read before it is overwritten.
    const int drop = file.n - max;
    for (int s = 0; s < file.f; ++s) {
        auto& set = file.v[static_cast<size_t>(s)];
        for (int r = 1; r <= max; ++r)
            set[static_cast<size_t>(r)] = set[static_cast<size_t>(r + drop)];
        for (int r = max + 1; r <= file.n; ++r) set[static_cast<size_t>(r)] = 0;
    }
    file.n = max;
    file.compute_weekdays();
}

}  // namespace

void truncate_files(DataManager& dm) {
    ui::Ui& ui = dm.ui;
    ui.clear();
    ui.title_bar(kTruncateTitle, 1);
    int row = 5;
    for (const char* line : kTruncateIntro) ui.write(line, row++, 1);
    if (!ui.yes_no_at("Continue (Y/N)?", 15, 30)) return;

    if (!dm.selector.check_files(dm.catalogue.m())) return;
    const std::vector<int> chosen = dm.selector.pick_several(dm.catalogue.names, dm.type_name);
    if (chosen.empty()) return;
    const std::optional<long> max = ask_maximum(ui);
    if (!max) return;

    const market::Database db = dm.database();
    try {
        for (int number : chosen) {
            const std::string& name = dm.catalogue.names.at(static_cast<size_t>(number - 1));
            // The counts alone decide whether a file is over the limit, so a short one is skipped
            // before its records are loaded.
            const int f = db.read_header_count(name);
            const int n = db.read_record_header(name, f).n;
            if (n <= *max) continue;
            // The limit is below n here and n is an int, so the cast loses nothing.
            const int keep = static_cast<int>(*max);
            maint::reading_box(dm);
            file_lines(ui, name, n);
            market::DataFile& file = dm.file;
            file = market::DataFile{};
            db.read_header(name, file);
            db.read_records(file);
            ui.inverse();
            ui.centre("[ DELETING RECORDS ]", 10);
            ui.working();
            keep_latest(file, keep);
            maint::writing_box(dm);
            file_lines(ui, name, file.n);
            // The header keeps its count of sets and the catalogue its entry: only the
            // record file changes, and it is replaced whole.
            db.write_records(file);
        }
    } catch (const market::TooManyRecords&) {
        // This ends the whole run: files already cut stay cut, and those chosen after this one are
        // not touched.
        market::show_too_many_records(ui);
    }
    dm.clear_file();
}

}  // namespace zq::datamgr
