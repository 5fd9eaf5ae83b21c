#include "shared/select/watched_entry.h"

#include <string>

#include "shared/number.h"

namespace zq::select {

namespace {

namespace keych = platform::keych;

// DOS keeps a typed line to this length; further keys only beep.
constexpr size_t kLineLimit = 255;

}  // namespace

ui::LineResult watched_line_entry(ui::Ui& ui, const std::function<void(bool typing)>& on_typing) {
    ui.tone();
    platform::TextMemory& m = ui.mem();
    const bool was_visible = m.cursor_visible;
    const uint8_t attr = ui::Ui::attr_of(ui.print_color(), ui.print_background());
    ui.show_cursor(true);

    std::string text;
    auto tell = [&](bool typing) {
        if (!on_typing) return;
        const int row = m.cursor_row;
        const int col = m.cursor_col;
        on_typing(typing);
        ui.locate(row, col);
        ui.show_cursor(true);
    };
    // One column left and a blank there; from column 1 back to the end of the row above,
    // where typing wrapped.
    auto erase_last = [&] {
        if (m.cursor_col <= 1) {
            if (m.cursor_row <= 1) return;
            m.cursor_row -= 1;
            m.cursor_col = platform::kCols + 1;
        }
        m.cursor_col -= 1;
        m.set(m.cursor_row, m.cursor_col, platform::Cell{' ', attr});
        text.pop_back();
    };

    for (;;) {
        const ui::KeyResult k = ui.key_next();
        if (k.length != 1) continue;
        // The text as typed: the wait folds letters, the line keeps them.
        const int code = k.raw_code;
        if (code == keych::kEnter) break;
        if (code == keych::kBackspace || code == keych::kEsc) {
            if (text.empty()) continue;
            erase_last();
            while (code == keych::kEsc && !text.empty()) erase_last();
            if (text.empty()) tell(false);
            continue;
        }
        if (code < 32) continue;
        if (text.size() >= kLineLimit) {
            ui.beep();
            continue;
        }
        const std::string ch(1, static_cast<char>(code));
        m.print(ch, attr);
        text += ch;
        if (text.size() == 1) tell(true);
    }
    ui.show_cursor(was_visible);

    ui::LineResult r;
    r.length = static_cast<int>(text.size());
    r.value = num::val(text);
    r.text = std::move(text);
    return r;
}

}  // namespace zq::select
