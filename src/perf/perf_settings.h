// The performance analyzer's own settings (the periods of every run and the printer
// settings of every listing) and the notes printed under a printout: their texts as
// typed, the entry rules, the apply step that corrects impossible texts and derives the
// numbers, and the two files "ev" + digit + "SETS" and "ev" + digit + "NOTES".
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/errtrap/printer_output.h"

namespace zq::perf {

constexpr int kSettingCount = 15;  // letters A to O
constexpr int kMaxPeriods = 800;
constexpr int kMaxColumns = 272;
constexpr int kMaxEntryLength = 20;
constexpr int kNoteLines = 10;
constexpr int kEditableNotes = 9;
constexpr int kMaxNoteLength = 70;

// Index of each letter's text.
enum Setting : int {
    kMa1 = 0,          // A
    kMa2,              // B
    kPeriods,          // C
    kAverageType,      // D
    kColumns,          // E
    kLinesPerPage,     // F
    kAutoFormFeed,     // G
    kPrefix1,          // H, I, J
    kSuffix1 = 10,     // K, L, M
    kLeftMargin = 13,  // N
    kFootnotes,        // O
};

// "<A> Moving Average #1 (1-800):" ...
std::string_view setting_label(int index);

// The numbers the texts stand for after the apply step.
struct Derived {
    int ma1 = 0;
    int ma2 = 0;
    int periods = 0;       // C
    int average_type = 2;  // 1 arithmetic, 2 exponential
    int columns = 80;
    int lines_per_page = 0;
    bool auto_form_feed = true;
    std::string prefix;  // the characters of codes H, I, J
    std::string suffix;  // of K, L, M
    int left_margin = 0;
    bool footnotes = false;
    // The records a run needs from each file: M + max(M, C), M = max(A, B).
    int periods_required = 0;
};

class Settings {
  public:
    Settings() = default;
    explicit Settings(std::array<std::string, kSettingCount> texts) : texts_(std::move(texts)) {}

    const std::string& text(int index) const { return texts_.at(static_cast<size_t>(index)); }
    const std::array<std::string, kSettingCount>& texts() const { return texts_; }

    // Checks an entry for a letter's text: 1 to 20 characters and the letter's range.
    // On success the text is taken and the settings applied again.
    bool enter(int index, const std::string& entry);

    // Corrects the texts a run cannot use (periods above 800, a margin outside 0-272,
    // an average type other than 1) and derives the numbers. Safe to repeat.
    void apply();
    const Derived& derived() const { return derived_; }
    // The printer channel's settings from the derived numbers.
    errtrap::PrinterSettings printer() const;

  private:
    std::array<std::string, kSettingCount> texts_{};
    Derived derived_;
};

// "ev" + digit + "SETS" and "ev" + digit + "NOTES"
std::string settings_file_name(std::string_view digit);
std::string notes_file_name(std::string_view digit);

// Fifteen lines, the texts A to O. Reading raises StartupFileError (53 missing, 62 short).
Settings read_settings_file(const std::filesystem::path& dir, std::string_view digit);
// Replaces the file (atomically), keeping its existing spelling.
void write_settings_file(const std::filesystem::path& dir, std::string_view digit,
                         const Settings& settings);
// The file's bytes: each text and CR LF.
std::string settings_file_bytes(const Settings& settings);

struct Notes {
    std::array<std::string, kNoteLines> lines{};
    // Lines printed under a printout: one less than the position of the last empty line
    // among the ten (0 when none is empty), fixed when the file is read.
    int printed = 0;
};

int printed_note_count(const std::array<std::string, kNoteLines>& lines);
// A missing file raises StartupFileError 53; lines past the end of a short file are
// empty.
Notes read_notes_file(const std::filesystem::path& dir, std::string_view digit);
void write_notes_file(const std::filesystem::path& dir, std::string_view digit, const Notes& notes);

}  // namespace zq::perf
