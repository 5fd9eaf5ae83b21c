/*
 * Checks the terminal mode helpers on a made-up termios, so no real terminal is needed. The modes
 * go through the hand-over text and back, and through raw mode into sane mode. A table then checks
 * how the colour mode is chosen.
 */
#include "platform/console/tty.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/console/terminal.h"

namespace zq::platform {
namespace {

termios sample() {
    termios t;
    // Clears the fields not set below and any padding too, because the round trip is compared byte
    // by byte with memcmp.
    std::memset(&t, 0, sizeof t);
    t.c_iflag = ICRNL | IXON;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    t.c_cflag = CS8 | CREAD;
    t.c_cc[VINTR] = 3;
    t.c_cc[VERASE] = 0x7F;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

TEST(TtyModes, HandOverTextCarriesTheModesExactly) {
    const termios t = sample();
    const std::string text = tty::encode_termios(t);
    // Two hex digits for each byte: 0x7F is written as "7f".
    EXPECT_EQ(text.size(), 2 * sizeof(termios));
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
    auto back = tty::decode_termios(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::memcmp(&*back, &t, sizeof t), 0);
}

TEST(TtyModes, DamagedHandOverTextIsRefused) {
    const std::string good = tty::encode_termios(sample());
    // Empty, one digit short, one byte too long, then two of the right length that aren't hex.
    // Checking the length alone would let the last two through.
    for (const std::string& bad : {std::string(), good.substr(1), good + "00",
                                   "zz" + good.substr(2), std::string(good.size(), ' ')}) {
        EXPECT_FALSE(tty::decode_termios(bad).has_value()) << bad;
    }
}

TEST(TtyModes, RawModeTurnsOffWhatWouldEatKeys) {
    const termios raw = tty::raw_mode(sample());
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));  // Enter stays CR; Ctrl-S, Ctrl-Q are keys
    EXPECT_FALSE(raw.c_oflag & OPOST);
    // With ICANON off, a read waits for at least one byte.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    // Starts from the raw modes, where these flags are off, so sane_mode has to set them itself.
    const termios sane = tty::sane_mode(raw);
    EXPECT_TRUE((sane.c_lflag & ICANON) && (sane.c_lflag & ECHO) && (sane.c_lflag & ISIG));
    EXPECT_TRUE(sane.c_oflag & OPOST);
}

TEST(TtyModes, ColourModeFromTerminalType) {
    struct Case {
        const char* term;
        const char* no_color;
        bool force_mono;
        ColorMode want;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, false, ColorMode::ansi16},
        {"linux", nullptr, false, ColorMode::bold_bright},
        {"vt100", nullptr, false, ColorMode::mono},
        {"vt100-am", nullptr, false, ColorMode::mono},
        {"xterm", "1", false, ColorMode::mono},
        {"xterm", "", false, ColorMode::ansi16},  // an empty NO_COLOR does not count
        {"linux", nullptr, true, ColorMode::mono},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        EXPECT_EQ(color_mode_for(c.term, c.no_color, c.force_mono), c.want);
    }
}

}  // namespace
}  // namespace zq::platform
