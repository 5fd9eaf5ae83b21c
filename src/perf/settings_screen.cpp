// The settings screen (menu key O, and the first screen after start) and the notes
// editor (menu key P).
#include "perf/analyzer.h"
#include "platform/console/keys.h"
#include "shared/number.h"

namespace zq::perf {

namespace {

namespace keych = platform::keych;

constexpr int kFirstRow = 5;
constexpr int kLabelCol = 16;
constexpr int kTextCol = 60;
constexpr int kPromptRow = 21;
constexpr int kNotesPromptRow = 23;
constexpr int kNotesPromptCol = 21;
constexpr int kNoteCol = 10;
const std::string kContinueOrSave = "Press <SPACEBAR> to Continue  or  S>ave to Disk";

int note_row(int k) {
    return 2 * k + 3;
}

}  // namespace

// Edits the settings in place, so a change holds for this run even if the user leaves without S,
// which is what writes the file. Leaving leads to the choice of a database until one has been
// chosen, and to the menu after that.
Next Analyzer::settings_screen() {
    auto& s = state_.settings;
    for (;;) {
        // A changed setting comes back round to this call before the user can leave, so no change
        // stays unapplied. It also runs on entry, before anything is drawn.
        apply_settings();
        ui_.title_box(state_.menus.of('O'));
        // The table grows down from row 5 and the prompt is on row 21, so there is room for 16
        // settings.
        for (int k = 0; k < kSettingCount; ++k) {
            ui_.write(setting_label(k), kFirstRow + k, kLabelCol);
            ui_.write(s.text(k), kFirstRow + k, kTextCol);
        }
        ui_.status(kContinueOrSave);
        int index = -1;
        // A key that fits nothing asks again on the prompt row alone; the table is redrawn only
        // after an entry.
        while (index < 0) {
            ui_.clear_row(kPromptRow);
            const std::string ask = "Enter Letter for Change or <" + ui::glyph::kEnterKey + ">: ";
            ui_.write(ask, kPromptRow, kLabelCol);
            ui_.locate(kPromptRow, kLabelCol + static_cast<int>(ask.size()));
            ui_.show_cursor(true);
            const ui::KeyResult key = ui_.key_echo();
            ui_.show_cursor(false);
            bool leave = key.is(keych::kEnter) || key.is(keych::kEsc) || key.is(' ');
            if (key.is('S')) {
                ui_.working();
                write_settings_file(dos_.program_dir(), state_.type.digit, s);
                leave = true;
            }
            if (leave) return database_chosen_ ? Next::kMenu : Next::kDatabase;
            // 'C' gives index 2. S is taken above as the save key, so the letters of settings can
            // run no further than R, index 17.
            if (key.length == 1 && key.code >= 'A' && key.code < 'A' + kSettingCount) {
                index = key.code - 'A';
            } else {
                ui_.beep();
            }
        }
        ui_.status("Then Press <" + ui::glyph::kEnterKey + ">");
        ui_.clear_row(kPromptRow);
        const std::string prompt =
            "Enter Change for " + std::string(1, static_cast<char>('A' + index)) + ": ";
        ui_.write(prompt, kPromptRow, kLabelCol);
        ui_.locate(kPromptRow, kLabelCol + static_cast<int>(prompt.size()));
        const ui::LineResult entry = ui_.line_entry();
        ui_.show_cursor(false);
        // enter() judges the text; when it returns false the user hears a beep and the next pass
        // shows the values as they then stand.
        if (!s.enter(index, entry.text)) ui_.beep();
    }
}

// Works directly on state_.notes, and only S writes the notes to disk. After an edit, accepted or
// refused, the whole screen is drawn again from the stored lines.
void Analyzer::notes_editor() {
    auto& notes = state_.notes;
    for (;;) {
        ui_.clear();
        ui_.title_bar(state_.menus.of('P'), 1);
        for (int k = 1; k <= kEditableNotes; ++k) {
            ui_.write("Line" + num::str(static_cast<float>(k)) + ":", note_row(k), 1);
            ui_.write(notes.lines[static_cast<size_t>(k - 1)], note_row(k), kNoteCol);
        }
        ui_.status(kContinueOrSave);
        const std::string ask = "Select Line to Edit and/or <" + ui::glyph::kEnterKey + ">: ";
        ui_.write(ask, kNotesPromptRow, kNotesPromptCol);
        ui_.locate(kNotesPromptRow, kNotesPromptCol + static_cast<int>(ask.size()));
        const ui::KeyResult key = ui_.key_wait();
        if (key.is(keych::kEnter) || key.is(keych::kEsc) || key.is(keych::kBackspace) ||
            key.is(' ')) {
            return;
        }
        if (key.is('S')) {
            ui_.working();
            write_notes_file(dos_.program_dir(), state_.type.digit, notes);
            return;
        }
        // Any other key beeps and closes the editor, unlike the settings screen, which asks again.
        // Digits up to 9 pass, so notes.lines must hold at least nine entries.
        if (!(key.length == 1 && key.code >= '1' && key.code <= '9')) {
            ui_.beep();
            return;
        }
        const int k = key.code - '0';
        const std::string digit(1, static_cast<char>(key.code));
        ui_.status("Enter New Line " + digit + " (70 characters max) and <" + ui::glyph::kEnterKey +
                   ">");
        ui_.clear_row(note_row(k));
        ui_.inverse();
        ui_.write("Line " + digit, note_row(k), 1);
        ui_.write(":", note_row(k), 7);
        ui_.locate(note_row(k), kNoteCol);
        const ui::LineResult entry = ui_.line_entry();
        ui_.show_cursor(false);
        // A refused entry leaves the old line as it was, so an empty entry cannot be used to blank
        // a note.
        if (entry.text.empty() || entry.text.size() > static_cast<size_t>(kMaxNoteLength)) {
            ui_.beep();
        } else {
            notes.lines[static_cast<size_t>(k - 1)] = entry.text;
        }
    }
}

}  // namespace zq::perf
