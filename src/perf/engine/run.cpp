// The performance run: reference file, prior periods, performance screen, per-file
// processing and the end of the run.
#include "perf/engine/run.h"

#include <chrono>
#include <thread>

#include "perf/engine/formulas.h"
#include "perf/engine/pictures.h"
#include "perf/engine/ranking_screens.h"
#include "platform/error.h"
#include "shared/market/formats.h"
#include "shared/number.h"

namespace zq::perf {

namespace {

constexpr int kHoldMs = 3000;
constexpr int kBrightWhite = 15;
constexpr std::string_view kContinue = "Press <SPACEBAR> to Continue";

// The value passes through float, which holds whole numbers exactly up to 16,777,216.
std::string number_text(int v) {
    return num::text(static_cast<float>(v));
}

}  // namespace

// Reads table.params, table.reference and the two date texts, so these must be filled in first.
// With ma1 = 10, periods = 5 and an abbreviation of D, the headings read "10-D MA", "10-D@-5" and
// "VAL @-5".
void build_headings(ResultTable& table, const market::PortfolioTexts& portfolio_labels) {
    const RunParams& p = table.params;
    const std::string c = number_text(p.periods);
    const std::string& u = table.reference.periodicity.abbreviation;
    auto& h = table.headings;
    h[kRankValue] = "RANK VALUE";
    h[kValueNow] = "VALUE NOW";
    h[kValueThen] = "VAL @-" + c;
    h[kMa1Now] = number_text(p.ma1) + "-" + u + " MA";
    h[kMa1Then] = number_text(p.ma1) + "-" + u + "@-" + c;
    h[kMa2Now] = number_text(p.ma2) + "-" + u + " MA";
    h[kMa2Then] = number_text(p.ma2) + "-" + u + "@-" + c;
    h[kAvgValue] = "AVG-VALUE";
    h[kAvgVolume] = "AVG-VOLUME";
    h[kObVolume] = "OB-VOLUME";
    for (int j = 1; j <= kPortfolioCount; ++j)
        h[static_cast<size_t>(kFirstPortfolioItem + j - 1)] =
            portfolio_labels[static_cast<size_t>(j)];
    for (const RatioItem& r : ratio_items())
        h[static_cast<size_t>(r.item)] = std::string(r.heading);

    // Cleared first, so that items not named in the three loops below have a blank second line
    // instead of one kept from an earlier run.
    auto& s = table.second_headings;
    s.fill("");
    const std::string span = c + "-" + table.reference.periodicity.unit;
    for (int x : {kRankValue, kAvgValue, kAvgVolume, kObVolume}) s[static_cast<size_t>(x)] = span;
    for (int x : {kValueNow, kMa1Now, kMa2Now}) s[static_cast<size_t>(x)] = table.date_now;
    for (int x : {kValueThen, kMa1Then, kMa2Then}) s[static_cast<size_t>(x)] = table.date_then;
}

// The ui, database and catalogue are held by reference and must outlive this object. The three
// large buffers are allocated once here and refilled for file after file.
PerformanceRun::PerformanceRun(ui::Ui& ui, const market::Database& db,
                               const market::Catalogue& catalogue, Hold hold)
    : ui_(ui),
      db_(db),
      catalogue_(catalogue),
      hold_(std::move(hold)),
      file_(std::make_unique<market::DataFile>()),
      window_(std::make_unique<PriceWindow>()),
      scratch_(std::make_unique<Series>()) {
    // The default hold captures this, so the object has to stay where it was built for as long as
    // the hold may be called.
    if (!hold_) {
        hold_ = [this](int ms) {
            ui_.console().present();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        };
    }
}

// Catalogue numbers start at 1, so entry 3 reads names[2]. Both file-reading methods call this
// before their try blocks; a bad entry therefore ends the run instead of being taken for an
// unreadable header, which can carry the same code 9.
const std::string& PerformanceRun::name_of(int entry) const {
    if (entry < 1 || entry > catalogue_.m())
        throw Error(9, "selection entry outside the catalogue");
    return catalogue_.names[static_cast<size_t>(entry - 1)];
}

std::string PerformanceRun::label_of(int entry) const {
    // Entry 0 wraps round to a huge index, fails the size test and reaches name_of, which throws.
    // A catalogue with fewer labels than names falls back on the file name.
    const auto i = static_cast<size_t>(entry - 1);
    std::string label = i < catalogue_.labels.size() ? catalogue_.labels[i] : name_of(entry);
    if (label.size() > static_cast<size_t>(kLabelLength)) label.resize(kLabelLength);
    return label;
}

// Wipes the whole screen and blocks for the hold, so the caller has to redraw whatever it still
// needs afterwards.
void PerformanceRun::flash(std::string_view text) {
    ui_.reset_color();
    ui_.clear();
    ui_.beep();
    ui_.color(kBrightWhite);
    ui_.centre(text, 12);
    ui_.reset_color();
    hold_(kHoldMs);
}

void PerformanceRun::wait_continue() {
    ui_.status(kContinue);
    ui_.key_wait();
}

// Takes the first usable file in the order chosen, which matters because process_file later turns
// away files whose last date differs from this one's. With p = 30 and files of 20, 45 and 60
// records, the first is flashed as too short and the second becomes the reference. It overwrites
// file_, which process_file then reuses.
bool PerformanceRun::find_reference(const std::vector<int>& selection, int p, ResultTable& table) {
    for (int entry : selection) {
        const std::string& name = name_of(entry);
        int f = 0;
        market::RecordFileHeader header;
        try {
            f = db_.read_header_count(name);
            header = db_.read_record_header(name, f);
        } catch (const Error& e) {
            // A header whose field count cannot be used or a record file of more than 1600
            // records can serve neither as reference nor as a row; the run lists it later.
            if (e.code() != 9 && e.code() != market::kTooManyRecords) throw;
            continue;
        }
        if (header.n < p) {
            flash(name + ".NDX - INSUFFICIENT NUMBER OF PERIODS");
            continue;
        }
        // Only the field count was read above, so the count and the name are set by hand before
        // the records are read.
        file_->f = f;
        file_->name = name;
        db_.read_records(*file_);
        ReferenceData& ref = table.reference;
        ref.record_count = header.n;
        ref.first_date = file_->date(1);
        ref.latest_date = header.last_date;
        ref.first_date_text = num::text(ref.first_date);
        ref.latest_date_text = num::text(ref.latest_date);
        ref.periodicity = periodicity_of(ref.first_date, ref.latest_date, ref.record_count);
        // An empty unit does not stop the run; the user just hears a beep.
        if (ref.periodicity.unit.empty()) ui_.beep();
        return true;
    }
    flash("UNABLE--ALL FILES TOO SHORT");
    wait_continue();
    return false;
}

// Returns how many of the latest records to leave out; a key other than N means none.
int PerformanceRun::ask_prior_periods(const ResultTable& table, int p) {
    const ReferenceData& ref = table.reference;
    ui_.reset_color();
    ui_.program_title_box();
    ui_.centre(ref.periodicity.name + " Database", 7);
    ui_.write("The latest DATE is " + ref.latest_date_text + ".", 10, 25);
    ui_.write("OK? (Y/N): ", 15, 35);
    ui_.locate(15, 46);
    if (!ui_.key_tone().is('N')) return 0;
    // Not negative, since find_reference accepted the file only with at least p records. With 250
    // records and p = 50 the limit is 200, and entering 200 leaves exactly the 50 needed.
    const int limit = ref.record_count - p;
    for (;;) {
        ui_.clear_row(15);
        const std::string prompt =
            "Enter Number of Prior Periods (<" + num::item(static_cast<float>(limit)) + "): ";
        ui_.write(prompt, 15, 21);
        ui_.locate(15, 21 + static_cast<int>(prompt.size()));
        const ui::LineResult answer = ui_.line_entry();
        if (answer.value < 0 || answer.value > limit) {
            ui_.beep();
            continue;
        }
        // The limit is a whole number, so rounding an accepted answer to the nearest one cannot
        // carry it past the limit.
        return static_cast<int>(num::round(answer.value));
    }
}

void PerformanceRun::draw_performance_screen(const RunParams& params,
                                             const Periodicity& periodicity) {
    ui_.reset_color();
    ui_.clear();
    ui_.centre("[ PERFORMANCE DATA ]", 1);
    ui_.status("Press ANY Key to STOP");
    const std::string& u = periodicity.abbreviation;
    ui_.write("No.", 4, 1);
    ui_.write("Name        Label", 4, 5);
    ui_.write("Value Now", 4, 39);
    ui_.write(number_text(params.ma1) + "-" + u + " MA", 4, 50);
    ui_.write(number_text(params.ma2) + "-" + u + " MA", 4, 60);
    ui_.write(num::item(static_cast<float>(params.periods)) + u + "(%)", 4, 70);
    // Leaves the cursor where print_line puts the first file, since that method takes its row from
    // the cursor.
    ui_.locate(6, 1);
}

void PerformanceRun::print_line(int i, const ResultRow& row) {
    // Read once, before the fields move the cursor, so that the whole line lands on one row. The
    // newline at the end sets the row for the next call.
    const int r = ui_.mem().cursor_row;
    auto at = [&](int col, std::string_view text) {
        ui_.locate(r, col);
        ui_.print(text);
    };
    at(1, number_text(i));
    at(5, row.name);
    at(16, row.label);
    at(38, format9(row.item[kValueNow]));
    at(48, format9(row.item[kMa1Now]));
    at(58, format9(row.item[kMa2Now]));
    at(69, print_using("#####.##", row.item[kRankValue]) + "%");
    ui_.newline();
}

// Returns at once while no key is waiting, so the run is not slowed. Once paused, it waits for Esc
// or Backspace to stop, or Space to go on.
bool PerformanceRun::stop_requested() {
    if (!ui_.console().key_waiting()) return false;
    // The status line is drawn elsewhere on the screen, so the row is kept and restored for the
    // next print_line.
    const int row = ui_.mem().cursor_row;
    ui_.status(std::string(kContinue) + "  OR   <Esc> to END");
    for (;;) {
        const ui::KeyResult k = ui_.key_tone();
        if (k.is('\x1b') || k.is('\b')) return true;
        if (k.is(' ')) {
            ui_.status("Press ANY Key to STOP");
            ui_.locate(row, 1);
            return false;
        }
    }
}

// The cheap header checks come first and the records are read only for a file that passes them. A
// rejected file adds one exception text and leaves `row` untouched; errors other than the two
// codes caught here go on to the caller.
FileOutcome PerformanceRun::process_file(int entry, const RunParams& params, int prior,
                                         ResultTable& table, ResultRow& row) {
    const std::string& name = name_of(entry);
    const int p = params.periods_required();
    market::DataFile& file = *file_;
    market::RecordFileHeader header;
    try {
        db_.read_header(name, file);
        if (file.f < 2 || file.f > 7) {
            table.exceptions.push_back(name + " WRONG FORMAT");
            return FileOutcome::kWrongFormat;
        }
        header = db_.read_record_header(name, file.f);
    } catch (const Error& e) {
        if (e.code() != 9 && e.code() != market::kTooManyRecords) throw;
        table.exceptions.push_back(name + " WRONG FORMAT");
        return FileOutcome::kWrongFormat;
    }
    // With 100 records and prior = 20, a p of 80 just passes and 81 fails. The date compared is
    // the file's own last one, before the prior records are dropped, so leaving out the same
    // number from files that end together keeps them in step.
    if (header.n - prior < p || header.last_date != table.reference.latest_date) {
        table.exceptions.push_back(name + " INSUFFICIENT PERIODS");
        return FileOutcome::kInsufficient;
    }
    db_.read_records(file);
    load_window(file, file.n - prior, p, *window_);

    // The caller passes the same row for file after file, so values of the previous one must be
    // cleared.
    row = ResultRow{};
    row.name = name;
    row.label = label_of(entry);
    // Starts at 1 because items[0] is not a portfolio value.
    for (int j = 1; j <= kPortfolioCount; ++j) {
        row.item[static_cast<size_t>(kFirstPortfolioItem + j - 1)] =
            portfolio_value(file.items[static_cast<size_t>(j)]);
    }
    price_items(*window_, params, row, *scratch_);
    // True until the caller has added the first qualifying row, so the table's dates come from
    // that file. The window counts from 1: with p = 30 and periods = 10 they are entries 30 and
    // 20.
    if (table.rows.empty()) {
        table.date_now = num::text(window_->date[static_cast<size_t>(p)]);
        table.date_then = num::text(window_->date[static_cast<size_t>(p - params.periods)]);
    }
    return FileOutcome::kQualifies;
}

// Needs at least one row, since the sums are divided by the row count, and must run once per
// result: a second call would divide the averages again. Sums from kAveragedItems on stay totals.
void PerformanceRun::finish(ResultTable& table) const {
    compute_ratios(table);
    table.global_limits = compute_limits(table);
    table.screen_limits = table.global_limits;
    table.ranking_label = "% CHANGE VALUE";
    const auto n = static_cast<float>(table.count());
    for (int x = 0; x < kAveragedItems; ++x) table.sums[static_cast<size_t>(x)] /= n;
    // Needs the dates that process_file stored with the first qualifying file.
    build_headings(table, catalogue_.portfolio_labels);
    // Until here the ranks follow the order of processing, so the renumbering has to come after
    // the sort.
    sort_rows(table, SortKey::kRank);
    renumber(table);
    table.detail_a = kValueNow;
    table.detail_b = kValueThen;
}

void PerformanceRun::list_exceptions(const ResultTable& table) {
    ui_.reset_color();
    ui_.clear();
    ui_.locate(1, 1);
    const std::string total = num::str(static_cast<float>(table.exceptions.size()));
    for (const std::string& text : table.exceptions) {
        const int r = ui_.mem().cursor_row;
        ui_.print(total);
        ui_.locate(r, 10);
        ui_.print(text);
        ui_.newline();
        // Stopping the list early still leads to the wait below, so the last lines stay readable.
        if (ui_.pause_check()) break;
    }
    wait_continue();
}

RunEnd PerformanceRun::run(std::vector<int>& selection, const RunParams& params,
                           ResultTable& table) {
    const int p = params.periods_required();
    // The table is reset before the first question is asked, so the previous result is lost even
    // when this run is refused.
    table.params = params;
    table.sums.fill(0);
    table.exceptions.clear();
    table.rows.clear();
    table.reference = ReferenceData{};
    table.date_now.clear();
    table.date_then.clear();
    table.detail_a = kValueNow;
    table.detail_b = kValueThen;
    table.high_to_low = true;

    if (!find_reference(selection, p, table)) return RunEnd::kRefused;
    const int prior = ask_prior_periods(table, p);
    draw_performance_screen(params, table.reference.periodicity);

    ResultRow row;
    size_t handled = 0;
    for (int entry : selection) {
        // Counted before processing, so the entry at which the user stops is kept: stopping after
        // the third of ten leaves a selection of three.
        ++handled;
        if (process_file(entry, params, prior, table, row) == FileOutcome::kQualifies) {
            // Taken before the push, so the first row gets 1.
            row.rank = table.count() + 1;
            table.rows.push_back(row);
            for (size_t x = 0; x < table.sums.size(); ++x) table.sums[x] += row.item[x];
            print_line(row.rank, row);
        }
        if (stop_requested()) {
            // This shortens the vector the loop is walking, so the break has to follow at once.
            selection.resize(handled);
            break;
        }
    }

    ui_.reset_color();
    ui_.clear();
    if (table.rows.empty()) {
        flash("UNABLE--NO FILES QUALIFY");
        wait_continue();
        return RunEnd::kRefused;
    }
    ui_.working();
    // Checked after the loop, so the files have been handled and at least one row exists. The
    // ratios and limits are worked out, but finish is skipped: the sums stay totals and the rows
    // stay in processing order.
    if (static_cast<int>(table.exceptions.size()) >= kMaxExceptions) {
        compute_ratios(table);
        table.global_limits = compute_limits(table);
        table.screen_limits = table.global_limits;
        table.ranking_label = "% CHANGE VALUE";
        flash("TOO MANY EXCEPTIONS");
        wait_continue();
        list_exceptions(table);
        return RunEnd::kRefused;
    }
    show_sorting_screen(ui_, SortKey::kRank);
    finish(table);
    return RunEnd::kComplete;
}

}  // namespace zq::perf
