// The settings screen: the eight items the user sets, changed one at a time by letter,
// written to the settings file only on S.
#include <algorithm>

#include "downloader/downloader.h"

namespace zq::downloader {

namespace {

constexpr int kLabelCol = 16;
constexpr int kValueCol = 56;
constexpr int kPromptRow = 23;
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr char kEsc = 27;
constexpr size_t kTypedLimit = 255;  // as the ordinary line entry

struct Row {
    char key;
    int item;
    std::string_view label;
};

// One table serves the drawing order and the key lookup, so an item needs a row here to be both
// seen and changed.
constexpr Row kRows[] = {
    {'A', kPhoneItem, "<A> AutoNet or Telenet Number:"},
    {'B', kUserCodeItem, "<B> User Code:"},
    {'C', kChargeCodeItem, "<C> Charge Code:"},
    {'D', kPasswordItem, "<D> Password:"},
    {'E', kPrinterItem, "<E> Printer LPT (1 OR 2):"},
    {'F', kCommPortItem, "<F> Comm Port (1 OR 2): "},
    {'G', kBaudItem, "<G> Baud Rate (300/1200):"},
    {'H', kNetworkItem, "<H> Use AutoNet (1) or Telenet (2):"},
    {'I', kWaitLimitItem, "<I> Wait Limit (seconds):"},
};

}  // namespace

int item_of_key(char key) {
    for (const Row& r : kRows)
        if (r.key == key) return r.item;
    return -1;
}

// For the network item "3" becomes "1"; answers for other items are stored as given.
std::string stored_answer(int item, std::string_view answer) {
    if (item == kNetworkItem && answer != "2") return "1";
    return std::string(answer);
}

std::string shown_value(int item, const std::string& value) {
    if (item == kPasswordItem) return std::string(value.size(), '*');
    return value;
}

// Edits the line itself so that the characters never reach the screen: each one prints "*" and
// goes into `text`, and the two must stay in step. Enter on an empty line returns length 0, which
// change_item() takes as no change.
ui::LineResult masked_entry(ui::Ui& ui) {
    ui.tone();
    ui.show_cursor(true);
    std::string text;
    // Steps back one column, blanks the asterisk and puts the cursor on the blank. Callers must
    // check that `text` is not empty, as pop_back() on an empty string is undefined.
    auto erase_last = [&] {
        auto& m = ui.mem();
        const int row = m.cursor_row;
        const int col = m.cursor_col > 1 ? m.cursor_col - 1 : 1;
        ui.write(" ", row, col);
        ui.locate(row, col);
        text.pop_back();
    };
    for (;;) {
        const ui::KeyResult k = ui.key_next();
        if (k.length != 1) continue;
        const char c = static_cast<char>(k.raw_code);
        if (c == kEnter) break;
        if (c == kBackspace) {
            if (!text.empty()) erase_last();
        } else if (c == kEsc) {
            while (!text.empty()) erase_last();
        } else if (static_cast<unsigned char>(c) >= 32) {
            if (text.size() >= kTypedLimit) {
                ui.beep();
                continue;
            }
            ui.print("*");
            text += c;
        }
    }
    ui.show_cursor(false);
    ui::LineResult result;
    result.length = static_cast<int>(text.size());
    result.text = std::move(text);
    return result;
}

void Downloader::settings_screen() {
    for (;;) {
        draw_settings();
        const ui::KeyResult key = ui_.key_wait();
        ui_.show_cursor(false);
        if (key.is('S')) {
            if (save()) return;
            continue;
        }
        // Leaving by the space bar keeps the changes in state_ for this run; only the file stays
        // as it was.
        if (key.is(' ')) return;
        if (key.is('?') || key.is('/')) {
            ui_.help_page(state_.settings_help);
        } else if (key.length == 1 && item_of_key(static_cast<char>(key.code)) >= 0) {
            change_item(static_cast<char>(key.code));
        }
    }
}

void Downloader::draw_settings() {
    ui_.set_user_colors(fg_, bg_);
    ui_.title_box("Program Settings");
    // Every second row from 5: the ninth item lands on row 21, two above the prompt.
    int row = 5;
    for (const Row& r : kRows) {
        ui_.write(r.label, row, kLabelCol);
        ui_.write(shown_value(r.item, state_.settings[r.item]), row, kValueCol);
        row += 2;
    }
    // Bright: highlighted, but never past 15, where the monochrome colours would blink.
    ui_.color(std::min(fg_ + 8, 15));
    ui_.status("<SPACEBAR> to Continue  or  S>ave to Disk  or  <?> for Help");
    const std::string_view prompt = "Enter LETTER for Change: ";
    ui_.write(prompt, kPromptRow, 26);
    ui_.locate(kPromptRow, 26 + static_cast<int>(prompt.size()));
    ui_.show_cursor(true);
}

// Asks until the answer is empty, which keeps the old value, or can be stored. Only state_ changes
// here; save() writes the file.
void Downloader::change_item(char key) {
    const int item = item_of_key(key);
    ui_.status("Then Press <" + ui::glyph::kEnterKey + ">");
    const std::string prompt = std::string("Enter CHANGE for ") + key + ": ";
    for (;;) {
        ui_.clear_row(kPromptRow);
        ui_.write(prompt, kPromptRow, 21);
        // The prompt is 20 characters long, so typing starts in column 41 and an answer of 40
        // characters ends in column 80.
        ui_.locate(kPromptRow, 21 + static_cast<int>(prompt.size()));
        const ui::LineResult answer = item == kPasswordItem ? masked_entry(ui_) : ui_.line_entry();
        if (answer.text.empty()) return;
        // A longer answer, 41 characters for example, is dropped and asked for again on a cleared
        // row.
        if (answer.text.size() > kAnswerLimit) continue;
        // The file quotes each item, so a double quote would cut it short at the next
        // start.
        if (!storable(answer.text)) {
            ui_.beep();
            continue;
        }
        state_.settings[item] = stored_answer(item, answer.text);
        return;
    }
}

bool Downloader::save() {
    // Leaving the program disk's question unanswered saves nothing; the screen says so
    // by coming back.
    if (selector_.program_disk() && selector_.back_to_start() != select::Choice::kChosen)
        return false;
    ui_.working();
    // An error raised by the write is not caught here; it passes out through settings_screen().
    write_settings_file(dos_.program_dir(), state_.settings);
    return true;
}

}  // namespace zq::downloader
