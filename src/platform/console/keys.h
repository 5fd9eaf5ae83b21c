// The PC key model: a key is one character, or character 0 followed by the scan code
// for an extended key, exactly as the keyboard buffer hands it to a program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zq::platform {

namespace scan {
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
constexpr uint8_t kF10 = 68;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kIns = 82;
constexpr uint8_t kDel = 83;
constexpr uint8_t kCtrlLeft = 115;
constexpr uint8_t kCtrlRight = 116;
}  // namespace scan

namespace keych {
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
}  // namespace keych

struct PcKey {
    std::string text;  // one character, or "\0" + scan code

    static PcKey ch(uint8_t c) { return PcKey{std::string(1, static_cast<char>(c))}; }
    static PcKey ext(uint8_t scan_code) {
        return PcKey{std::string{'\0', static_cast<char>(scan_code)}};
    }
    bool extended() const { return text.size() == 2 && text[0] == '\0'; }
    // Code of the last character: the scan code of an extended key.
    uint8_t code() const { return text.empty() ? 0 : static_cast<uint8_t>(text.back()); }
    bool operator==(const PcKey&) const = default;
};

// Where keys come from: the terminal, or a script in tests.
class KeySource {
  public:
    virtual ~KeySource() = default;
    // Waits up to timeout_ms (-1: for ever, 0: just look) for the next key.
    virtual std::optional<PcKey> read(int timeout_ms) = 0;
};

}  // namespace zq::platform
