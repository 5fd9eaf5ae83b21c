// Create New Files: a new, empty data file in the chosen database, named under the
// quote service's rules, then straight to its first records.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "datamgr/create_tables.h"
#include "datamgr/datamgr.h"
#include "datamgr/maintenance.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

using create::StockChoice;

constexpr int kBrightWhite = 15;
constexpr int kMaxTicker = 10;
constexpr int kMaxLabel = 21;

// The dialogue's way on after a step.
enum class Step { kOn, kRestart, kMainMenu };

// The draft that one pass of the dialogue fills in, step by step, before anything is written.
// Entry i of set_labels belongs to entry i of set_names, so the two lists must stay the same
// length.
struct NewFile {
    StockChoice choice = StockChoice::kNone;
    std::string name;
    std::string label;
    std::vector<std::string> set_names;
    std::vector<std::string> set_labels;
};

std::string number(int v) {
    return num::text(static_cast<float>(v));
}

const std::array<std::string_view, 12> kChoiceText = {
    "* Stock Quotes (full quotes) from Dial/Data Include DATE, HIGH, LOW, CLOSE,",
    "  and VOLUME.  The new file will be created with that format (DHLCV).  Note,",
    "  'OPEN' data is also downloaded from Dial/Data!  If you would like OPEN",
    "  data, use a seven field format (DOHLCVO/I), with a dummy Open/Interest field.",
    "",
    "  ALL Stock File Names should correspond to the TICKER or SYMBOL of the stock.",
    "  For Index Tickers, replace the '*' with the Conversion Factor (usually '2').",
    "",
    "  * Option Quotes (full quotes) include DATE, HIGH, LOW, CLOSE, VOLUME, and",
    "  OPEN-INTEREST.  The new file will be created with that format (DHLCVO/I).",
    "  The File Name consists of the underlying Issue's TICKER with a Two-Letter",
    "  SUFFIX separated by a '-'.  Example: the IBM JULY 110 CALL Ticker is IBM-GB.",
};

// The stock/option screen until a kind is chosen; std::nullopt: back to the main menu.
std::optional<StockChoice> ask_choice(ui::Ui& ui) {
    // Only keys 1, 2, 3 and 5 leave the loop. After the suffix tables or a wrong key the whole
    // screen is drawn again before the next question.
    for (;;) {
        ui.title_box("Create a New Stock, Index, or Option File");
        for (size_t i = 0; i < kChoiceText.size(); ++i) {
            ui.write(kChoiceText[i], 5 + static_cast<int>(i), 3);
        }
        ui.write("<1> Create Stock File - <2> With OPEN", 18, 27);
        ui.write("<3> Create Option File", 19, 27);
        ui.write("<4> Display Option Suffixes", 20, 27);
        ui.write("<5> Return to Access Menu", 21, 27);
        ui.locate(23, 30);
        ui.show_cursor(true);
        ui.color(kBrightWhite);
        ui.print("Select One:  ");
        ui.reset_color();
        const ui::KeyResult key = ui.key_echo();
        ui.show_cursor(false);
        if (key.is('1')) return StockChoice::kStock;
        if (key.is('2')) return StockChoice::kStockWithOpen;
        if (key.is('3')) return StockChoice::kOption;
        if (key.is('4')) {
            create::suffix_tables(ui);
        } else if (key.is('5')) {
            return std::nullopt;
        } else {
            ui.beep();
        }
    }
}

// The comparison is exact, so the caller passes the name as market::upper_name returned it, not as
// typed.
bool in_catalogue(const market::Catalogue& cat, const std::string& name) {
    for (const std::string& n : cat.names) {
        if (n == name) return true;
    }
    return false;
}

void press_space(ui::Ui& ui) {
    ui.status("Press <SPACEBAR> to Continue");
}

// The name prompt with its help, the character and duplicate checks, and the label.
Step ask_name(DataManager& dm, NewFile& nf) {
    ui::Ui& ui = dm.ui;
    const std::string item =
        std::string(create::stock_types(dm.type_number) ? create::choice_word(nf.choice)
                                                        : std::string_view(dm.type_name)) +
        " File Name";
    const std::string chars = create::name_chars_line();
    const std::string typed = create::text_prompt(ui, item, chars, market::kMaxNameLength,
                                                  [&] { create::naming_help(ui, dm.type_number); });
    // An empty entry gives up the dialogue, while a name refused further down returns kRestart and
    // begins again with a new draft.
    if (typed.empty()) return Step::kMainMenu;
    const std::string name = market::upper_name(typed);
    if (!maint::dos_symbols(name)) {
        ui.color(ui.fg() + 7);
        ui.status("'" + name + "'--NOT DOS Symbol--" + "Press <SPACEBAR> to Continue");
        ui.key_tone();
        return Step::kRestart;
    }
    // write_new_file appends the name without looking for it, so this check is what keeps a second
    // entry of the same name out of the catalogue.
    if (in_catalogue(dm.catalogue, name)) {
        ui.clear();
        ui.beep();
        ui.blink();
        ui.centre("FILE ALREADY EXISTS", 12);
        press_space(ui);
        ui.key_echo();
        return Step::kRestart;
    }
    nf.name = name;
    // The name serves as label unless dm.plus is set and something is typed at the label prompt.
    nf.label = name;
    if (dm.plus) {
        const std::string label = create::text_prompt(ui, "FILE LABEL", chars, kMaxLabel);
        if (!label.empty()) nf.label = label;
    }
    return Step::kOn;
}

// Needs nf.name and the complete set_names, since each label is made from both. Clearing first
// lets it be called again without doubling the list.
void default_labels(NewFile& nf) {
    nf.set_labels.clear();
    for (const std::string& s : nf.set_names) {
        nf.set_labels.push_back(market::default_set_label(nf.name, s));
    }
}

// dm.file as the set list shows it: the new file's name, sets and labels.
void show_sets(DataManager& dm, const NewFile& nf, std::string_view heading) {
    // This replaces the file in memory with the draft, so whatever was loaded before is gone from
    // here on. write_new_file later puts the finished file in its place, or create_files empties
    // it when the user leaves.
    dm.file = market::DataFile{};
    dm.file.name = nf.name;
    dm.file.f = static_cast<int>(nf.set_names.size());
    dm.file.set_names = nf.set_names;
    dm.file.set_labels = nf.set_labels;
    maint::set_list(dm, heading);
}

// DHLCV, DHLCVO/I and DOHLCVO/I files: the sets shown, then "OK?".
bool fixed_sets(DataManager& dm, NewFile& nf) {
    ui::Ui& ui = dm.ui;
    nf.set_names = create::fixed_set_names(dm.type_number, nf.choice);
    default_labels(nf);
    ui.clear();
    ui.title_bar(nf.name, 1);
    ui.centre(nf.label, 2);
    show_sets(dm, nf, nf.name);
    if (ui.yes_no("OK? (Y/N):  ")) return true;
    ui.beep();
    return false;
}

// One to nine tickers typed below the date; false when none was given or "OK?" was
// not answered "Y".
bool ticker_sets(DataManager& dm, NewFile& nf) {
    ui::Ui& ui = dm.ui;
    ui.clear();
    ui.title_bar("  " + nf.name + "  ", 1);
    ui.centre("(Limit Ticker to 10 Characters)", 3);
    ui.write("Enter Tickers (up to 9):   (<ENTER> to END)", 7, 21);
    ui.status("Then Press <ENTER>");
    ui.write("Date:", 11, 21);
    ui.write("YYMMDD", 11, 35);
    nf.set_names = {"YYMMDD"};
    // k is the set number and the date is set 1, so tickers start at k = 2: that one is shown as
    // "Ticker #1" on row 12, directly below the date on row 11.
    for (int k = 2; k <= market::kMaxSets; ++k) {
        const int row = 10 + k;
        std::string ticker;
        for (;;) {
            ui.write("Ticker #" + number(k - 1) + ":", row, 21);
            ui.locate(row, 35);
            ui.show_cursor(true);
            ticker = market::upper_name(ui.line_entry().text);
            ui.show_cursor(false);
            // A ticker of 10 characters passes; one of 11 has its row cleared and is asked for
            // again under the same number.
            if (ticker.size() <= static_cast<size_t>(kMaxTicker)) break;
            ui.clear_row(row);
        }
        if (ticker.empty()) break;
        nf.set_names.push_back(ticker);
    }
    // The count includes the date set that was put in before the first ticker. Too short a list
    // returns false, which create_once turns into a return to the main menu.
    if (nf.set_names.size() < static_cast<size_t>(market::kMinSets)) {
        ui.beep();
        return false;
    }
    default_labels(nf);
    ui.clear();
    ui.title_bar(nf.name, 3);
    ui.centre("TICKERS", 7);
    for (size_t i = 0; i < nf.set_names.size(); ++i) {
        ui.write(nf.set_names[i], 9 + static_cast<int>(i), 30);
    }
    // Refusing here drops the whole ticker list; there is no second round as there is for the
    // labels below.
    if (!ui.yes_no("OK? (Y/N):  ")) return false;
    if (!dm.plus) return true;

    const std::string heading = nf.name + "SET LABEL";
    // Each round offers every set's label, the date's included. Answering no starts again at set 1
    // with the labels entered so far kept, so only the wrong ones need retyping.
    for (;;) {
        const int f = static_cast<int>(nf.set_names.size());
        for (int k = 1; k <= f; ++k) {
            for (;;) {
                ui.clear();
                show_sets(dm, nf, heading);
                ui.locate(23, 11);
                ui.show_cursor(true);
                ui.print("Enter New SET LABEL for #" + number(k) + " and/or <" +
                         ui::glyph::kEnterKey + ">: ");
                const std::string label = ui.line_entry().text;
                ui.show_cursor(false);
                // An overlong label asks for the same set again; the break below leaves just this
                // inner loop and so moves on to the next set.
                if (label.size() > static_cast<size_t>(kMaxLabel)) {
                    ui.beep();
                    continue;
                }
                if (!label.empty()) nf.set_labels[static_cast<size_t>(k - 1)] = label;
                break;
            }
        }
        ui.clear();
        show_sets(dm, nf, heading);
        if (ui.yes_no("OK? (Y/N):  ")) return true;
        ui.beep();
    }
}

// Writes the header file, the empty record file and the catalogue, and makes the new
// file the one in memory.
void write_new_file(DataManager& dm, const NewFile& nf) {
    ui::Ui& ui = dm.ui;
    maint::writing_box(dm);
    ui.inverse();
    ui.centre(nf.name, 12);

    // Built apart from dm.file, with no records yet. dm.file and dm.catalogue are replaced only
    // once the three write calls have returned.
    market::DataFile file;
    file.name = nf.name;
    file.f = static_cast<int>(nf.set_names.size());
    file.n = 0;
    file.set_names = nf.set_names;
    file.set_labels = nf.set_labels;
    file.items.fill("0");

    // Work on a copy and append to both lists, as a name and its label share one position.
    market::Catalogue cat = dm.catalogue;
    cat.names.push_back(nf.name);
    cat.labels.push_back(nf.label);

    const market::Database db = dm.database();
    // The catalogue goes last, so it does not list the new file until the header and record writes
    // have returned.
    db.write_header(file);
    db.write_records(file);
    db.write_catalogue(cat);

    dm.catalogue = std::move(cat);
    dm.file = std::move(file);
    // Has to come after the catalogue is replaced, because the number is taken from the list that
    // already ends with the new file.
    dm.file_number = dm.catalogue.m();
    dm.clear_changed();
    dm.first_visit = false;
    dm.search_limits = false;
}

// One pass of the dialogue from the stock/option choice to the written file.
Step create_once(DataManager& dm) {
    // A new draft for each pass, so nothing from a refused name carries over into the next try.
    NewFile nf;
    // Types without the stock question keep StockChoice::kNone, and ask_name then words its prompt
    // with the type's own name.
    if (create::stock_types(dm.type_number)) {
        const std::optional<StockChoice> choice = ask_choice(dm.ui);
        if (!choice) return Step::kMainMenu;
        nf.choice = *choice;
    }
    const Step named = ask_name(dm, nf);
    if (named != Step::kOn) return named;
    // Closes-only types have their sets typed in as tickers; the others get a fixed list. Refusing
    // either one ends at the main menu, not at a restart.
    const bool confirmed =
        create::closes_only(dm.type_number) ? ticker_sets(dm, nf) : fixed_sets(dm, nf);
    if (!confirmed) return Step::kMainMenu;
    write_new_file(dm, nf);
    return Step::kOn;
}

}  // namespace

// Checks for room before asking anything, then repeats the dialogue until a file is written or the
// user leaves. The edit menu opens only after a successful write, when dm.file is the new file.
void create_files(DataManager& dm) {
    const bool root_dir = dm.selector.slot(select::kDatabase).path.empty();
    if (!maint::room_for_file(dm, dm.catalogue.m(), root_dir)) return;
    for (;;) {
        const Step step = create_once(dm);
        if (step == Step::kMainMenu) {
            // show_sets may have left an unwritten draft in dm.file, so it is emptied on the way
            // out. This also unloads a file that was in memory before, even when the user leaves
            // at the first question.
            dm.file = market::DataFile{};
            return;
        }
        if (step == Step::kOn) break;
    }
    edit_menu(dm);
}

}  // namespace zq::datamgr
