/*
 * Copies one data file from a source database to a target database, using dm.file as the carrier.
 * The source is chosen and the file read completely into memory before the target is asked for, so
 * the source is not needed again. The name is then fitted to the target, the file limit and an
 * existing entry are checked, and the two files are written. The target's catalogue is written
 * just for a new entry.
 */
#include <optional>
#include <string>

#include "datamgr/maintenance.h"
#include "shared/market/formats.h"
#include "shared/market/unable_screen.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

constexpr std::string_view kCopyTitle = "[ Copy Files ]";
constexpr std::string_view kContinue = "Press <SPACEBAR> to Continue";

// The introduction, the source database and the file; false when the task ends.
bool choose_source(DataManager& dm, market::Database& source, std::string& label) {
    ui::Ui& ui = dm.ui;
    select::Selector& sel = dm.selector;
    const std::string task = dm.item_title(kItemTransfer);
    for (;;) {
        ui.clear();
        ui.title_bar(kCopyTitle, 1);
        ui.centre("You may COPY a File from One Database Disk to another Disk.", 10);
        ui.centre("The Original File on the 'SOURCE' Diskette is NOT DELETED.", 15);
        ui.status("Press <SPACEBAR> to Continue or <Esc> for ACCESS Menu");
        if (!ui.key_tone().is(' ')) return false;

        if (sel.choose(select::kSourceDatabase, task) != select::Choice::kChosen) return false;
        // Without a database the loop returns to the introduction, where the user can leave or
        // choose again.
        if (!sel.find_database()) continue;
        source = sel.database();
        const market::Catalogue cat = source.read_catalogue();
        if (!sel.check_files(cat.m())) return false;
        const std::optional<int> picked = sel.pick_one(cat.names, dm.type_name);
        if (!picked) return false;
        const auto i = static_cast<size_t>(*picked - 1);
        const std::string& name = cat.names[i];
        label = i < cat.labels.size() ? cat.labels[i] : std::string();

        ui.program_title_box();
        ui.inverse();
        ui.centre("[ NOW READING FILE ]", 10);
        ui.working();
        ui.inverse();
        ui.centre("  " + name + "  ", 13);
        // Starts from an empty file, so nothing of one loaded earlier can mix with what is read
        // now.
        dm.file = market::DataFile{};
        source.read_header(name, dm.file);
        try {
            source.read_records(dm.file);
        } catch (const market::TooManyRecords&) {
            market::show_too_many_records(ui);
            return false;
        }
        return true;
    }
}

bool confirm_copy(DataManager& dm) {
    ui::Ui& ui = dm.ui;
    ui.clear();
    ui.title_bar(kCopyTitle, 1);
    ui.centre(dm.file.name, 5);
    for (int k = 1; k <= dm.file.f; ++k) {
        const auto s = static_cast<size_t>(k - 1);
        const std::string set = s < dm.file.set_names.size() ? dm.file.set_names[s] : "";
        ui.write("<" + num::text(static_cast<float>(k)) + "> " + set, k + 8, 33);
    }
    return ui.yes_no_at("OK to Copy? (Y/N):  ", 22, 22);
}

}  // namespace

void transfer_files(DataManager& dm) {
    ui::Ui& ui = dm.ui;
    select::Selector& sel = dm.selector;
    market::Database source{""};
    std::string label;
    if (!choose_source(dm, source, label)) return;
    if (!confirm_copy(dm)) return;
    // An entry without a label gets the file's name as read from the source, before fit_name
    // changes it.
    if (label.empty()) label = dm.file.name;

    const std::string task = dm.item_title(kItemTransfer);
    for (;;) {
        ui.clear();
        ui.title_bar(kCopyTitle, 1);
        if (sel.choose(select::kTargetDatabase, task) != select::Choice::kChosen) return;
        if (sel.find_database(select::NoDatabase::kCopyTarget)) break;
    }
    // The selector now stands on the target, so this handle and the catalogue below belong to the
    // target.
    const market::Database target = sel.database();
    market::Catalogue cat = target.read_catalogue();

    const std::string name = maint::fit_name(dm.file.name);
    // An empty path means the root directory, which has the lower file limit.
    const bool root = sel.slot(select::kTargetDatabase).path.empty();
    if (!maint::room_for_file(dm, cat.m(), root)) return;

    bool overwrite = false;
    for (const std::string& existing : cat.names) {
        // The fitted name is compared, since that is the name the files will be written under.
        if (existing == name) overwrite = true;
    }
    if (overwrite) {
        ui.clear();
        ui.beep();
        ui.beep();
        ui.centre(name + " ALREADY EXISTS!", 10);
        ui.write("Do You Want to OVERWRITE it?(Y/N): ", 18, 25);
        ui.locate(18, 60);
        ui.show_cursor(true);
        // A key other than Y ends the task here, before the first write to the target.
        if (!ui.key_echo().is('Y')) return;
    }

    maint::writing_box(dm);
    // The files before the catalogue, so that a new entry never names missing files; an
    // overwritten entry keeps its label and only its two files are replaced.
    dm.file.name = name;
    target.write_header(dm.file);
    target.write_records(dm.file);
    if (!overwrite) {
        cat.names.push_back(name);
        // Lines the labels up with the names before the new pair. With 5 old names and 3 labels,
        // names now holds 6, labels is padded to 5, and the push below makes the new label the
        // sixth.
        cat.labels.resize(cat.names.size() - 1);
        cat.labels.push_back(label);
        target.write_catalogue(cat);
    }

    ui.beep();
    ui.clear();
    ui.title_bar(kCopyTitle, 1);
    ui.inverse();
    ui.centre("COPY COMPLETED", 10);
    ui.status(kContinue);
    ui.key_tone();
    // The copied file was loaded just for this task, so it is dropped and the selector is put back
    // to its start.
    dm.clear_file();
    sel.back_to_start(task);
}

}  // namespace zq::datamgr
