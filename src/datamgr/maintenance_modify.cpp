/*
 * Changes the name, label, set names or set labels of a data file, or removes sets from it.
 * modify_files lets the user pick a file, loads its header into dm.file and runs a Modify object,
 * whose steps return a Next value that says whether to end, show the menu again or pick a file
 * again. Edits to sets are made in dm.file and reach the disk when the step writes them at its
 * end. Changes to the file's name or label go through the catalogue instead.
 */
#include <optional>
#include <span>
#include <string>

#include "datamgr/create_tables.h"
#include "datamgr/maintenance.h"
#include "platform/error.h"
#include "shared/market/formats.h"
#include "shared/market/unable_screen.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

constexpr int kBrightWhite = 15;

// Where a step of the modify dialogue goes next.
enum class Next {
    kMainMenu,    // the task ends
    kModifyMenu,  // back to the menu of the same file
    kRestart,     // the task again from the choice of a file
};

// Carries one picked file through the dialogue. The name is looked up in dm.catalogue by index on
// each call, so titles follow a rename, and index must stay valid as long as the object is used.
struct Modify {
    DataManager& dm;
    int index = 0;  // catalogue index, 0-based
    // First word of the heading over the set list; menu() sets it back to CHANGE, and
    // delete_ticker() makes it DELETE.
    std::string prefix = "CHANGE ";

    ui::Ui& ui() { return dm.ui; }
    const std::string& name() const { return dm.catalogue.names[static_cast<size_t>(index)]; }
    std::string title() const { return "[ Modify " + name() + " File/Tickers ]"; }
    market::Database db() const { return dm.database(); }
    // The modify menu is offered where sets are named by the user (closes-only files).
    bool has_menu() const { return dm.plus || dm.type_number == 1 || dm.type_number == 4; }

    Next menu();
    Next change_file_name();
    Next change_file_label();
    Next change_sets(std::string_view item, int limit, bool labels);
    Next delete_ticker();

    std::optional<int> ask_set_number(std::string_view item);
    bool confirm_change(const std::string& entry);
};

Next Modify::menu() {
    ui().clear();
    ui().title_bar(title(), 1);
    if (dm.plus) {
        ui().write("Do you want to:", 4, 15);
        const char* items[] = {"<1> Delete a Ticker",     "<2> Change File Name",
                               "<3> Change File Label",   "<4> Change Ticker Name",
                               "<5> Change Ticker Label", "<6> Return to ACCESS Menu"};
        int row = 7;
        for (const char* item : items) {
            ui().write(item, row, 30);
            row += 2;
        }
    } else {
        ui().write("Do you want to:", 8, 20);
        const char* items[] = {"<1> Delete a Ticker", "<2> Change File Name", "<3> Change Ticker",
                               "<4> Return to ACCESS Menu"};
        int row = 11;
        for (const char* item : items) {
            ui().write(item, row, 30);
            row += 2;
        }
    }
    prefix = "CHANGE ";
    ui().color(kBrightWhite);
    ui().write("Select One:  ", 23, 30);
    ui().locate(23, 43);
    ui().show_cursor(true);
    const ui::KeyResult key = ui().key_echo();
    // A key that is not a single digit from 1 to 9 becomes 0, which no menu contains.
    const int choice = key.length == 1 && key.code >= '1' && key.code <= '9' ? key.code - '0' : 0;
    // The items in the order each edition's menu lists them.
    enum class Item { kDelete, kFileName, kFileLabel, kTickers, kSetLabels, kBack };
    static constexpr Item kPlusItems[] = {Item::kDelete,  Item::kFileName,  Item::kFileLabel,
                                          Item::kTickers, Item::kSetLabels, Item::kBack};
    static constexpr Item kItems[] = {Item::kDelete, Item::kFileName, Item::kTickers, Item::kBack};
    // The same digit means different things in the two menus: 3 is the file label in the plus
    // edition and the tickers in the other. The order of each table must match the lines shown
    // above.
    const std::span<const Item> menu =
        dm.plus ? std::span<const Item>(kPlusItems) : std::span<const Item>(kItems);
    // The size test turns away digits beyond the menu, such as 5 where there are four items. These
    // fall through to the beep and send the user back to the choice of a file.
    if (choice >= 1 && static_cast<size_t>(choice) <= menu.size()) {
        switch (menu[static_cast<size_t>(choice - 1)]) {
            case Item::kDelete:
                return delete_ticker();
            case Item::kFileName:
                return change_file_name();
            case Item::kFileLabel:
                return change_file_label();
            case Item::kTickers:
                return change_sets("TICKER", 10, false);
            case Item::kSetLabels:
                return change_sets("SET LABEL", 21, true);
            case Item::kBack:
                return Next::kMainMenu;
        }
    }
    ui().beep();
    return Next::kRestart;
}

// The confirmation of a new file name or label: the entry in inverse video on row 5.
bool Modify::confirm_change(const std::string& entry) {
    ui().clear();
    ui().title_bar(title(), 1);
    ui().inverse();
    ui().centre(entry, 5);
    return ui().yes_no_at("OK to Change? (Y/N): ", 12, 25);
}

Next Modify::change_file_name() {
    std::string entry;
    for (;;) {
        entry = create::text_prompt(dm.ui, "FILE NAME", name(), market::kMaxNameLength);
        // An empty name could never be given to the files: leave before asking.
        if (entry.empty()) return Next::kMainMenu;
        // The file's own name is in this list too, so an unchanged entry is refused like any other
        // duplicate.
        for (const std::string& existing : dm.catalogue.names) {
            if (existing != entry) continue;
            ui().clear();
            ui().beep();
            ui().beep();
            ui().centre("UNABLE - " + entry + " ALREADY EXISTS!", 10);
            ui().status("Press <SPACEBAR> to Continue");
            ui().key_tone();
            return Next::kMainMenu;
        }
        // A name with a character outside the permitted set is asked for again, while a duplicate
        // ends the task.
        if (maint::dos_symbols(entry)) break;
        ui().color(ui().fg() + 7);
        ui().status("'" + entry + "'--NOT DOS Symbol--" + "Press <SPACEBAR> to Continue");
        ui().key_tone();
    }
    if (!confirm_change(entry)) return Next::kMainMenu;
    maint::writing_box(dm);
    // This renames the files on disk and updates dm.catalogue. It throws if a file of the new name
    // exists without being in the catalogue, and the line below is then not reached.
    maint::rename_data_file(db(), dm.catalogue, index, entry);
    dm.file.name = entry;
    return Next::kMainMenu;
}

Next Modify::change_file_label() {
    const auto i = static_cast<size_t>(index);
    // A file without a label is offered its own name as the starting text.
    const std::string current = i < dm.catalogue.labels.size() ? dm.catalogue.labels[i] : name();
    const std::string entry = create::text_prompt(dm.ui, "FILE LABEL", current, 21);
    if (!confirm_change(entry)) return Next::kMainMenu;
    maint::writing_box(dm);
    market::Catalogue cat = dm.catalogue;
    // The labels may be fewer than the names, so the list is filled up before position i is
    // written.
    cat.labels.resize(cat.names.size());
    cat.labels[i] = entry;
    db().write_catalogue(cat);
    dm.catalogue = std::move(cat);
    return Next::kMainMenu;
}

// Returns a number from 1 to f, or nothing on an empty entry. Set 1 is accepted here;
// delete_ticker() refuses it itself.
std::optional<int> Modify::ask_set_number(std::string_view item) {
    for (;;) {
        ui().clear_row(23);
        ui().status("Then Press <ENTER>");
        ui().locate(23, 21);
        ui().show_cursor(true);
        ui().print("Enter NUMBER of " + std::string(item) + ":  ");
        const ui::LineResult entry = ui().line_entry();
        if (entry.text.empty()) return std::nullopt;
        const long k = num::int_floor(entry.value);
        if (k >= 1 && k <= dm.file.f) return static_cast<int>(k);
        ui().beep();
    }
}

// Each round changes one set in dm.file and shows the list again. The header is written once,
// after MORE is not answered with yes; leaving by an empty entry skips that write. This is the one
// step that returns to the menu of the same file.
Next Modify::change_sets(std::string_view item, int limit, bool labels) {
    for (;;) {
        ui().clear();
        ui().title_bar(title(), 1);
        maint::set_list(dm, prefix + std::string(item));
        const std::optional<int> k = ask_set_number(item);
        if (!k) return Next::kMainMenu;
        std::string entry;
        for (;;) {
            ui().clear_row(23);
            ui().status("Then Press <ENTER>");
            ui().locate(23, 11);
            ui().show_cursor(true);
            ui().print("Enter New " + std::string(item) + " for #" +
                       num::str(static_cast<float>(*k)) + " and/or <" + ui::glyph::kEnterKey +
                       ">: ");
            entry = ui().line_entry().text;
            // An entry that is too long is asked for again, not cut.
            if (entry.size() <= static_cast<size_t>(limit)) break;
            ui().beep();
        }
        const auto s = static_cast<size_t>(*k - 1);
        if (labels) {
            // Labels may be missing from the file, so the list is brought to f entries first.
            dm.file.set_labels.resize(static_cast<size_t>(dm.file.f));
            dm.file.set_labels[s] = entry;
        } else {
            // A set must have a name, so an empty entry leaves the step, whereas an empty label is
            // stored as it is.
            if (entry.empty()) return Next::kMainMenu;
            dm.file.set_names[s] = entry;
        }
        ui().clear();
        ui().title_bar(title(), 1);
        maint::set_list(dm, prefix + std::string(item));
        if (!ui().yes_no("MORE? (Y/N): ")) break;
    }
    maint::writing_box(dm);
    db().write_header(dm.file);
    return Next::kModifyMenu;
}

// Set k (2..F) leaves the file: the later sets' names, labels and values move down one.
void drop_set(market::DataFile& file, int k) {
    const auto s = static_cast<size_t>(k - 1);
    file.set_names.erase(file.set_names.begin() + static_cast<long>(s));
    if (s < file.set_labels.size())
        file.set_labels.erase(file.set_labels.begin() + static_cast<long>(s));
    // With f = 4 and k = 2, v[1] takes v[2], v[2] takes v[3], v[3] is zeroed and f becomes 3. The
    // count is lowered last because the loop and the fill still need the old one.
    for (int t = k - 1; t + 1 < file.f; ++t) {
        file.v[static_cast<size_t>(t)] = file.v[static_cast<size_t>(t + 1)];
    }
    file.v[static_cast<size_t>(file.f - 1)].fill(0.0F);
    file.f -= 1;
}

// Removes sets one after another in memory and writes the file when the user has finished. The
// records are read first, since modify_files loads just the header and dropping a set moves values
// as well as names. Both files are then rewritten, because the header's set count and the layout
// of the records must agree.
Next Modify::delete_ticker() {
    maint::reading_box(dm);
    try {
        db().read_records(dm.file);
    } catch (const market::TooManyRecords&) {
        market::show_too_many_records(ui());
        return Next::kMainMenu;
    }
    prefix = "DELETE ";
    // True once a set has been dropped and the user asked for another; it tells a final N from a
    // first one.
    bool more = false;
    const std::string heading = prefix + "TICKER";
    const auto write_file = [&] {
        maint::writing_box(dm);
        db().write_header(dm.file);
        db().write_records(dm.file);
    };
    for (;;) {
        ui().clear();
        maint::set_list(dm, heading);
        int k = 0;
        for (;;) {
            const std::optional<int> asked = ask_set_number("TICKER");
            // An empty entry leaves without writing, so sets dropped in earlier rounds are still
            // on disk.
            if (!asked) return Next::kMainMenu;
            // The date cannot go, nor the last series: a file keeps at least one.
            if (*asked >= 2 && dm.file.f > market::kMinSets) {
                k = *asked;
                break;
            }
            ui().beep();
        }
        // Points at the chosen set: set_list puts set k on row k + 8.
        ui().write("=>", k + 8, 20);
        ui().status("<Esc> to Cancel");
        ui().locate(23, 25);
        ui().show_cursor(true);
        ui().print("OK to DELETE? (Y/N): ");
        const ui::KeyResult answer = ui().key_tone();
        if (answer.is('\x1b')) return Next::kMainMenu;
        // N after an earlier deletion declines just this set, and the earlier ones are written. N
        // in the first round has nothing to write and goes on to the restart below.
        if (answer.is('N') && more) {
            write_file();
            return Next::kMainMenu;
        }
        if (!answer.is('Y')) {
            ui().beep();
            return Next::kRestart;
        }
        drop_set(dm.file, k);
        ui().clear();
        maint::set_list(dm, heading);
        ui().working();

        ui().status("MORE (Y/N)?   -   <Esc> to ABORT");
        const ui::KeyResult again = ui().key_tone();
        if (again.is('Y')) {
            more = true;
            continue;
        }
        // Escape gives up the deletions of this run, as nothing has been written yet. Keys other
        // than Y and Escape save them.
        if (again.is('\x1b')) {
            ui().beep();
            return Next::kMainMenu;
        }
        write_file();
        return Next::kMainMenu;
    }
}

}  // namespace

// Runs until a step ends the task or the user picks nothing. A restart reads the header again from
// disk, which discards edits left unsaved in dm.file.
void modify_files(DataManager& dm) {
    for (;;) {
        if (!dm.selector.check_files(dm.catalogue.m())) return;
        const std::optional<int> picked = dm.selector.pick_one(dm.catalogue.names, dm.type_name);
        if (!picked) return;
        Modify task{dm, *picked - 1};
        dm.file = market::DataFile{};
        dm.file_number = *picked;
        task.db().read_header(task.name(), dm.file);
        // Files without a menu can have just their name changed, and the task ends after that
        // whatever the step returns.
        if (!task.has_menu()) {
            task.change_file_name();
            return;
        }
        // The header is not read again between menu rounds, so changed set names show up in the
        // next one. Leaving this loop with kRestart goes round to the choice of a file.
        Next next = Next::kModifyMenu;
        while (next == Next::kModifyMenu) next = task.menu();
        if (next == Next::kMainMenu) return;
    }
}

}  // namespace zq::datamgr
