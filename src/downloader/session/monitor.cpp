/*
 * Echoes the line to the screen one character at a time while masking secrets. Each character
 * joins a held text that is compared, ignoring case, with the secrets: a whole match prints
 * asterisks, a possible beginning waits, and otherwise characters are released from the front
 * until one of these holds or none are left.
 */
#include "downloader/session/monitor.h"

#include <algorithm>

namespace zq::downloader::session {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upper(c);
    return out;
}

}  // namespace

Monitor::Monitor(ui::Ui& ui, std::vector<std::string> secrets) : ui_(ui) {
    for (const auto& s : secrets) {
        if (!s.empty()) secrets_.push_back(upper(s));
    }
}

bool Monitor::could_be_secret(std::string_view s) const {
    const std::string u = upper(s);
    return std::any_of(secrets_.begin(), secrets_.end(),
                       [&](const std::string& secret) { return secret.starts_with(u); });
}

const std::string* Monitor::whole_secret(std::string_view s) const {
    const std::string u = upper(s);
    for (const auto& secret : secrets_) {
        if (secret == u) return &secret;
    }
    return nullptr;
}

// With the secret ABAC, the input ABAB first holds ABA; the last B rules the secret out, so A and
// B are printed and the remaining AB is held again as a possible new beginning.
void Monitor::show(char c) {
    held_.push_back(c);
    while (!held_.empty()) {
        if (const std::string* secret = whole_secret(held_)) {
            for (size_t i = 0; i < secret->size(); ++i) put('*');
            held_.clear();
            return;
        }
        if (could_be_secret(held_)) return;
        put(held_.front());
        held_.erase(0, 1);
    }
}

void Monitor::flush() {
    for (char c : held_) put(c);
    held_.clear();
}

void Monitor::put(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
        ui_.newline();
    } else if (u >= 32 && u != 127) {
        ui_.print(std::string_view(&c, 1));
    }
}

}  // namespace zq::downloader::session
