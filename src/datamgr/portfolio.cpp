// Edit Portfolio Data: the 19 portfolio items of one data file (its header file) or the
// 19 portfolio labels of the database (its catalogue), changed in memory one number at a
// time and written only when the user says so.
#include <cmath>
#include <optional>
#include <string>

#include "datamgr/datamgr.h"
#include "platform/dos/clock.h"
#include "shared/market/data_file.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

constexpr int kBrightWhite = 15;
constexpr int kEsc = 27;
constexpr int kLastItem = 18;
constexpr size_t kTextLimit = 12;

enum class Mode { kData, kLabels };

struct Portfolio {
    DataManager& dm;
    Mode mode;

    ui::Ui& ui() { return dm.ui; }
    market::PortfolioTexts& texts() {
        return mode == Mode::kData ? dm.file.items : dm.catalogue.portfolio_labels;
    }
    std::string word() const { return mode == Mode::kData ? "DATA" : "LABEL"; }
    // Labels 1 to 15 are fixed by the readers, so only the user's own three are offered.
    int lowest() const { return mode == Mode::kData ? 1 : 16; }

    void show_list();
    void edit_loop();
    std::string ask_text(int number);
    void prompt(const std::string& text);
};

std::string today(const DataManager& dm) {
    return platform::date_text(dm.clock.now());
}

// An as-of date that is empty, "0" or does not start with a number is taken as unset.
void date_if_unset(const DataManager& dm, std::string& as_of) {
    if (num::val(as_of) == 0) as_of = today(dm);
}

void Portfolio::prompt(const std::string& text) {
    ui().clear_row(23);
    ui().write(text, 23, 11);
    ui().locate(23, 11 + static_cast<int>(text.size()));
    ui().show_cursor(true);
}

void Portfolio::show_list() {
    ui().clear();
    const market::PortfolioTexts& labels = dm.catalogue.portfolio_labels;
    if (mode == Mode::kData) {
        ui().title_bar(" PORTFOLIO DATA FOR " + dm.file.name + " - As of " + dm.file.items[0] + " ",
                       1);
        ui().write("Data", 3, 50);
    } else {
        ui().title_bar(" PORTFOLIO LABELS  -  As of " + labels[0] + " ", 1);
        ui().write("Description", 3, 50);
    }
    ui().write("No.", 3, 15);
    ui().write("Label", 3, 25);
    const market::PortfolioTexts& right =
        mode == Mode::kData ? dm.file.items : market::portfolio_descriptions();
    for (int i = 1; i <= kLastItem; ++i) {
        const auto k = static_cast<size_t>(i);
        ui().write("<" + num::text(static_cast<float>(i)) + ">", i + 3, 15);
        ui().write(labels[k] + ":", i + 3, 23);
        ui().write(right[k], i + 3, 47);
    }
}

std::string Portfolio::ask_text(int number) {
    for (;;) {
        ui().status("Then Press <ENTER>");
        prompt("Enter New " + word() + " for #" + num::text(static_cast<float>(number)) + " (" +
               num::text(static_cast<float>(kTextLimit)) + " chars max): ");
        ui::LineResult entry = ui().simple_editor();
        if (!entry.text.empty() && entry.text.size() <= kTextLimit) return entry.text;
        ui().beep();
    }
}

void Portfolio::edit_loop() {
    show_list();
    for (;;) {
        ui().status("Then Press <ENTER>");
        prompt("Enter NUMBER of " + word() + " (" + num::text(static_cast<float>(lowest())) +
               " to " + num::text(static_cast<float>(kLastItem)) + "):  ");
        const ui::LineResult entry = ui().line_entry();
        if (entry.text.empty()) {
            show_list();
            ui().status("<Esc> to Cancel    -    OK to Write to Disk (Y/N)? ");
            const ui::KeyResult key = ui().key_tone();
            if (key.is(static_cast<char>(kEsc))) return;
            if (key.is('Y')) {
                ui().working();
                if (mode == Mode::kData) {
                    dm.database().write_header(dm.file);
                } else {
                    dm.database().write_catalogue(dm.catalogue);
                }
                return;
            }
            continue;
        }
        // A fraction names no item: it is refused like a number out of range.
        if (entry.value < lowest() || entry.value > kLastItem ||
            entry.value != std::floor(entry.value)) {
            ui().beep();
            continue;
        }
        const int number = static_cast<int>(entry.value);
        const std::string text = ask_text(number);
        texts()[0] = today(dm);
        texts()[static_cast<size_t>(number)] = text;
        show_list();
    }
}

// The data file's items: picked from the contents screen, header read. False when the
// user left the picker (or the database has no files) for the main menu.
bool load_items(DataManager& dm) {
    if (!dm.selector.check_files(dm.catalogue.m())) return false;
    const std::optional<int> picked = dm.selector.pick_one(dm.catalogue.names, dm.type_name);
    if (!picked) return false;
    dm.ui.working();
    dm.file_number = *picked;
    dm.database().read_header(dm.catalogue.names.at(static_cast<size_t>(*picked - 1)), dm.file);
    return true;
}

}  // namespace

void edit_portfolio(DataManager& dm) {
    ui::Ui& ui = dm.ui;
    for (;;) {
        ui.clear();
        ui.title_bar("[ EDIT PORTFOLIO DATA ]", 1);
        ui.write("Do you want to:", 7, 15);
        ui.write("<1> Change Portfolio Label (all files)", 10, 21);
        ui.write("<2> Change Portfolio Data (one file)", 12, 21);
        ui.write("<3> Go to Main Menu", 14, 21);
        ui.color(kBrightWhite);
        ui.write("Select One:  ", 23, 30);
        ui.locate(23, 43);
        ui.show_cursor(true);
        const ui::KeyResult key = ui.key_echo();
        if (key.is('1')) {
            date_if_unset(dm, dm.catalogue.portfolio_labels[0]);
            Portfolio{dm, Mode::kLabels}.edit_loop();
        } else if (key.is('2')) {
            if (!load_items(dm)) return;
            date_if_unset(dm, dm.file.items[0]);
            Portfolio{dm, Mode::kData}.edit_loop();
        } else if (key.is('3')) {
            return;
        } else {
            ui.beep();
        }
    }
}

}  // namespace zq::datamgr
