/*
 * Draws a paged list of numbered names and reads the user's choice from it as a typed number. Both
 * pickers keep a page offset that starts at 0 and grows by one page on an empty answer while more
 * entries remain, so paging only goes forward. place_of gives the screen position for drawing and
 * for marking, and number_in_range turns an answer into a catalogue number, which may belong to a
 * page not on screen.
 */
#include "shared/select/contents.h"

#include <cctype>
#include <cmath>

#include "shared/number.h"
#include "shared/select/watched_entry.h"

namespace zq::select {

namespace {

constexpr int kFirstRow = 5;
constexpr int kFirstCol = 12;
constexpr int kColumnWidth = 16;
constexpr int kNameShift = 4;

struct Place {
    int row;
    int col;
};

// Where entry n stands on the page after `offset`; entries off the page have none.
std::optional<Place> place_of(int n, int offset) {
    // Columns fill from top to bottom. With offset 0, entry 20 has k = 19, which is row 5 + 5 = 10
    // and column 12 + 16 = 28.
    const int k = n - offset - 1;
    if (k < 0 || k >= kPageSize) return std::nullopt;
    return Place{kFirstRow + k % kPageRows, kFirstCol + kColumnWidth * (k / kPageRows)};
}

// The answer is a number the user typed (not just any text that reads as 0).
bool reads_as_number(std::string_view text) {
    // Only the start of the text is tested: an optional sign, an optional point, then a digit.
    // "-.5" passes and "." does not.
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    if (text[i] == '+' || text[i] == '-') ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0;
}

// A catalogue number in 1..limit, or nothing for any other answer.
std::optional<int> number_in_range(const ui::LineResult& answer, int limit) {
    if (!reads_as_number(answer.text)) return std::nullopt;
    const double v = answer.value;
    // The range is tested before the cast, and a fraction such as 2.5 is refused instead of being
    // cut to 2.
    if (v != std::floor(v) || v < 1 || v > limit) return std::nullopt;
    return static_cast<int>(v);
}

void ask_at(ui::Ui& ui, int row, int col, const std::string& prompt) {
    ui.clear_row(row);
    ui.locate(row, col);
    ui.show_cursor(true);
    ui.print(prompt);
}

// Does nothing for an entry on another page, so a page that is drawn later has to be marked again.
void mark_chosen(ui::Ui& ui, int n, int offset) {
    if (auto at = place_of(n, offset)) {
        ui.inverse();
        ui.write(num::text(static_cast<float>(n)), at->row, at->col);
    }
}

}  // namespace

std::string free_space_text(const platform::FreeSpace& space) {
    // Unsigned all the way: a drive with more than 32767 free clusters stays positive.
    const uint64_t kilobytes = space.bytes() / 1000;
    return " Disk Space:" + num::str(static_cast<float>(kilobytes)) + " KiloBytes ";
}

std::string contents_title(const std::string& name, const Texts& texts) {
    return "[ " + name + texts.contents_suffix;
}

void show_contents(ui::Ui& ui, const Contents& contents, int offset) {
    ui.clear();
    ui.highlight();
    ui.centre(contents.title, 1);
    ui.inverse();
    ui.centre(contents.free_space, 2);
    const int m = static_cast<int>(contents.names.size());
    for (int n = offset + 1; n <= offset + kPageSize; ++n) {
        // n stays within offset + 1 to offset + kPageSize here, so place_of has a value for it.
        const Place at = *place_of(n, offset);
        ui.write(num::text(static_cast<float>(n)) + ">", at.row, at.col);
        if (n <= m) {
            ui.write(contents.names[static_cast<size_t>(n - 1)], at.row, at.col + kNameShift);
        }
        // The listing stops after entry M; an empty catalogue still shows entry 1.
        if (n >= m) break;
    }
}

std::optional<int> pick_one(ui::Ui& ui, const Contents& contents, const PickOneTexts& texts) {
    const int m = static_cast<int>(contents.names.size());
    int offset = 0;
    show_contents(ui, contents, offset);
    for (;;) {
        // With 56 names the first page is also the last; with 57 an empty answer leads to a second
        // page.
        const bool more = m > offset + kPageSize;
        const std::string status = texts.status + (more ? texts.more : std::string{});
        ui.status(status);
        ask_at(ui, texts.row, texts.col, texts.prompt);
        // Where the status changes while the number is typed, it says what Enter does
        // now: show more files while nothing is typed, take the number once one is.
        const ui::LineResult answer = texts.typing_status.empty()
                                          ? ui.line_entry()
                                          : watched_line_entry(ui, [&](bool typing) {
                                                ui.status(typing ? texts.typing_status : status);
                                            });
        if (answer.text.empty()) {
            if (!more) return std::nullopt;
            offset += kPageSize;
            show_contents(ui, contents, offset);
            continue;
        }
        if (auto n = number_in_range(answer, m)) return n;
        // A refused answer keeps the page and the offset, and the next round clears the prompt row
        // before asking again.
        ui.beep();
    }
}

std::vector<int> pick_several(ui::Ui& ui, const Contents& contents, const PickSeveralTexts& texts) {
    // The extra entry is numbered and paged like a file. With 56 files it is number 57 and stands
    // alone on the second page.
    Contents with_all = contents;
    with_all.names.emplace_back("All Files");
    const int m = static_cast<int>(contents.names.size());
    const int all_files = m + 1;

    std::vector<int> chosen;
    int offset = 0;
    auto more = [&] { return all_files > offset + kPageSize; };
    auto show_page = [&] {
        show_contents(ui, with_all, offset);
        // show_contents clears the screen, so the marks of earlier choices are put back each time
        // a page is drawn.
        for (int n : chosen) mark_chosen(ui, n, offset);
        ui.status(texts.prefix + num::str(static_cast<float>(m)) + texts.middle +
                  (more() ? texts.more : texts.end));
    };

    show_page();
    // Repeated numbers count too: in a catalogue of three files, choosing 1 three times ends the
    // loop. With no files it is never entered and the result is empty.
    while (static_cast<int>(chosen.size()) < m) {
        const int count = static_cast<int>(chosen.size()) + 1;
        ask_at(ui, texts.row, texts.col,
               texts.prompt + num::str(static_cast<float>(count)) + texts.after);
        const ui::LineResult answer = ui.line_entry();
        if (answer.text.empty()) {
            if (!more()) break;
            offset += kPageSize;
            show_page();
            continue;
        }
        // This has to come before the range test, which would refuse 0 with a beep.
        // reads_as_number keeps a text that merely evaluates to 0 from ending the list.
        if (texts.zero_ends && answer.value == 0 && reads_as_number(answer.text)) break;
        const auto n = number_in_range(answer, all_files);
        if (!n) {
            ui.beep();
            continue;
        }
        if (*n == all_files) {
            if (texts.all_files == AllFiles::kEveryFile) chosen.clear();
            // Without the clear, the list is filled up to m entries by position. After choosing 5
            // and 2 out of 6 files, it becomes 5, 2, 3, 4, 5, 6; after the clear it is 1 to 6.
            for (int k = static_cast<int>(chosen.size()) + 1; k <= m; ++k) chosen.push_back(k);
            break;
        }
        chosen.push_back(*n);
        mark_chosen(ui, *n, offset);
    }
    if (chosen.empty() && texts.beep_when_none) ui.beep();
    return chosen;
}

}  // namespace zq::select
