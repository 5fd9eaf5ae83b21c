/*
 * Keys pass through two stages: one that key_waiting has to take from the source in order to see
 * it is parked in pending_, and read_key empties that queue before it asks the source again, so
 * typing order holds. Both present the screen before they turn to the source, so finished output
 * is visible when the program waits.
 */
#include "platform/console/console.h"

namespace zq::platform {

std::optional<PcKey> Console::read_key(int timeout_ms) {
    if (!pending_.empty()) {
        PcKey k = pending_.front();
        pending_.pop_front();
        return k;
    }
    present();
    return keys_.read(timeout_ms);
}

bool Console::key_waiting() {
    if (!pending_.empty()) return true;
    present();
    if (auto k = keys_.read(0)) {
        pending_.push_back(*k);
        return true;
    }
    return false;
}

void Console::flush_keys() {
    pending_.clear();
    // Each pass takes one ready key and drops it; a zero time-out keeps the loop from waiting.
    while (keys_.read(0)) {
    }
}

void Console::present() {
    if (display_) display_->present(mem_);
}

void Console::tone() {
    ++tones_;
    if (sound_ && display_) display_->bell();
}

void Console::beep() {
    ++beeps_;
    if (sound_ && display_) display_->bell();
}

ScriptedKeys& ScriptedKeys::key(PcKey k) {
    script_.push_back(Step{std::move(k), false});
    return *this;
}

ScriptedKeys& ScriptedKeys::ahead(PcKey k) {
    script_.push_back(Step{std::move(k), true});
    return *this;
}

ScriptedKeys& ScriptedKeys::text(std::string_view chars) {
    for (char c : chars) key(PcKey::ch(static_cast<uint8_t>(c)));
    return *this;
}

ScriptedKeys& ScriptedKeys::idle(int n) {
    for (int i = 0; i < n; ++i) script_.push_back(Step{std::nullopt, false});
    return *this;
}

std::optional<PcKey> ScriptedKeys::read(int timeout_ms) {
    if (timeout_ms == 0) {
        // Only a key already typed ahead is there to be seen without waiting.
        if (script_.empty() || !script_.front().ahead) return std::nullopt;
        // Safe to dereference: only ahead() sets the flag, and it stores a key.
        PcKey k = *script_.front().key;
        script_.pop_front();
        return k;
    }
    if (script_.empty()) throw ScriptEnded{};
    Step step = script_.front();
    script_.pop_front();
    // An idle step gives nullopt, like a time-out.
    return step.key;
}

}  // namespace zq::platform
