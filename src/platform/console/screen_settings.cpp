/*
 * Builds the terminal options in layers, each overriding the one before: the struct's defaults,
 * the lines of the settings file in order, then the environment. File lines and variables share
 * the same value parsers, and a value that does not parse leaves the option as the earlier layer
 * set it, so a bad setting never stops the program.
 */
#include "platform/console/screen_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace zq::platform {

namespace {

// Trims white space at both ends and lowers the case, so " Off\r" becomes "off". The unsigned char
// casts matter: isspace and tolower are undefined for negative values, which bytes above 127 can
// be.
std::string folded(std::string_view text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string out(text.substr(b, e - b));
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<bool> parse_switch(std::string_view text) {
    const std::string v = folded(text);
    if (v == "on" || v == "yes" || v == "1" || v == "true") return true;
    if (v == "off" || v == "no" || v == "0" || v == "false") return false;
    return std::nullopt;
}

// File names are case-insensitive in this suite: "SCREEN", "screen" and "Screen" alike.
std::filesystem::path settings_file(const std::filesystem::path& dir) {
    const std::filesystem::path exact = dir / "SCREEN";
    std::error_code ec;
    // The exact spelling wins without a scan. Otherwise the first match in directory order is
    // taken, and that order is unspecified.
    if (std::filesystem::exists(exact, ec)) return exact;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (folded(it->path().filename().string()) == "screen") return it->path();
    }
    // No match, or the scan failed: this path may not exist, in which case opening it fails and
    // the defaults stay.
    return exact;
}

// A variable set to nothing counts as unset.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

std::optional<BlinkMode> parse_blink_mode(std::string_view text) {
    const std::string v = folded(text);
    if (v == "terminal") return BlinkMode::terminal;
    if (v == "program") return BlinkMode::program;
    if (v == "bright" || v == "background" || v == "bright-background") {
        return BlinkMode::bright_background;
    }
    return std::nullopt;
}

bool apply_screen_setting(std::string_view line, TerminalOptions& opts) {
    // The first '=' splits the line. Both sides are folded later, so "Mono = ON" works too.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string key = folded(line.substr(0, eq));
    const std::string_view value = line.substr(eq + 1);
    if (key == "blink") {
        if (auto mode = parse_blink_mode(value)) {
            opts.blink = *mode;
            return true;
        }
    } else if (key == "sound") {
        if (auto on = parse_switch(value)) {
            opts.sound = *on;
            return true;
        }
    } else if (key == "mono") {
        if (auto on = parse_switch(value)) {
            opts.mono = *on;
            return true;
        }
    } else if (key == "graphics") {
        const std::string v = folded(value);
        for (const char* kind : {"png", "kitty", "sixel", "iterm", "blocks"}) {
            if (v == kind) {
                // Stores the folded text, so " Sixel" is kept as "sixel".
                opts.graphics = v;
                return true;
            }
        }
    }
    return false;
}

TerminalOptions read_screen_settings(const std::filesystem::path& program_dir) {
    TerminalOptions opts;
    // A DOS-made file may end its lines with CR; std::getline keeps it and folding
    // trims it.
    std::ifstream in(settings_file(program_dir));
    // The result is ignored on purpose: a bad line is skipped, and a later line for the same key
    // wins.
    for (std::string line; in && std::getline(in, line);) apply_screen_setting(line, opts);

    if (const char* v = env("ZQ_BLINK")) {
        if (auto mode = parse_blink_mode(v)) opts.blink = *mode;
    }
    if (const char* v = env("ZQ_SOUND")) {
        if (auto on = parse_switch(v)) opts.sound = *on;
    }
    if (const char* v = env("ZQ_MONO")) {
        if (auto on = parse_switch(v)) opts.mono = *on;
    }
    return opts;
}

}  // namespace zq::platform
