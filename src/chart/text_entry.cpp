/*
 * Collects typed characters at the cursor until Enter or Esc, keeping the text, the screen and the
 * shared cursor column in step, and hands back the text with its length and numeric value.
 */
#include "chart/text_entry.h"

#include "shared/number.h"

namespace zq::chart {

std::optional<ui::LineResult> text_entry(ui::Ui& ui, int limit) {
    ui.tone();
    ui.show_cursor(true);
    auto& m = ui.mem();
    std::string text;
    for (;;) {
        const ui::KeyResult key = ui.key_next();
        if (key.is('\r')) break;
        if (key.is('\x1b')) {
            ui.show_cursor(false);
            return std::nullopt;
        }
        if (key.is('\b')) {
            if (!text.empty()) {
                // Text and column shrink together, and the column moves first so that the blank
                // lands on the erased character.
                text.pop_back();
                m.cursor_col -= 1;
                ui.write(" ", m.cursor_row, m.cursor_col);
            }
            continue;
        }
        // Refused keys beep and leave the text unchanged.
        if (key.length != 1 || key.raw_code <= 31 || static_cast<int>(text.size()) >= limit ||
            m.cursor_col >= platform::kCols) {
            ui.beep();
            continue;
        }
        const char c = static_cast<char>(key.raw_code);
        text.push_back(c);
        ui.write(std::string(1, c), m.cursor_row, m.cursor_col);
        m.cursor_col += 1;
    }
    ui.show_cursor(false);
    ui::LineResult r;
    r.length = static_cast<int>(text.size());
    r.value = num::val(text);
    r.text = std::move(text);
    return r;
}

}  // namespace zq::chart
