// How the terminal shows the PC screen, chosen per installation: the optional text file
// SCREEN in the program directory ("blink=program", "sound=off", "mono=on",
// "graphics=sixel", one a line), then the environment (ZQ_BLINK, ZQ_SOUND, ZQ_MONO;
// ZQ_GRAPHICS where the picture is opened) for a single run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zq::platform {

enum class BlinkMode {
    terminal,           // the terminal's own blinking (SGR 5)
    program,            // blinked by us, about 1.9 times a second, like the PC
    bright_background,  // no blinking: the blink bit brightens the background
};

struct TerminalOptions {
    bool sound = true;
    BlinkMode blink = BlinkMode::program;
    bool mono = false;  // force the monochrome mapping (bold, reverse, underline)
    // How charts are shown: "png", "kitty", "sixel", "iterm" or "blocks"; empty: asked of
    // the terminal.
    std::string graphics;
    bool operator==(const TerminalOptions&) const = default;
};

// Missing or unreadable file: the defaults; unknown lines and values are ignored.
TerminalOptions read_screen_settings(const std::filesystem::path& program_dir);
// One "key=value" line applied to `opts`; false when the line means nothing.
bool apply_screen_setting(std::string_view line, TerminalOptions& opts);

std::optional<BlinkMode> parse_blink_mode(std::string_view text);

}  // namespace zq::platform
