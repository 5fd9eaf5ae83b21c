// Reading texts (line entry, the simple editor, the path editor), the pause-or-stop
// check of listings and help pages.
#include <algorithm>

#include "shared/number.h"
#include "shared/ui/ui.h"

namespace zq::ui {

namespace {
namespace keych = platform::keych;

// DOS keeps a typed line to this length; further keys only beep.
constexpr size_t kLineLimit = 255;
constexpr int kHelpLines = 23;
constexpr int kHelpCol = 5;
constexpr int kHelpWidth = 75;  // columns 5-79, inside the frame

LineResult line_of(std::string text, int end_code = keych::kEnter) {
    LineResult r;
    r.length = static_cast<int>(text.size());
    r.value = num::val(text);
    r.text = std::move(text);
    r.end_code = end_code;
    return r;
}

// A help line as the screen shows it: tabs to the next stop of 8, no carriage return of
// a DOS line end, cut where the frame begins.
std::string help_line(std::string_view line) {
    std::string out;
    for (char ch : line) {
        if (ch == '\r' || ch == '\n') continue;
        if (ch == '\t') {
            out.append(8 - out.size() % 8, ' ');
        } else {
            out.push_back(ch);
        }
    }
    if (out.size() > kHelpWidth) out.resize(kHelpWidth);
    return out;
}
}  // namespace

void Ui::erase_left() {
    // Cursor one column left, a blank there, and the cursor stays on it; from column 1
    // the step goes back to the end of the row above, where typing wrapped.
    auto& m = mem();
    if (m.cursor_col <= 1) {
        if (m.cursor_row <= 1) return;
        m.cursor_row -= 1;
        m.cursor_col = platform::kCols + 1;
    }
    m.cursor_col -= 1;
    m.set(m.cursor_row, m.cursor_col, platform::Cell{' ', print_attr()});
}

LineResult Ui::line_entry() {
    tone();
    auto& m = mem();
    bool was_visible = m.cursor_visible;
    show_cursor(true);
    std::string text;
    auto step_back = [&] {
        erase_left();
        text.pop_back();
    };
    for (;;) {
        platform::PcKey k = wait_key();
        if (k.extended()) continue;
        uint8_t code = k.code();
        if (code == keych::kEnter) break;
        if (code == keych::kBackspace) {
            if (!text.empty()) step_back();
        } else if (code == keych::kEsc) {
            while (!text.empty()) step_back();
        } else if (code >= 32) {
            if (text.size() >= kLineLimit) {
                beep();
                continue;
            }
            print(k.text);
            text += k.text;
        }
    }
    show_cursor(was_visible);
    return line_of(std::move(text));
}

LineResult Ui::simple_editor() {
    tone();
    show_cursor(true);
    std::string text;
    for (;;) {
        KeyResult k = key_wait();
        if (k.is(keych::kEnter)) break;
        if (k.is(keych::kBackspace)) {
            if (!text.empty() && mem().cursor_col != 1) {
                erase_left();
                text.pop_back();
            }
            continue;
        }
        // Control and extended keys would only put stray bytes into the stored text.
        if (k.length != 1 || k.code < 32) continue;
        if (text.size() >= kLineLimit) {
            beep();
            continue;
        }
        print(k.text);
        text += k.text;
    }
    return line_of(std::move(text));
}

LineResult Ui::path_entry(int row, int col, int limit) {
    std::string text;
    auto start = [&] {
        locate(row, col);
        show_cursor(true);
        text.clear();
    };
    start();
    for (;;) {
        KeyResult k = key_raw();
        if (k.is(keych::kBackspace)) {
            if (text.empty()) continue;
            erase_left();
            if (text.size() > 1) {
                text.pop_back();
            } else {
                start();
            }
            continue;
        }
        if (k.is(keych::kEnter) || k.is(keych::kEsc)) return line_of(std::move(text), k.code);
        // The first key wipes the current path the caller showed.
        if (text.empty())
            mem().put(row, col, std::string(std::max(0, 80 - col), ' '), normal_attr());
        if (static_cast<int>(text.size()) < limit && k.length == 1 && k.code > 31) {
            print(k.text);
            text += k.text;
        } else {
            beep();
        }
    }
}

bool Ui::pause_check() {
    if (!con_.key_waiting()) return false;
    int row = mem().cursor_row;
    bool was_visible = mem().cursor_visible;
    status("<SPACEBAR> to Continue  or   <Esc> to END");
    for (;;) {
        KeyResult k = key_tone();
        if (k.is(keych::kEsc) || k.is(keych::kBackspace)) {
            // Backspace stops as Esc does, and callers that look at the key see Esc.
            finish_key(platform::PcKey::ch(keych::kEsc), false);
            status("");
            return true;
        }
        if (k.is(' ')) {
            status("Press ANY Key to STOP");
            locate(row, 1);
            show_cursor(was_visible);
            return false;
        }
    }
}

void Ui::help_page(const std::vector<std::string>& lines) {
    help_page(lines, style_.continue_text);
}

void Ui::help_page(const std::vector<std::string>& lines, std::string_view continue_text) {
    reset_color();
    clear();
    box_single(1, 1, 25, 80);
    highlight();
    write("Help", 1, 3);
    int shown = std::min(static_cast<int>(lines.size()), kHelpLines);
    for (int k = 1; k <= shown; ++k) {
        write(help_line(lines[static_cast<size_t>(k - 1)]), k + 1, kHelpCol);
    }
    status(continue_text);
    key_tone();
}

}  // namespace zq::ui
