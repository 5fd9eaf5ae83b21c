// The key waits and the yes/no question.
#include <algorithm>

#include "shared/number.h"
#include "shared/ui/ui.h"

namespace zq::ui {

namespace {
constexpr int kFoldFrom = 97;  // "a"; everything from here up to 127 loses 32
}  // namespace

platform::PcKey Ui::wait_key() {
    for (;;) {
        if (auto k = con_.read_key(-1)) return *k;
    }
}

KeyResult Ui::finish_key(const platform::PcKey& k, bool fold) {
    KeyResult r;
    r.text = k.text;
    r.length = static_cast<int>(k.text.size());
    r.code = k.code();
    r.raw_code = r.code;
    // Only one-character keys fold: an extended key with a high scan code (Ctrl-Left 115,
    // Ctrl-Right 116) would otherwise pass for the letter "S" or "T".
    if (fold && r.length == 1 && r.code >= kFoldFrom && r.code < 128) {
        r.code -= 32;
        r.text = std::string(1, static_cast<char>(r.code));
    }
    r.value = k.extended() ? 0.0 : num::val(r.text);
    last_key_ = r;
    return r;
}

KeyResult Ui::key_echo() {
    platform::PcKey k = wait_key();
    // Only printable keys show; Enter, Esc and extended keys leave the screen as it is.
    if (!k.extended() && k.code() >= 32) print(k.text);
    KeyResult r = finish_key(k, true);
    if (k.extended()) {
        // This wait reads the code from the first character, which is 0 for an extended key.
        r.code = 0;
        r.raw_code = 0;
        last_key_ = r;
    }
    return r;
}

KeyResult Ui::key_tone() {
    con_.flush_keys();
    tone();
    return finish_key(wait_key(), true);
}

KeyResult Ui::key_wait() {
    con_.flush_keys();
    return finish_key(wait_key(), true);
}

KeyResult Ui::key_next() {
    return finish_key(wait_key(), true);
}

std::optional<KeyResult> Ui::key_within(int timeout_ms) {
    auto k = con_.read_key(std::max(0, timeout_ms));
    if (!k) return std::nullopt;
    return finish_key(*k, true);
}

KeyResult Ui::key_clock() {
    con_.flush_keys();
    std::optional<platform::DateTime> shown;
    for (;;) {
        platform::DateTime now = clock_.now();
        if (!shown || !(*shown == now)) {
            mem().put(4, 4, "Date: " + platform::date_text(now), normal_attr());
            mem().put(4, 62, "Time: " + platform::time_text(now), normal_attr());
            shown = now;
        }
        // Sleep in the keyboard wait until the shown second runs out: no spinning.
        if (auto k = con_.read_key(std::max(1, clock_.ms_to_next_second()))) {
            return finish_key(*k, true);
        }
    }
}

KeyResult Ui::key_raw() {
    con_.flush_keys();
    return finish_key(wait_key(), false);
}

bool Ui::yes_no(std::string_view status_prompt) {
    status(status_prompt);
    return key_tone().is('Y');
}

bool Ui::yes_no_at(std::string_view prompt, int row, int col) {
    write(prompt, row, col);
    locate(row, col + static_cast<int>(prompt.size()));
    show_cursor(true);
    return key_tone().is('Y');
}

}  // namespace zq::ui
