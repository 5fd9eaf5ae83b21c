/*
 * Leads the user from choosing a database to updated files and their reports. make_update_task
 * wraps the printer and the session runner in a task that builds a new Flow for each run. The
 * order of steps in run() is fixed because each reads what earlier ones stored: the files' records
 * give the kind and start dates, and these with the end date give the estimate and the requests.
 * No quotes are written until the session has returned a usable outcome; update_files then fills
 * the lists that the reports show. The default location and the running cost sit in the shared
 * DialState and outlast a run.
 */
#include "downloader/update/update_flow.h"

#include <algorithm>
#include <array>
#include <optional>

#include "downloader/update/reports.h"
#include "downloader/update/tables.h"
#include "platform/error.h"
#include "shared/foreign/computrac_db.h"
#include "shared/market/database.h"
#include "shared/market/dates.h"
#include "shared/market/unable_screen.h"
#include "shared/number.h"

namespace zq::downloader::update {

namespace {

namespace fs = std::filesystem;

// A marker's place here, counted from 1, is converted straight to foreign::Kind, so the order must
// match that enum.
constexpr std::array<std::string_view, 2> kMarkers = {foreign::kNativeMarker,
                                                      foreign::kCompuTracMarker};
constexpr std::string_view kContinue = "<SPACEBAR> to Continue";
constexpr int kFullQuotesFactor = -5;
constexpr int kFundFactor = 2;
constexpr int kFirstStatusRow = 5;
// Rows 5 to 21 hold 17 files; update_files shows the later ones in row 21, each replacing the one
// before.
constexpr int kLastStatusRow = 21;

std::string enter_status() {
    return "Then Press <" + ui::glyph::kEnterKey + ">";
}

// Keys that leave a yes/no question for the main menu. The callers treat other keys, such as N, as
// a plain no.
bool leaves(const ui::KeyResult& key) {
    return key.is('\x1b') || key.is('\r') || key.is('\b');
}

std::string str(double v) {
    return num::str(static_cast<float>(v));
}

// The answers and files of a single update. It holds references to the downloader, the printer and
// the session runner, so these must outlive it.
class Flow {
  public:
    Flow(Downloader& d, Update update, platform::Printer& printer, const SessionRunner& session)
        : d_(d),
          ui_(d.ui()),
          state_(d.state()),
          single_day_(update == Update::kSingleDay),
          printer_(printer),
          session_(session) {}

    void run();

  private:
    bool choose_database();
    bool use_default_location();
    // kAgain goes back to the choice of database, kMenu ends the update.
    enum class Files { kChosen, kAgain, kMenu };
    Files choose_files();
    bool read_files();
    float ask_start_date(const std::string& name);
    void date_error(const std::string& answer);
    bool choose_kind();
    bool choose_factor();
    // kAgain repeats the date question with the files and symbols kept, kMenu ends the update.
    enum class EndDate { kConfirmed, kAgain, kMenu };
    EndDate ask_end_date();
    void set_symbols();
    float earliest_start() const;
    void sorry();
    void no_database();

    Downloader& d_;
    ui::Ui& ui_;
    DialState& state_;
    bool single_day_;
    platform::Printer& printer_;
    const SessionRunner& session_;

    foreign::Kind kind_ = foreign::Kind::kNone;
    fs::path dir_;
    std::vector<std::string> names_;
    // Runs parallel to names_: both are filled together, and a catalogue position p is found at p
    // - 1 in each.
    std::vector<bool> directories_;
    // True when this round's database came from the default location and not from the user's
    // choice.
    bool default_used_ = false;
    std::vector<ChosenFile> files_;
    int data_kind_ = kDaily;
    int factor_ = kFullQuotesFactor;
    float end_ = 0;
    long estimate_ = 0;
};

void Flow::sorry() {
    ui_.program_title_box();
    ui_.beep();
    ui_.centre("SORRY, UNABLE TO RECOVER", 12);
    ui_.status(kContinue);
    ui_.key_tone();
}

void Flow::no_database() {
    ui_.program_title_box();
    ui_.beep();
    ui_.inverse();
    ui_.centre("NO DATABASE ON THIS DISKETTE.", 10);
    ui_.status(kContinue);
    ui_.key_tone();
}

// Needs a default location to be set, since it reads it without a test. The selector's slot is
// changed even when the directory cannot be entered; the false result then makes choose_database
// ask the user.
bool Flow::use_default_location() {
    select::Selector& sel = d_.selector();
    select::Slot& slot = sel.slot(select::kDatabase);
    slot.drive = state_.default_location->drive;
    slot.path = state_.default_location->dir;
    sel.make_current(select::kDatabase);
    return d_.dos().change_dir(sel.dos_dir()) == 0;
}

bool Flow::choose_database() {
    select::Selector& sel = d_.selector();
    for (;;) {
        // The left side guards the call, which reads the optional directly.
        default_used_ = state_.default_location && use_default_location();
        if (!default_used_) {
            // A default that could not be entered is forgotten, so later rounds do not try it
            // again.
            state_.default_location.reset();
            if (sel.choose(select::kDatabase) != select::Choice::kChosen) return false;
            const std::string& path = sel.slot(select::kDatabase).path;
            if (!path.empty()) remember_database_path(d_.dos().program_dir(), sel.dos_dir() + "\\");
        }
        int kind = 0;
        try {
            kind = sel.recognise(kMarkers);
            if (kind != 0) {
                const std::string_view marker = kMarkers[static_cast<size_t>(kind) - 1];
                dir_ = d_.dos().resolve(sel.dos_path(marker)).parent_path();
                kind_ = static_cast<foreign::Kind>(kind);
                // This function runs again after kAgain, so the names of an earlier database have
                // to go first.
                names_.clear();
                directories_.clear();
                if (kind_ == foreign::Kind::kNative) {
                    names_ = market::Database(dir_).read_catalogue().names;
                    directories_.assign(names_.size(), false);
                } else {
                    // Directory entries stay in the list so that positions still match the
                    // catalogue; choose_files skips them after the pick.
                    for (const auto& e : foreign::CompuTracDb(dir_).read_catalogue().entries) {
                        names_.push_back(e.name);
                        directories_.push_back(e.directory);
                    }
                }
            }
        } catch (const Error&) {
            // A database that is recognised but cannot be read ends the update; one without a
            // marker leads to another choice below.
            sorry();
            return false;
        }
        if (kind != 0) return true;
        no_database();
        // Without this, a default location that holds no database would be entered again on each
        // round and the user would never be asked.
        state_.default_location.reset();
    }
}

// Turns the picked positions into ChosenFile entries that so far hold a position and a name;
// read_files fills in the rest. The order of picking is kept, and the request lines follow it.
Flow::Files Flow::choose_files() {
    select::Selector& sel = d_.selector();
    if (!sel.check_files(static_cast<int>(names_.size()))) return Files::kMenu;
    const std::vector<int> picked =
        sel.pick_several(names_, std::string(foreign::downloader_kind_name(kind_)));
    files_.clear();
    for (int position : picked) {
        const bool seen = std::any_of(files_.begin(), files_.end(),
                                      [&](const ChosenFile& f) { return f.position == position; });
        // A directory entry holds no quotes; a file chosen twice is asked for once.
        if (seen || directories_[static_cast<size_t>(position - 1)]) continue;
        ChosenFile file;
        file.position = position;
        file.name = names_[static_cast<size_t>(position - 1)];
        files_.push_back(std::move(file));
    }
    if (!files_.empty()) return Files::kChosen;
    // With the default in use the user had no say in the database, so an empty pick leads to that
    // choice. The default is dropped first, or the next round would open the same place.
    if (default_used_) {
        state_.default_location.reset();
        return Files::kAgain;
    }
    return Files::kMenu;
}

void Flow::date_error(const std::string& answer) {
    ui_.beep();
    ui_.program_title_box();
    ui_.centre("Date Entered: " + answer, 9);
    ui_.centre("UNABLE--Incorrect Date Entry--Requires 'YYMMDD' Format", 15);
    ui_.status(kContinue);
    ui_.key_wait();
}

// Repeats until a valid date is typed. An empty answer asks again in silence, a wrong one shows
// the error page first.
float Flow::ask_start_date(const std::string& name) {
    for (;;) {
        ui_.status(enter_status());
        ui_.clear_row(22);
        ui_.locate(22, 10);
        ui_.show_cursor(true);
        ui_.print("Enter New Starting Date (YYMMDD) for " + name + ": ");
        const ui::LineResult answer = ui_.line_entry();
        ui_.show_cursor(false);
        if (answer.text.empty()) continue;
        if (auto date = start_date_of(answer.text)) return *date;
        date_error(answer.text);
    }
}

// Reads every file before asking anything, so a file with too many records ends the update before
// the user has typed any start dates.
bool Flow::read_files() {
    ui_.working();
    for (auto& file : files_) {
        try {
            read_file_state(kind_, dir_, file);
        } catch (const market::TooManyRecords&) {
            market::show_too_many_records(ui_);
            return false;
        }
        // Quotes are asked for from the last stored date on. A file without records has 0 here and
        // gets its date from the user in the next loop.
        file.start_date = file.last_date;
    }
    for (auto& file : files_)
        if (file.n == 0) file.start_date = ask_start_date(file.name);
    return true;
}

bool Flow::choose_kind() {
    // The first file with records stands for them all: one kind is used for the whole request.
    // When no chosen file has records, the menu below asks for it.
    const auto with_records =
        std::find_if(files_.begin(), files_.end(), [](const ChosenFile& f) { return f.n > 0; });
    if (with_records != files_.end()) {
        data_kind_ =
            detect_kind(with_records->first_date, with_records->last_date, with_records->n);
        ui_.program_title_box();
        ui_.centre("This is a " + std::string(kind_name(data_kind_)) + " Database", 9);
        ui_.write("Correct (Y/N)?: ", 20, 32);
        ui_.locate(20, 48);
        ui_.show_cursor(true);
        const ui::KeyResult key = ui_.key_tone();
        ui_.show_cursor(false);
        // Y keeps the detected kind and a leaving key ends the update; any other answer falls
        // through to the menu, where the kind can be set by hand.
        if (key.is('Y')) return true;
        if (leaves(key)) return false;
    }
    ui_.program_title_box();
    ui_.write("Do you want:", 5, 25);
    for (int k = kDaily; k <= kMonthly; ++k) {
        ui_.write("<" + std::to_string(k) + "> " + std::string(kind_name(k)) + " DATA", 7 + 2 * k,
                  30);
    }
    ui_.write("<4> MAIN MENU", 15, 30);
    ui_.write("Select One: ", 22, 32);
    ui_.locate(22, 44);
    ui_.show_cursor(true);
    const ui::KeyResult key = ui_.key_wait();
    ui_.show_cursor(false);
    if (key.length == 1 && key.code >= '1' && key.code <= '3') {
        data_kind_ = key.code - '0';
        return true;
    }
    return false;
}

// Sets the factor for files whose names carry none. Full quotes take -5 and data type 4 takes 2
// without a question; other closes-only updates show the menu.
bool Flow::choose_factor() {
    factor_ = kFullQuotesFactor;
    if (!state_.closes_only()) return true;
    factor_ = kFundFactor;
    if (state_.type.number == 4) return true;
    for (;;) {
        ui_.title_box("UPDATING Closes Only");
        ui_.write("Data type is:", 5, 15);
        for (int t = 1; t <= kFileTypes; ++t) {
            const int row = 5 + 2 * t;
            ui_.write("<" + std::to_string(t) + "> " + std::string(file_type_name(t)) + " Data",
                      row, 25);
            ui_.write("CF=" + std::string(factor_text(t)), row, 50);
        }
        ui_.write("<8> Main Menu", 21, 25);
        ui_.status("Press <Esc> to By-Pass and Use File Name CF Value");
        ui_.write("Select One: ", 23, 32);
        ui_.locate(23, 44);
        ui_.show_cursor(true);
        const ui::KeyResult key = ui_.key_wait();
        ui_.show_cursor(false);
        // factor_ is still 2 from above, and closes_only_factor replaces it for names that end in
        // a digit.
        if (key.is('\x1b')) return true;
        if (key.length != 1 || key.code < '1' || key.code > '8') {
            ui_.beep();
            continue;
        }
        const int type = key.code - '0';
        if (type == 8) return false;
        if (type == 1 || type == 2) {
            factor_ = kFullQuotesFactor;
            return true;
        }
        if (type == 5 || type == 6) {
            factor_ = kFundFactor;
            return true;
        }
        // Types 3, 4 and 7 have no single factor, so it is typed in. A refused value repeats this
        // entry and not the whole menu.
        for (;;) {
            ui_.status(enter_status());
            ui_.clear_row(23);
            ui_.locate(23, 20);
            ui_.show_cursor(true);
            ui_.print("Enter CF Value (-6 to 6) for Processing: ");
            const ui::LineResult answer = ui_.line_entry();
            ui_.show_cursor(false);
            if (answer.value >= -9 && answer.value <= 9) {
                // Fractions round down: 2.5 becomes 2, and -2.5 becomes -3.
                factor_ = static_cast<int>(num::int_floor(answer.value));
                return true;
            }
            ui_.beep();
        }
    }
}

// A start of 0 counts as no date and does not win as the smallest: 870110, 0 and 870105 give
// 870105. The result is 0 when no file has a date.
float Flow::earliest_start() const {
    float earliest = 0;
    for (const auto& file : files_)
        if (earliest == 0 || (file.start_date != 0 && file.start_date < earliest))
            earliest = file.start_date;
    return earliest;
}

// Asks for the end date, stores it in end_ and has it confirmed. end_ is set before the
// confirmation, so it is final when kConfirmed comes back; another round overwrites it.
Flow::EndDate Flow::ask_end_date() {
    const float start = earliest_start();
    std::string text;
    for (;;) {
        ui_.program_title_box();
        ui_.status(enter_status());
        if (start != 0) ui_.write("Start Date: " + date_text(start), 10, 30);
        ui_.centre("(Latest DATE for Closing Quotes)", 18);
        ui_.locate(12, 21);
        ui_.show_cursor(true);
        ui_.print("Enter Date for Quotes (YYMMDD): ");
        const ui::LineResult answer = ui_.line_entry();
        ui_.show_cursor(false);
        // A zero entry is the way out: Esc then leaves for the menu, and any other key asks again.
        if (answer.value == 0) {
            ui_.status("Press <SPACEBAR> to Continue or <Esc> for Main Menu");
            if (ui_.key_wait().is('\x1b')) return EndDate::kMenu;
            continue;
        }
        // The parts are cut at fixed places below, so anything but six characters is asked for
        // again.
        if (answer.text.size() != 6) continue;
        text = answer.text;
        break;
    }
    const int yy = static_cast<int>(num::val(text.substr(0, 2)));
    const int mm = static_cast<int>(num::val(text.substr(2, 2)));
    const int dd = static_cast<int>(num::val(text.substr(4, 2)));
    // Beyond the zero parts, an answer that is no date at all ("87-1-5") goes the same way.
    const bool digits =
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (yy == 0 || mm == 0 || dd == 0 || !digits) {
        ui_.beep();
        return EndDate::kMenu;
    }
    end_ = stored_date(num::val(text));

    const Estimate estimate =
        estimate_quotes(files_, state_.closes_only(), data_kind_, single_day_, start, end_);
    estimate_ = estimate.quotes;
    // The capacity stops the request where the estimate is marked as checked; other estimates are
    // merely shown in the status line. Going back lets the user type an earlier end date.
    if (estimate.checked && estimate.quotes > state_.capacity) {
        ui_.program_title_box();
        ui_.color(15);
        ui_.centre("UNABLE--TOO MANY QUOTES:" + str(static_cast<double>(estimate.quotes)), 12);
        ui_.blink();
        ui_.centre(str(state_.capacity) + " MAXIMUM", 15);
        ui_.beep();
        ui_.status(kContinue);
        ui_.key_wait();
        return EndDate::kAgain;
    }
    ui_.status("Approximate Quotes Requested:" + str(static_cast<double>(estimate.quotes)));
    const std::string question = "The Last Date is a " +
                                 std::string(day_name(market::weekday_index(end_))) +
                                 ", Correct (Y/N)?: ";
    ui_.write(question, 18, 20);
    // Puts the cursor right behind the question, whose length changes with the name of the day.
    ui_.locate(18, 20 + static_cast<int>(question.size()));
    ui_.show_cursor(true);
    const ui::KeyResult key = ui_.key_tone();
    ui_.show_cursor(false);
    if (key.is('Y')) return EndDate::kConfirmed;
    if (leaves(key)) return EndDate::kMenu;
    return EndDate::kAgain;
}

// Has to follow choose_factor and precede request_lines. In closes-only mode the requests name the
// funds, so symbol and key are left empty and the file keeps just its factor.
void Flow::set_symbols() {
    for (auto& file : files_) {
        if (state_.closes_only()) {
            file.factor = closes_only_factor(file.name, factor_);
            file.symbol.clear();
            file.key.clear();
        } else {
            const Symbol s = full_quotes_symbol(file.name, file.f, factor_);
            file.symbol = s.symbol;
            file.key = s.key();
            file.factor = s.factor;
        }
    }
}

void Flow::run() {
    // Ends with files chosen or with a return. kAgain comes after the default location was
    // dropped, so the next round asks the user for a database.
    for (;;) {
        if (!choose_database()) return;
        const Files chosen = choose_files();
        if (chosen == Files::kMenu) return;
        if (chosen == Files::kChosen) break;
    }
    if (!read_files()) return;
    if (!choose_kind()) return;
    if (!choose_factor()) return;
    set_symbols();
    for (;;) {
        const EndDate answer = ask_end_date();
        if (answer == EndDate::kMenu) return;
        if (answer == EndDate::kConfirmed) break;
    }

    SessionPlan plan;
    plan.requests = request_lines(files_, state_.closes_only(), data_kind_, single_day_, end_);
    plan.closes_only = state_.closes_only();
    plan.capacity = state_.capacity;
    const SessionOutcome outcome = session_(d_, plan);
    // Added before the outcome is tested, so the cost of a session that brought nothing usable
    // still counts.
    state_.cost_total_cents += outcome.cost_cents;
    if (!outcome.usable()) return;

    const bool funds = state_.type.number == 4;
    UpdateLists lists;
    update_files(ui_, kind_, dir_, files_, outcome, state_.closes_only(), funds, lists);
    // The input refers to outcome, lists and files_, which live until the call returns. The cost
    // passed on is the running total, not that of this session alone.
    reports(ui_, printer_,
            {.outcome = outcome,
             .lists = lists,
             .files = files_,
             .funds = funds,
             .end_date = date_text(end_),
             .cost_cents = state_.cost_total_cents,
             .quotes_path = dir_ / quotes_file_name(data_kind_)});
}

}  // namespace

// Updates the files one by one and shows a line for each. An Error in one file is noted as a
// remark and the loop goes on, so a bad file does not cost the others their quotes.
void update_files(ui::Ui& ui, foreign::Kind kind, const fs::path& dir,
                  std::vector<ChosenFile>& files, const SessionOutcome& outcome, bool closes_only,
                  bool funds, UpdateLists& lists) {
    ui.clear();
    ui.write("FILE", 3, 21);
    ui.write("LAST #/DATE", 3, 30);
    ui.write("STATUS NOW", 3, 49);
    ui.working();
    // Declared outside the loop, so it is not reset between files. The files must keep the order
    // in which their requests were made.
    size_t next_slot = 0;
    int row = kFirstStatusRow - 1;
    for (auto& file : files) {
        // Taken from the first reading, so the line still shows a count and date if reading again
        // fails.
        std::string before =
            num::item(static_cast<float>(file.n)) + "/" + date_text(file.last_date);
        std::string status;
        try {
            // Read again: the file may have changed while the session ran.
            read_file_state(kind, dir, file);
            before = num::item(static_cast<float>(file.n)) + "/" + date_text(file.last_date);
            const FilePlan plan = closes_only
                                      ? plan_closes_only(file, outcome.quotes, outcome.errors,
                                                         next_slot, funds, lists)
                                      : plan_full_quotes(file, outcome.quotes, next_slot, lists);
            // The plan's status is taken over after the write, so a failed write shows the disk
            // error and not the planned text.
            write_plan(kind, dir, file, plan);
            status = plan.status;
        } catch (const Error& e) {
            // Nothing of this file was changed; the others still get their quotes.
            status = "NOT UPDATED-DISK ERROR";
            lists.remark(file.name +
                         ": NOT WRITTEN - Error Code:" + num::str(static_cast<float>(e.code())));
        }
        // The 18th file and those after it reuse row 21, which is why the row is cleared before it
        // is written.
        row = std::min(row + 1, kLastStatusRow);
        ui.clear_row(row);
        ui.write(file.name, row, 20);
        ui.write(before, row, 30);
        ui.write(status, row, 49);
    }
    ui.write(completed_text(outcome.received()), row + 2, 10);
    ui.status(kContinue);
    ui.key_wait();
}

// The task owns the session runner but refers to the printer, which must outlive it. Each call
// builds its own Flow, so no answers carry over from one update to the next except through the
// downloader's state.
UpdateTask make_update_task(platform::Printer& printer, SessionRunner session) {
    return [&printer, session = std::move(session)](Downloader& d, Update update) {
        Flow(d, update, printer, session).run();
    };
}

}  // namespace zq::downloader::update
