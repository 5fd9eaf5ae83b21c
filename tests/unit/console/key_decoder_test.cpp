/*
 * Feeds terminal input to the key decoder and compares the PC keys that come out. The same rule
 * runs through the tests: how the bytes are split into reads must not change the keys. A
 * KeyDecoder is driven in a fixed pattern, where feed adds bytes, next hands out finished keys
 * until there are none, and expire plays the time-out that settles whatever is still waiting.
 * decode_keys gives the result for a whole input at once and serves as the reference for the
 * random test.
 */
#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zq::platform {
namespace {

// An extended key from its scan code; C below makes a character key from its byte. Both take int
// so that the table can hold plain numbers and letters without casts.
PcKey E(int scan_code) {
    return PcKey::ext(static_cast<uint8_t>(scan_code));
}
PcKey C(int ch) {
    return PcKey::ch(static_cast<uint8_t>(ch));
}

// Keys are compared as text so that a failure prints both lists. The prefix keeps the two kinds
// apart: Left is "ext 75; " while the letter K is "ch 75; ".
std::string show(const std::vector<PcKey>& keys) {
    std::string s;
    for (const auto& k : keys) {
        s += k.extended() ? "ext " + std::to_string(k.code()) : "ch " + std::to_string(k.code());
        s += "; ";
    }
    return s;
}

struct Case {
    const char* what;
    // A std::string because the input may hold a zero byte, as Ctrl-@ does, which would end a
    // plain C string.
    std::string bytes;
    std::vector<PcKey> keys;
};

const std::vector<Case>& cases() {
    // A modifier counts differently by key. Esc [1;5D is Ctrl-Left and gives 115, while Esc [1;2D
    // is Shift-Left and gives the plain arrow, 75. For F1 the same modifier 2 does matter: Esc
    // [1;2P gives 84 and not 59.
    static const std::vector<Case> table = {
        {"letters and digits", "aZ9", {C('a'), C('Z'), C('9')}},
        {"Enter as CR", "\r", {C(13)}},
        {"Enter as LF", "\n", {C(13)}},
        {"CR LF is one Enter", "\r\n", {C(13)}},
        {"two Enters", "\r\r", {C(13), C(13)}},
        {"LF LF is two", "\n\n", {C(13), C(13)}},
        {"Backspace as DEL", "\x7f", {C(8)}},
        {"Backspace as BS", "\x08", {C(8)}},
        {"Tab", "\t", {C(9)}},
        {"Ctrl-B, Ctrl-L, Ctrl-P", "\x02\x0c\x10", {C(2), C(12), C(16)}},
        {"Ctrl-C is a key in raw mode", "\x03", {C(3)}},
        {"Ctrl-@", std::string(1, '\0'), {E(3)}},
        {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {E(72), E(80), E(77), E(75)}},
        {"arrows SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", {E(72), E(80), E(77), E(75)}},
        {"Home End CSI", "\x1b[H\x1b[F", {E(71), E(79)}},
        {"Home End SS3", "\x1bOH\x1bOF", {E(71), E(79)}},
        {"tilde Home End", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {E(71), E(79), E(71), E(79)}},
        {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {E(82), E(83), E(73), E(81)}},
        {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {E(59), E(60), E(61), E(62)}},
        {"F1-F5 tilde",
         "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
         {E(59), E(60), E(61), E(62), E(63)}},
        {"F6-F10 tilde",
         "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {E(64), E(65), E(66), E(67), E(68)}},
        {"F1-F5 Linux console", "\x1b[[A\x1b[[E", {E(59), E(63)}},
        {"F11 F12", "\x1b[23~\x1b[24~", {E(133), E(134)}},
        {"shifted and control F keys", "\x1b[1;2P\x1b[21;5~\x1b[15;3~", {E(84), E(103), E(108)}},
        {"Shift-Tab", "\x1b[Z", {E(15)}},
        {"Ctrl-Left/Right xterm", "\x1b[1;5D\x1b[1;5C", {E(115), E(116)}},
        {"Ctrl-Left/Right old xterm", "\x1b[5D\x1b[5C", {E(115), E(116)}},
        {"Ctrl-Left/Right rxvt", "\x1bOd\x1bOc", {E(115), E(116)}},
        {"Ctrl-Left SS3 modifier", "\x1bO5D", {E(115)}},
        {"shifted arrows are arrows", "\x1b[1;2A\x1b[1;2D\x1b[a", {E(72), E(75), E(72)}},
        {"Ctrl-Home End PgUp PgDn",
         "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
         {E(119), E(117), E(132), E(118)}},
        {"keypad Enter and digits", "\x1bOM\x1bOq\x1bOk", {C(13), C('1'), C('+')}},
        {"UTF-8 to code page 437", "é£½░", {C(0x82), C(0x9C), C(0xAB), C(0xB0)}},
        {"UTF-8 outside the code page dropped", "€x中😀y", {C('x'), C('y')}},
        {"PC symbols typed are not control keys", "☺►", {}},
        {"broken UTF-8 dropped", "\xc3(\x80\xff", {C('(')}},
        {"unknown CSI swallowed", "\x1b[99~\x1b[1;2;3;4;5X\x1b[E", {}},
        {"replies and mouse reports swallowed", "\x1b[?1;2c\x1b[<0;10;5M\x1b[>1;2c", {}},
        {"terminal string replies swallowed",
         "\x1b_Gi=31;OK\x1b\\x\x1bP1$r0m\x1b\\\x1b]11;rgb:0/0/0\x07y",
         {C('x'), C('y')}},
        {"string reply broken by Esc", "\x1b_Gi=31\x1b[A", {E(72)}},
        {"overlong string reply swallowed", "\x1b_G" + std::string(40, 'a') + "\x1b\\z", {C('z')}},
        {"bracketed paste marks swallowed", "\x1b[200~ab\x1b[201~", {C('a'), C('b')}},
        {"unknown SS3 swallowed", "\x1bOz\x1bO~", {}},
        {"intermediate bytes swallowed", "\x1b[ q", {}},
        {"sequence broken by a control byte", "\x1b[1\r", {C(13)}},
        {"sequence broken by Esc", "\x1b[1\x1b[A", {E(72)}},
        {"Esc then a letter", "\x1bq", {C(27), C('q')}},
        {"Esc Esc then an arrow", "\x1b\x1b[A", {C(27), E(72)}},
        {"keys around a sequence", "x\x1b[Ay", {C('x'), E(72), C('y')}},
        {"overlong sequence means nothing", "\x1b[" + std::string(40, '1') + "Az", {C('z')}},
        {"Linux console key broken by Esc", "\x1b[[\x1b[A", {E(72)}},
        {"Linux console key broken by a control byte", "\x1b[[\r", {C(13)}},
        // Past the length limit the tail is dropped as it arrives; the byte that breaks
        // it must still count as in a single read.
        {"overlong sequence broken by a high byte",
         "\x1b[" + std::string(31, '1') + "\x80x",
         {C('x')}},
        {"overlong SS3 sequence broken by a non-digit",
         "\x1bO" + std::string(31, '1') + ":x",
         {C(':'), C('x')}},
    };
    return table;
}

TEST(KeyDecoder, DecodesTerminalInputWholeOrByteByByte) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        // First the whole input in one call, then the same bytes through a decoder of its own, so
        // that a failure shows which of the two ways went wrong.
        EXPECT_EQ(show(decode_keys(c.bytes)), show(c.keys));

        // Bytes may come one read at a time: the result must be the same.
        KeyDecoder d;
        std::vector<PcKey> got;
        for (char b : c.bytes) {
            d.feed(std::string_view(&b, 1));
            while (auto k = d.next()) got.push_back(*k);
        }
        // The input is over, so anything still held back has to be settled before the lists are
        // compared.
        d.expire();
        while (auto k = d.next()) got.push_back(*k);
        EXPECT_EQ(show(got), show(c.keys));
    }
}

TEST(KeyDecoder, UnendedStringReplyEndsAtTheTimeOut) {
    // Esc and "_" typed together must not swallow every key after them.
    KeyDecoder d;
    // The string has neither of the endings used in the table, Esc backslash or byte 7, so nothing
    // but the time-out can end it. After expire the next letter must count as a key again.
    d.feed("\x1b_Gi=31;" + std::string(40, 'a'));
    EXPECT_FALSE(d.has_key());
    EXPECT_TRUE(d.incomplete());
    d.expire();
    d.feed("x");
    EXPECT_EQ(d.next(), C('x'));
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeOut) {
    KeyDecoder d;
    // One Esc byte may be the Esc key or the start of an arrow key. The decoder can't tell until
    // more bytes come or the time runs out, so the key 27 appears only after expire.
    d.feed("\x1b");
    EXPECT_FALSE(d.has_key());
    EXPECT_TRUE(d.incomplete());
    d.expire();
    EXPECT_EQ(d.next(), C(27));
    EXPECT_FALSE(d.incomplete());
}

TEST(KeyDecoder, SequenceCutShortIsDroppedNotLeaked) {
    // These stop after the opening bytes, inside the parameters, or two bytes into a three-byte
    // UTF-8 character. Unlike a lone Esc, a started sequence gives no key at the time-out, not
    // even 27 for its first byte.
    for (std::string partial : {"\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2\x94"}) {
        SCOPED_TRACE(partial);
        KeyDecoder d;
        d.feed(partial);
        EXPECT_TRUE(d.incomplete());
        d.expire();
        EXPECT_FALSE(d.next().has_value());
        d.feed("k");  // the decoder is usable afterwards
        EXPECT_EQ(d.next(), C('k'));
    }
}

TEST(KeyDecoder, RunawaySequenceIsDroppedWhole) {
    KeyDecoder d;
    // 5000 digits with no final byte leave the sequence open, however long it is. The "~" of the
    // next feed ends it, so ";5~" must not come out as three typed characters.
    d.feed("\x1b[" + std::string(5000, '1'));
    EXPECT_FALSE(d.has_key());
    d.feed(";5~z");
    EXPECT_EQ(d.next(), C('z'));
    EXPECT_FALSE(d.next().has_value());
}

TEST(KeyDecoder, RandomInputGivesTheSameKeysInAnyChunks) {
    // Bytes a terminal could send, heavy on the ones that start or end sequences.
    const std::string alphabet =
        "\x1b\x1b\x1b[[O;;0123456789~ABCDHFPZMabcd?<\r\n\x7f\x00\xc3\xa9\xe2\x94\x80\xff";
    // A fixed seed makes each run use the same inputs, so the round number in a failure message is
    // enough to find the case again.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const int len = 1 + static_cast<int>(rng() % 80);
        for (int i = 0; i < len; ++i) bytes.push_back(alphabet[rng() % alphabet.size()]);
        const std::vector<PcKey> whole = decode_keys(bytes);
        for (const auto& k : whole) {
            EXPECT_TRUE(k.text.size() == 1 || k.extended()) << "a key of no PC form";
        }
        KeyDecoder d;
        std::vector<PcKey> chunked;
        for (size_t at = 0; at < bytes.size();) {
            // Pieces of 1 to 7 bytes, cut to what is left: with 3 bytes left and a draw of 6, n is
            // 3. The least piece is one byte, so the loop moves on each time.
            const size_t n = std::min(bytes.size() - at, size_t{1} + rng() % 7);
            d.feed(std::string_view(bytes).substr(at, n));
            at += n;
            while (auto k = d.next()) chunked.push_back(*k);
        }
        // An input can end in the middle of a sequence, for example on a lone Esc. decode_keys has
        // settled that already, so without this call the chunked list could come out one key
        // short.
        d.expire();
        while (auto k = d.next()) chunked.push_back(*k);
        // ASSERT stops at the first round that differs instead of reporting up to 300 of them.
        ASSERT_EQ(show(chunked), show(whole)) << "round " << round;
    }
}

TEST(KeyDecoder, EnterSplitAcrossReadsStaysOne) {
    KeyDecoder d;
    // CR gives its Enter at once instead of waiting for a possible LF. The decoder therefore has
    // to remember the CR across reads, so that the first LF is taken as its second half.
    d.feed("\r");
    EXPECT_EQ(d.next(), C(13));
    d.feed("\n\n");
    EXPECT_EQ(d.next(), C(13));  // the second LF
    EXPECT_FALSE(d.next().has_value());
}

}  // namespace
}  // namespace zq::platform
