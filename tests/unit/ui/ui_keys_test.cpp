/*
 * Checks the single-key waits: which of them drop typed-ahead keys, sound a tone, echo or fold
 * letters, and how an extended key is told from a letter with the same code. Keys queued with
 * ahead() are there before the wait begins and can be flushed; those queued with key(), text() or
 * ext() arrive during a wait and survive a flush. The clock tests also follow the date and time on
 * the screen and the time-outs passed to the key source, and the last test covers the yes/no
 * prompts.
 */
#include <optional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace zq::ui {
namespace {

using platform::PcKey;
using testing::UiTest;

// Lets a table row name the wait to call; run_wait turns the name into the call.
enum class Wait { kEcho, kTone, kPlain, kClock, kRaw, kNext };

KeyResult run_wait(Ui& ui, Wait w) {
    switch (w) {
        case Wait::kEcho:
            return ui.key_echo();
        case Wait::kTone:
            return ui.key_tone();
        case Wait::kPlain:
            return ui.key_wait();
        case Wait::kClock:
            return ui.key_clock();
        case Wait::kRaw:
            return ui.key_raw();
        case Wait::kNext:
            return ui.key_next();
    }
    return {};
}

class KeyWait : public UiTest {};

TEST_F(KeyWait, ResultsOfTheFourVariants) {
    struct Case {
        const char* name;
        Wait wait;
        std::optional<PcKey> ahead;  // typed before the wait starts
        PcKey key;
        std::string text;
        int code, length, raw_code;
        double value;
        int tones;
        std::string echo;  // what appears at the cursor
    };
    const PcKey x = PcKey::ch('x');
    // Where x is typed ahead, the result shows whether the wait flushes: key_echo and key_next
    // return the x, the others the later key. code is taken after folding and raw_code before it,
    // so "y" gives 89 and 121. An extended key has a text of two characters, a NUL and its scan
    // code; the strings need an explicit length because the NUL would otherwise end them. key_echo
    // reports 0 as the code of such a key.
    const std::vector<Case> cases = {
        {"after a tone: flush eats typed-ahead, y folds", Wait::kTone, x, PcKey::ch('y'), "Y", 89,
         1, 121, 0, 1, ""},
        {"after a tone: { folds to [", Wait::kTone, {}, PcKey::ch('{'), "[", 91, 1, 123, 0, 1, ""},
        {"plain: no tone", Wait::kPlain, x, PcKey::ch('7'), "7", 55, 1, 55, 7, 0, ""},
        {"PgDn: code 81, length 2",
         Wait::kTone,
         {},
         PcKey::ext(81),
         std::string("\0Q", 2),
         81,
         2,
         81,
         0,
         1,
         ""},
        {"Q: code 81, length 1", Wait::kTone, {}, PcKey::ch('Q'), "Q", 81, 1, 81, 0, 1, ""},
        {"Ctrl-Right stays an extended key",
         Wait::kTone,
         {},
         PcKey::ext(116),
         std::string("\0t", 2),
         116,
         2,
         116,
         0,
         1,
         ""},
        {"Enter", Wait::kTone, {}, PcKey::ch(13), "\r", 13, 1, 13, 0, 1, ""},
        {"echo: no flush, printed before folding", Wait::kEcho, x, PcKey::ch('q'), "X", 88, 1, 120,
         0, 0, "x"},
        {"echo: extended key has code 0",
         Wait::kEcho,
         {},
         PcKey::ext(75),
         std::string("\0K", 2),
         0,
         2,
         0,
         0,
         0,
         ""},
        {"echo: Esc is not printed", Wait::kEcho, {}, PcKey::ch(27), "\x1b", 27, 1, 27, 0, 0, ""},
        {"raw: no fold", Wait::kRaw, x, PcKey::ch('q'), "q", 113, 1, 113, 0, 0, ""},
        {"clock: flush and fold", Wait::kClock, x, PcKey::ch('a'), "A", 65, 1, 97, 0, 0, ""},
        {"next: no flush", Wait::kNext, x, PcKey::ch('q'), "X", 88, 1, 120, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::UiRig rig;
        if (c.ahead) rig.keys.ahead(*c.ahead);
        rig.keys.key(c.key);
        rig.ui.locate(23, 30);
        KeyResult r = run_wait(rig.ui, c.wait);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.length, c.length);
        EXPECT_EQ(r.raw_code, c.raw_code);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(rig.console.tones(), c.tones);
        // The echo starts at column 30, behind 29 blanks, and shows the key as typed, although the
        // result is folded.
        EXPECT_EQ(rig.row(23), c.echo.empty() ? "" : std::string(29, ' ') + c.echo);
        EXPECT_EQ(rig.ui.last_key().text, c.text);
    }
}

TEST_F(KeyWait, ExtendedKeysAreToldApartFromLetters) {
    // Both pairs share a code, 81 for PgDn and "Q", 80 for the extended key and "P", so a
    // comparison of codes alone would mix them up.
    keys.ext(81).text("Q").ext(80).text("P");
    KeyResult pgdn = ui.key_tone();
    KeyResult q = ui.key_tone();
    EXPECT_TRUE(pgdn.is_ext(81));
    EXPECT_FALSE(pgdn.is('Q'));
    EXPECT_TRUE(q.is('Q'));
    EXPECT_FALSE(q.is_ext(81));
    EXPECT_TRUE(ui.key_echo().is_ext(80));  // also where the code reads 0
    EXPECT_FALSE(ui.key_echo().is_ext(80));
}

TEST_F(KeyWait, ClockRunsWhileIdle) {
    clock.tick_on_wait(true);
    // The typed-ahead x has to be flushed; otherwise the wait would end on it before the clock
    // could move.
    keys.ahead(PcKey::ch('x')).idle(3).text("p");
    KeyResult r = ui.key_clock();
    EXPECT_TRUE(r.is('P'));
    EXPECT_EQ(text(4, 4, 16), "Date: 03-14-1992");
    EXPECT_EQ(text(4, 62, 14), "Time: 09:30:08");  // three idle ticks after 09:30:05
}

TEST_F(KeyWait, ClockShowsAtOnceWhenAKeyIsThere) {
    // The key comes with the first wait, so date and time must be drawn before that wait, not
    // after it.
    keys.text("a");
    ui.key_clock();
    EXPECT_EQ(text(4, 4, 16), "Date: 03-14-1992");
    EXPECT_EQ(text(4, 62, 14), "Time: 09:30:05");
}

// A key source that notes every time-out it is asked to wait, to see that the clock
// loop sleeps in the keyboard wait instead of polling.
class NotingKeys : public platform::KeySource {
  public:
    std::vector<int> timeouts;
    int idle_reads = 3;
    std::optional<PcKey> read(int timeout_ms) override {
        timeouts.push_back(timeout_ms);
        // The flush only looks, with a time-out of 0. Answering it before the countdown keeps all
        // three idle reads for real waits.
        if (timeout_ms == 0) return std::nullopt;
        if (idle_reads-- > 0) return std::nullopt;
        return PcKey::ch('k');
    }
};

// A fixed 250 ms makes it plain in the noted time-outs that they come from the clock.
class QuarterClock : public platform::FixedClock {
  public:
    using FixedClock::FixedClock;
    int ms_to_next_second() const override { return 250; }
};

TEST(KeyWaitClock, WaitsForTheNextSecondNotInALoop) {
    NotingKeys keys;
    QuarterClock clock{testing::kTestNow};
    platform::Console console{keys, nullptr};
    Ui ui{console, clock};
    ui.key_clock();
    // The flush looks once; then every wait lasts to the next second.
    EXPECT_EQ(keys.timeouts, (std::vector<int>{0, 250, 250, 250, 250}));
}

TEST_F(KeyWait, KeyWithinTimesOut) {
    // idle() lets one wait run out without a key, so the first call is empty and only the second
    // gets the "b", folded to "B".
    keys.idle().text("b");
    EXPECT_FALSE(ui.key_within(1500).has_value());
    auto k = ui.key_within(1500);
    ASSERT_TRUE(k.has_value());
    EXPECT_TRUE(k->is('B'));
}

TEST_F(KeyWait, YesNoTakesOnlyY) {
    struct Case {
        std::optional<PcKey> ahead;
        PcKey key;
        bool yes;
    };
    const std::vector<Case> cases = {
        {{}, PcKey::ch('y'), true},
        {{}, PcKey::ch('Y'), true},
        {{}, PcKey::ch('n'), false},
        {{}, PcKey::ch(13), false},
        {{}, PcKey::ext(89), false},              // an extended key with the scan code of "Y"
        {PcKey::ch('y'), PcKey::ch('n'), false},  // a typed-ahead "y" is thrown away
    };
    for (const Case& c : cases) {
        testing::UiRig rig;
        if (c.ahead) rig.keys.ahead(*c.ahead);
        // Queued twice because each round asks two questions, yes_no and then yes_no_at. Each
        // takes one key and sounds one tone.
        rig.keys.key(c.key);
        rig.keys.key(c.key);
        EXPECT_EQ(rig.ui.yes_no("OK? (Y/N):  "), c.yes) << c.key.text;
        EXPECT_EQ(rig.text(25, 34, 12), "OK? (Y/N):  ");
        EXPECT_EQ(rig.ui.yes_no_at("MORE? (Y/N): ", 18, 30), c.yes);
        EXPECT_EQ(rig.text(18, 30, 13), "MORE? (Y/N): ");
        // The cursor waits just behind the prompt: 30 + 13 = 43.
        EXPECT_EQ(rig.mem().cursor_col, 43);
        EXPECT_EQ(rig.console.tones(), 2);
    }
}

}  // namespace
}  // namespace zq::ui
