// Editing one data file: reading it, the "[ File Edit/Update Menu ]" with its markers
// of changes not yet written, its dispatch behind the error trap, and the write back.
#include <string>
#include <string_view>

#include "datamgr/datamgr.h"
#include "shared/errtrap/problem_box.h"
#include "shared/market/dates.h"
#include "shared/market/formats.h"
#include "shared/market/unable_screen.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

constexpr int kBrightWhite = 15;
constexpr int kEsc = 27;

constexpr std::string_view kSelections[] = {
    "<1> List Records",   "<2> Enter Records",  "<3> Adjust Records",
    "<4> Change Records", "<5> Delete Records", "<6> Print Records",
    "<7> Sort Records",   "<8> Search Records", "<9> WRITE to Disk",
};

// The caller picks the name's row because the two screens differ: writing puts the name on row 12
// to leave row 14 for the record count, reading uses row 13.
void file_title_screen(DataManager& dm, std::string_view what, int name_row) {
    auto& ui = dm.ui;
    ui.program_title_box();
    ui.inverse();
    ui.centre(what, 10);
    ui.working();
    ui.inverse();
    ui.centre("  " + dm.file.name + "  ", name_row);
}

// false when the file holds more records than the data manager can take (the screen
// saying so has been shown).
bool read_file(DataManager& dm, int number) {
    // Catalogue numbers start at 1 and the vector at 0; at() throws for a number outside the
    // catalogue.
    const std::string& name = dm.catalogue.names.at(static_cast<size_t>(number - 1));
    // Set ahead of the load because the title screen takes the name from dm.file.
    dm.file.name = name;
    file_title_screen(dm, "[ NOW READING FILE ]", 13);
    try {
        dm.file = dm.database().load(name);
    } catch (const market::TooManyRecords&) {
        // Handled here and not by the error trap, so the trap sees a normal return and edit_files
        // leaves instead of showing the picker again.
        market::show_too_many_records(dm.ui);
        return false;
    }
    dm.file_number = number;
    return true;
}

// Records count from 1, and the record must exist, since the weekday lookup has no bounds check.
std::string date_line(const DataManager& dm, std::string_view label, int record) {
    const auto& f = dm.file;
    return std::string(label) + num::str(f.date(record)) + "  " +
           market::weekday_name(f.weekday[static_cast<size_t>(record)]);
}

void draw_edit_menu(DataManager& dm) {
    auto& ui = dm.ui;
    const auto& f = dm.file;
    const int o = dm.col_offset;
    ui.clear();
    ui.title_bar("[ File Edit/Update Menu ]", 1);
    ui.write("File:", 3, 20 + o);
    ui.color(kBrightWhite);
    ui.write(f.name, 3, 27 + o);
    if (dm.plus) {
        ui.write("Label:", 3, 40);
        const auto index = static_cast<size_t>(dm.file_number - 1);
        // The test for a positive number comes first because file number 0 makes index wrap round
        // to a huge value. A catalogue with fewer labels than files shows an empty label.
        std::string label = dm.file_number > 0 && index < dm.catalogue.labels.size()
                                ? dm.catalogue.labels[index]
                                : std::string();
        ui.color(kBrightWhite);
        ui.write(label, 3, 48);
    }
    ui.write("Records in File: " + num::str(static_cast<float>(f.n)), 5, 21);
    // An empty file has no record 1 to take a date from.
    if (f.n > 0) {
        ui.write(date_line(dm, "Starting Date:", 1), 6, 21);
        ui.write(date_line(dm, "Ending Date:  ", f.n), 7, 21);
    }
    ui.title_bar("Selections", 9);
    int row = 11;
    for (std::string_view s : kSelections) ui.write(s, row++, 30);
    ui.status("Press <Esc> for ACCESS Menu  or  <?> for Help");
    for (int i = kAdded; i <= kSorted; ++i) {
        if (!dm.changed[static_cast<size_t>(i)]) continue;
        ui.blink();
        // Selection 1 stands on row 11, so row 10 + i puts the star beside the operation that made
        // the change: flag 4 marks row 14, "<4> Change Records".
        ui.write("*", 10 + i, 28);
        ui.blink();
        ui.write("*", 21, 21);
        ui.highlight();
        ui.write(" Not Yet Written to Disk", 21, 22);
    }
}

ui::KeyResult ask_selection(DataManager& dm) {
    auto& ui = dm.ui;
    ui.clear_row(23);
    ui.locate(23, 27);
    ui.show_cursor(true);
    ui.color(kBrightWhite);
    ui.print("Select One:  ");
    ui.reset_color();
    return ui.key_tone();
}

using Operation = void (*)(DataManager&);

// A null result means the key selects nothing, and edit_menu answers it with a beep. Keys whose
// length is not 1 are turned away before their code is compared with the digits.
Operation operation_for(const ui::KeyResult& key) {
    if (key.length != 1) return nullptr;
    switch (key.code) {
        case '1':
            return list_records;
        case '2':
            return enter_records;
        case '3':
            return adjust_records;
        case '4':
            return change_records;
        case '5':
            return delete_records;
        case '6':
            return print_records;
        case '7':
            return sort_records;
        case '8':
            return search_records;
        case '9':
            return write_file;
        default:
            return nullptr;
    }
}

// What every return to the edit menu passes: the range reset, the weekdays again after
// records came or went.
void enter_edit_menu(DataManager& dm) {
    dm.start_record = 1;
    // For an empty file the range becomes 1 to 0, which holds no records.
    dm.end_record = dm.file.n;
    dm.records_at_entry = dm.file.n;
    // The flags stay set until the file is written, so the weekdays are computed again on each
    // return to the menu until then.
    if (dm.changed[kAdded] || dm.changed[kDeleted]) {
        dm.ui.working();
        dm.file.compute_weekdays();
    }
}

}  // namespace

void edit_files(DataManager& dm) {
    if (!dm.selector.check_files(dm.catalogue.m())) return;
    dm.clear_changed();
    for (;;) {
        std::optional<int> picked = dm.selector.pick_one(dm.catalogue.names, dm.type_name);
        if (!picked) return;
        bool loaded = false;
        // A file that cannot be read sends the user back to the picker.
        if (!errtrap::run_with_trap(dm.ui, errtrap::kDataManagerTrap,
                                    [&] { loaded = read_file(dm, *picked); })) {
            // A failed read may have left the new name on the old contents, so both are dropped
            // before the picker returns.
            dm.file = market::DataFile{};
            continue;
        }
        if (loaded) edit_menu(dm);
        // Reached after the edit menu ends and also when the file had too many records; only a
        // trapped error repeats the loop.
        return;
    }
}

void edit_menu(DataManager& dm) {
    auto& ui = dm.ui;
    for (;;) {
        enter_edit_menu(dm);
        Operation op = nullptr;
        // first_visit is set before the operation runs, so a user who leaves without adding a
        // record gets the menu on the next pass and is not sent back into the entry screen again
        // and again.
        if (dm.file.n == 0 && !dm.first_visit) {
            // A new file: straight to its first additions.
            dm.first_visit = true;
            op = enter_records;
        } else {
            draw_edit_menu(dm);
            for (;;) {
                ui::KeyResult key = ask_selection(dm);
                ui.show_cursor(false);
                // Esc writes nothing itself; changes reach the disk through <9>.
                if (key.is(static_cast<char>(kEsc))) return;
                // Leaves op null, which the test after this loop takes as the request for help.
                if (key.is('?') || key.is('/')) break;
                op = operation_for(key);
                if (op) break;
                ui.beep();
            }
            if (!op) {
                ui.help_page(dm.help_edit);
                continue;
            }
        }
        // The trap's result is not needed: after an error the loop simply draws the menu again,
        // with the file and its changed flags as the operation left them.
        errtrap::run_with_trap(ui, errtrap::kDataManagerTrap, [&] { op(dm); });
    }
}

void write_file(DataManager& dm) {
    file_title_screen(dm, "[ NOW WRITING FILE ]", 12);
    dm.ui.centre("(" + num::text(static_cast<float>(dm.file.n)) + " RECORDS) ", 14);
    if (!dm.any_changed()) {
        dm.ui.beep();
        return;
    }
    market::Database db = dm.database();
    // The header is written only when it was changed, while the records are written for any kind
    // of change.
    if (dm.changed[kHeaderChanged]) db.write_header(dm.file);
    // The record file is replaced whole, so a failed write leaves the old one.
    db.write_records(dm.file);
    // Reached only when the writes above did not throw, so after a failure the stars stay on the
    // menu and the user can try again.
    dm.clear_changed();
}

}  // namespace zq::datamgr
