/*
 * Leads the user from a drive letter and a path to a working directory, then looks for a database
 * there, creates one or offers its files for choosing. Each slot holds a drive and a path, and
 * current_ names the slot from which file paths are built. choose runs choose_drive, which makes
 * the slot current, and then enter_path, which changes the directory; later file checks and
 * database calls depend on the slot left current. program_disk_ records that the program disk may
 * have to be put back, which back_to_start acts on, and create_ changes how enter_path reports a
 * missing path.
 */
#include "shared/select/selector.h"

#include "shared/market/data_file.h"

namespace zq::select {

namespace {

constexpr std::string_view kContinue = "Press <SPACEBAR> to Continue";
constexpr int kBlinkingBrightWhite = 31;
constexpr int kBrightWhite = 15;
constexpr int kPathRow = 20;
constexpr int kPathPromptCol = 10;
constexpr int kChangeDirNotFound = 3;  // the change-directory result for a missing path

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The path as the slots keep it: no leading or trailing "\" and no trailing blanks, so
// "\DATA\" and "DATA" name the same directory.
std::string slot_path(std::string_view answer) {
    const size_t first = answer.find_first_not_of('\\');
    if (first == std::string_view::npos) return {};
    const size_t last = answer.find_last_not_of("\\ ");
    if (last == std::string_view::npos || last < first) return {};
    return std::string(answer.substr(first, last - first + 1));
}

}  // namespace

// The position in the array is the slot number, since the constructor copies the titles by index,
// so the order must not change on its own.
const std::array<std::string_view, kSlotCount>& slot_titles() {
    static const std::array<std::string_view, kSlotCount> titles = {
        "FORMATTED DISK",  "PROGRAM",         "DATABASE",
        "SOURCE DATABASE", "TARGET DATABASE", "TICKER FILE",
    };
    return titles;
}

Selector::Selector(ui::Ui& ui, platform::Dos& dos, Texts texts)
    : ui_(ui), dos_(dos), texts_(std::move(texts)) {
    for (int i = 0; i < kSlotCount; ++i) slot(i).title = slot_titles()[static_cast<size_t>(i)];
    reset_start();
}

// Takes the drive and directory that DOS reports at this moment. Called after a change of
// directory, it would record the new place as the program's own.
void Selector::reset_start() {
    Slot& program = slot(kProgram);
    program.drive = dos_.current_drive();
    program.path = dos_.current_dir();
    current_ = kProgram;
}

void Selector::make_current(int id) {
    (void)slot(id);  // range check
    current_ = id;
}

std::string Selector::dos_dir() const {
    const Slot& s = slot(current_);
    return s.drive + "\\" + s.path;
}

// The second separator is added only for a non-empty path. Drive "A:" with an empty path gives
// "A:\NAME", and with path "DATA" it gives "A:\DATA\NAME".
std::string Selector::dos_path(std::string_view bare_name) const {
    const Slot& s = slot(current_);
    std::string p = s.drive + "\\" + s.path;
    if (!s.path.empty()) p += "\\";
    return p + std::string(bare_name);
}

Choice Selector::choose(int id, std::string_view task_title) {
    if (!choose_drive(id)) return Choice::kCancelled;
    return enter_path(id, task_title);
}

// Repeats the whole screen until a drive letter or a cancel key arrives. A cancel leaves the slot
// and current_ as they were.
bool Selector::choose_drive(int id) {
    for (;;) {
        ui_.program_title_box();
        ui_.status("Press <Esc> to ABORT");
        ui_.color(kBlinkingBrightWhite);
        ui_.centre(slot(id).title, 7);
        ui_.centre("Insert Disk in Drive", 10);
        ui_.centre("and Press Drive Letter (A, B, C, ...)", 13);
        ui_.locate(16, 33);
        ui_.show_cursor(true);
        ui_.print("Drive Letter: ");
        const ui::KeyResult key = ui_.key_echo();
        if (key.is('\x1b')) return false;
        if (texts_.enter_cancels_drive && key.is('\r')) return false;
        // The cancel keys are tested above because this check would answer them with a beep. A
        // lower-case code that gets here is refused as well.
        if (key.length != 1 || key.code < 'A' || key.code > 'Z') {
            ui_.beep();
            continue;
        }
        Slot& s = slot(id);
        const std::string drive = std::string(1, static_cast<char>(key.code)) + ":";
        // The database may be on the program's own disk: the user will have to put the
        // program disk back before another program starts.
        const Slot& program = slot(kProgram);
        // For kProgram, s and program are the same slot, so the comparison must run before s.drive
        // is stored; afterwards both sides would match whatever letter was pressed. Case is
        // levelled because a path may have been typed in either case.
        if (ascii_upper(drive + s.path) == ascii_upper(program.drive + program.path)) {
            program_disk_ = true;
        }
        s.drive = drive;
        current_ = id;
        return true;
    }
}

// Asks for the path on the slot's drive and makes it the DOS directory. Esc only brings the prompt
// back, so the sole way to cancel is at the drive letter.
Choice Selector::enter_path(int id, std::string_view task_title) {
    Slot& s = slot(id);
    ui::LineResult answer;
    do {
        ui_.status("");
        ui_.clear_row(kPathRow);
        const std::string prompt =
            "Enter COMPLETE Path Name and/or " + ui::glyph::kEnterKey + ": " + s.drive + "\\";
        ui_.locate(kPathRow, kPathPromptCol);
        ui_.show_cursor(true);
        ui_.print(prompt);
        const int path_col = kPathPromptCol + static_cast<int>(prompt.size());
        // The path already held is shown where typing starts, so Enter alone can keep it.
        ui_.write(s.path, kPathRow, path_col);
        answer = ui_.path_entry(kPathRow, path_col, kPathLimit);
    } while (answer.end_code == 27);

    // An empty answer keeps the path shown, a leading blank clears it to the root, and anything
    // else is trimmed by slot_path.
    if (!answer.text.empty()) s.path = answer.text[0] == ' ' ? "" : slot_path(answer.text);
    const std::string full = s.drive + "\\" + s.path;
    // Only "path not found" is refused; a drive that cannot be read fails at the next
    // file access.
    if (dos_.change_dir(full) != kChangeDirNotFound) return Choice::kChosen;
    path_not_found_box(full, task_title);
    // While a database is being created the path is kept, because create_database makes the
    // directory from it. Otherwise it is cleared, so the next prompt starts at the root.
    if (create_) return Choice::kPathMissing;
    s.path.clear();
    return Choice::kPathNotFound;
}

void Selector::path_not_found_box(const std::string& full_path, std::string_view task_title) {
    ui_.title_box(task_title.empty() ? std::string_view{ui_.style().program_title} : task_title);
    ui_.beep();
    ui_.color(kBrightWhite);
    // The path's terminating zero shows as one blank before the message.
    ui_.centre(full_path + " " + texts_.path_not_found, 10);
    ui_.status(kContinue);
    ui_.key_tone();
}

bool Selector::has_file(std::string_view bare_name) const {
    return dos_.find_first(dos_path(bare_name));
}

// Returns the 1-based position of the first marker file found in the current slot's directory, or
// 0 for none. If only the second of three exists the result is 2; if several exist, the earliest
// in the list wins.
int Selector::recognise(std::span<const std::string_view> markers) const {
    for (size_t i = 0; i < markers.size(); ++i) {
        if (has_file(markers[i])) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Looks in the current slot's directory, so a slot must have been chosen first. Either notice
// waits for a key before false is returned.
bool Selector::find_database(NoDatabase screen) {
    if (has_file(market::kCatalogueName)) return true;
    if (screen == NoDatabase::kDisk) {
        ui_.clear();
        ui_.beep();
        ui_.inverse();
        ui_.centre("NO DATABASE ON THIS DISK/DIRECTORY!", 10);
        ui_.inverse();
        ui_.centre("Cannot Find '" + std::string(market::kCatalogueName) + "' File.", 13);
        ui_.status(kContinue);
        ui_.key_echo();
    } else {
        ui_.program_title_box();
        ui_.color(kBrightWhite);
        ui_.centre("NO DATABASE ON THIS DRIVE/DIRECTORY", 10);
        ui_.status(kContinue);
        ui_.key_tone();
    }
    return false;
}

market::Database Selector::database() const {
    // A missing catalogue keeps the spelling given, so its parent is the directory.
    return market::Database(dos_.resolve(dos_path(market::kCatalogueName)).parent_path());
}

bool Selector::check_files(int m) {
    if (m > 0) return true;
    ui_.clear();
    ui_.beep();
    ui_.inverse();
    ui_.centre("NO FILES ON THIS DATABASE!", 10);
    ui_.status(kContinue);
    ui_.key_echo();
    return false;
}

// Leaves the database slot current once a drive has been accepted, whatever the outcome. A
// catalogue is written only when the directory held none.
Created Selector::create_database(std::string_view task_title) {
    struct CreateFlag {
        bool& flag;
        explicit CreateFlag(bool& f) : flag(f) { flag = true; }
        // The destructor clears create_ on every way out, exceptions included. If it stayed set,
        // later calls of enter_path would report kPathMissing and keep the bad path.
        ~CreateFlag() { flag = false; }
        CreateFlag(const CreateFlag&) = delete;
        CreateFlag& operator=(const CreateFlag&) = delete;
    } creating(create_);

    Choice choice = choose(kDatabase, task_title);
    while (choice != Choice::kChosen) {
        if (choice != Choice::kPathMissing) return Created::kCancelled;
        if (!ui_.yes_no("Do You Want to Create a Sub-Directory?(Y/N): ")) {
            return Created::kCancelled;
        }
        ui_.working();
        const std::string full = dos_dir();
        // The directory is entered only if it could be made. The break leaves choice at
        // kPathMissing, which the check after the loop relies on.
        if (dos_.make_dir(full) == 0 && dos_.change_dir(full) == 0) break;
        ui_.clear();
        ui_.beep();
        ui_.blink();
        ui_.centre("UNABLE", 12);
        ui_.status(kContinue);
        ui_.key_tone();
        ui_.program_title_box();
        // Only the path is asked again; the drive letter already accepted stays.
        choice = enter_path(kDatabase, task_title);
    }
    // kChosen means the directory existed beforehand and may hold a catalogue. One that was just
    // made is empty, so the test is skipped for it.
    if (choice == Choice::kChosen && has_file(market::kCatalogueName)) {
        ui_.clear();
        ui_.beep();
        ui_.inverse();
        ui_.centre("A DATABASE ALREADY EXISTS ON THIS DISK/DIRECTORY!", 10);
        ui_.status(kContinue);
        ui_.key_tone();
        return Created::kExists;
    }
    ui_.working();
    market::Catalogue empty;
    empty.portfolio_labels = market::default_portfolio_labels();
    database().write_catalogue(empty);
    return Created::kCreated;
}

Choice Selector::back_to_start(std::string_view task_title) {
    // Set before anything can fail, so file paths refer to the program slot even when the user
    // cancels below.
    current_ = kProgram;
    if (!program_disk_) {
        const Slot& s = slot(kProgram);
        // When the program disk was not displaced, changing the directory is enough. If the path
        // is missing, the notice is shown and the user is asked for drive and path as in the other
        // case.
        if (dos_.change_dir(s.drive + "\\" + s.path) != kChangeDirNotFound) return Choice::kChosen;
        ui_.clear();
        ui_.beep();
        ui_.blink();
        ui_.centre("PATH NOT FOUND", 12);
        ui_.status(kContinue);
        ui_.key_tone();
        ui_.program_title_box();
    }
    const Choice choice = choose(kProgram, task_title);
    // The program disk is back in its drive.
    if (choice == Choice::kChosen) program_disk_ = false;
    return choice;
}

// Free space is asked for anew on each call, for the drive letter at the start of prefix(). The
// names arrive by value and are moved on, so the list passed to a picker stays unchanged.
Contents Selector::contents(std::vector<std::string> names, const std::string& name) const {
    const std::string& drive = prefix();
    const char letter = drive.empty() ? 0 : drive[0];
    return Contents{contents_title(name, texts_), free_space_text(dos_.free_space(letter)),
                    std::move(names)};
}

std::optional<int> Selector::pick_one(const std::vector<std::string>& names,
                                      const std::string& name) {
    // The select:: qualifier is needed, since the member of the same name hides the free function.
    return select::pick_one(ui_, contents(names, name), texts_.pick_one);
}

std::vector<int> Selector::pick_several(const std::vector<std::string>& names,
                                        const std::string& name) {
    return select::pick_several(ui_, contents(names, name), texts_.pick_several);
}

}  // namespace zq::select
