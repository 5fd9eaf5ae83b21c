/*
 * Keeps the fifteen typed texts as the master copy and works out from them the numbers that runs
 * and listings use. Texts come in through enter or read_settings_file, and both end in apply,
 * which corrects them and rebuilds derived_. Building a Settings from texts derives nothing by
 * itself, so apply must run before derived() or printer() is used. The files are written from the
 * texts, not the numbers, so a correction made by apply is saved with the next write. The notes
 * have their own pair of functions and share only the file handling.
 */
#include "perf/perf_settings.h"

#include <algorithm>

#include "perf/text_fields.h"
#include "platform/dos/files.h"
#include "platform/error.h"
#include "shared/number.h"
#include "shared/settings/settings.h"

namespace zq::perf {

namespace {

constexpr std::string_view kLabels[kSettingCount] = {
    "<A> Moving Average #1 (1-800):",   "<B> Moving Average #2 (1-800):",
    "<C> Performance Periods (1-800):", "<D> Average: (1) Arith or (2) Expo",
    "<E> Printer Columns (1 to 272):",  "<F> Lines per Page:",
    "<G> Auto Form-Feed (Y/N):",        "<H> Prefix Code#1 (0-255):",
    "<I> Prefix Code#2 (0-255):",       "<J> Prefix Code#3 (0-255):",
    "<K> Suffix Code#1 (0-255):",       "<L> Suffix Code#2 (0-255):",
    "<M> Suffix Code#3 (0-255):",       "<N> Left Margin (0-272):",
    "<O> Print Footnotes (Y/N):",
};

double value_of(const std::string& text) {
    return num::val(text);
}

// Limits are compared before this rounding, so an entry of 800.4 is refused as above 800, not
// taken as 800.
int whole(double v) {
    return static_cast<int>(num::round(v));
}

// Both writers go through here, so a save lands on the same file the readers would find. The plain
// name is used only when the search finds nothing.
std::filesystem::path existing_or_new(const std::filesystem::path& dir, const std::string& name) {
    if (auto found = settings::find_file(dir, name)) return *found;
    return dir / name;
}

}  // namespace

// The index is not checked, so it must lie between 0 and kSettingCount - 1.
std::string_view setting_label(int index) {
    return kLabels[static_cast<size_t>(index)];
}

// Every test comes before texts_ is touched, so a refused entry leaves both the text and the
// derived numbers as they were.
bool Settings::enter(int index, const std::string& entry) {
    if (index < 0 || index >= kSettingCount) return false;
    if (entry.empty() || entry.size() > static_cast<size_t>(kMaxEntryLength)) return false;
    const double v = value_of(entry);
    bool ok = false;
    switch (index) {
        case kMa1:
        case kPeriods:
            ok = v >= 1 && v <= kMaxPeriods;
            break;
        case kMa2:
            // The second average may equal the first but not be shorter: with A at 50, an entry of
            // 50 passes and 30 is refused.
            ok = v >= value_of(text(kMa1)) && v <= kMaxPeriods;
            break;
        case kColumns:
            ok = v >= 1 && v <= kMaxColumns;
            break;
        case kPrefix1:
        case kPrefix1 + 1:
        case kPrefix1 + 2:
        case kSuffix1:
        case kSuffix1 + 1:
        case kSuffix1 + 2:
            ok = v >= 0 && v <= 255;
            break;
        default:  // D, F, G, N, O: only an upper limit
            // What passes here can still be corrected by apply: a margin of -5 is accepted and
            // then becomes "0", and an average type of 7 becomes "2".
            ok = v <= kMaxColumns;
            break;
    }
    if (!ok) return false;
    texts_[static_cast<size_t>(index)] = entry;
    apply();
    return true;
}

void Settings::apply() {
    // Each correction starts the step again, as a corrected text may change another.
    for (bool again = true; again;) {
        // The loop ends because each replacement text passes the test that brought it in.
        again = false;
        for (int index : {kPeriods, kMa1, kMa2}) {
            if (value_of(text(index)) > kMaxPeriods) {
                texts_[static_cast<size_t>(index)] = num::str(static_cast<float>(kMaxPeriods));
                again = true;
                break;
            }
        }
        if (again) continue;
        const double margin = value_of(text(kLeftMargin));
        if (margin < 0 || margin > kMaxColumns) {
            texts_[kLeftMargin] = "0";
            again = true;
            continue;
        }
        // A value of 1 is accepted in whatever form it was typed, while everything else must read
        // exactly "2". The inner comparison stops the loop from restarting once that text is in
        // place.
        if (value_of(text(kAverageType)) != 1) {
            if (text(kAverageType) != "2") {
                texts_[kAverageType] = "2";
                again = true;
                continue;
            }
        }
    }
    Derived d;
    d.ma1 = whole(value_of(text(kMa1)));
    d.ma2 = whole(value_of(text(kMa2)));
    d.periods = whole(value_of(text(kPeriods)));
    d.average_type = value_of(text(kAverageType)) == 1 ? 1 : 2;
    d.columns = whole(value_of(text(kColumns)));
    d.lines_per_page = whole(value_of(text(kLinesPerPage)));
    const std::string& g = text(kAutoFormFeed);
    // The two switches treat an empty text differently: form-feed stays on unless the text begins
    // with N or n, while footnotes need a leading capital Y.
    d.auto_form_feed = !(!g.empty() && (g[0] == 'N' || g[0] == 'n'));
    d.footnotes = !text(kFootnotes).empty() && text(kFootnotes)[0] == 'Y';
    d.left_margin = whole(value_of(text(kLeftMargin)));
    const int m = std::max(d.ma1, d.ma2);
    // With A = 10, B = 40 and C = 100, m is 40 and the run needs 40 + 100 = 140 records. With C =
    // 20 it needs 40 + 40 = 80. The larger average is taken because entering A does not compare it
    // with B.
    d.periods_required = m + std::max(m, d.periods);
    // The numbers must be stored before printer() is called, as it reads them from derived_. The
    // code texts are filled in afterwards from its result.
    derived_ = std::move(d);
    const errtrap::PrinterSettings p = printer();
    derived_.prefix = p.prefix_text();
    derived_.suffix = p.suffix_text();
}

// Needs apply to have run. The six codes are read from the texts again, because Derived holds them
// only as characters.
errtrap::PrinterSettings Settings::printer() const {
    errtrap::PrinterSettings p;
    p.columns = derived_.columns;  // the channel keeps it within 1-272
    p.lines_per_page = derived_.lines_per_page;
    p.auto_form_feed = derived_.auto_form_feed;
    for (int k = 0; k < 3; ++k) {
        p.prefix[static_cast<size_t>(k)] = whole(value_of(text(kPrefix1 + k)));
        p.suffix[static_cast<size_t>(k)] = whole(value_of(text(kSuffix1 + k)));
    }
    p.left_margin = derived_.left_margin;
    return p;
}

std::string settings_file_name(std::string_view digit) {
    return "ev" + std::string(digit) + "SETS";
}

std::string notes_file_name(std::string_view digit) {
    return "ev" + std::string(digit) + "NOTES";
}

Settings read_settings_file(const std::filesystem::path& dir, std::string_view digit) {
    const std::string name = settings_file_name(digit);
    auto path = settings::find_file(dir, name);
    if (!path) throw settings::StartupFileError(err::kFileNotFound, name, "File not found");
    const std::vector<std::string> lines = platform::read_lines(*path);
    // Too few lines stop the read before any Settings exists, and lines after the fifteenth are
    // ignored.
    if (lines.size() < static_cast<size_t>(kSettingCount)) {
        throw settings::StartupFileError(err::kInputPastEnd, name, "Input past end");
    }
    std::array<std::string, kSettingCount> texts;
    for (size_t k = 0; k < texts.size(); ++k) texts[k] = first_field(lines[k]);
    Settings s(std::move(texts));
    // The caller gets corrected texts and ready numbers, but the file itself is unchanged until it
    // is next written.
    s.apply();
    return s;
}

std::string settings_file_bytes(const Settings& settings) {
    return platform::join_crlf({settings.texts().begin(), settings.texts().end()});
}

void write_settings_file(const std::filesystem::path& dir, std::string_view digit,
                         const Settings& settings) {
    platform::write_file_atomic(existing_or_new(dir, settings_file_name(digit)),
                                settings_file_bytes(settings));
}

int printed_note_count(const std::array<std::string, kNoteLines>& lines) {
    int last_empty = 0;
    for (int k = 1; k <= kNoteLines; ++k) {
        if (lines[static_cast<size_t>(k - 1)].empty()) last_empty = k;
    }
    return last_empty == 0 ? 0 : last_empty - 1;
}

Notes read_notes_file(const std::filesystem::path& dir, std::string_view digit) {
    const std::string name = notes_file_name(digit);
    auto path = settings::find_file(dir, name);
    if (!path) throw settings::StartupFileError(err::kFileNotFound, name, "File not found");
    const std::vector<std::string> lines = platform::read_lines(*path);
    Notes notes;
    for (size_t k = 0; k < notes.lines.size() && k < lines.size(); ++k) notes.lines[k] = lines[k];
    // Counted over all ten lines, so those a short file lacks count as empty.
    notes.printed = printed_note_count(notes.lines);
    return notes;
}

// The printed count is not saved; read_notes_file works it out again from the lines.
void write_notes_file(const std::filesystem::path& dir, std::string_view digit,
                      const Notes& notes) {
    platform::write_file_atomic(existing_or_new(dir, notes_file_name(digit)),
                                platform::join_crlf({notes.lines.begin(), notes.lines.end()}));
}

}  // namespace zq::perf
