// A screen under test: scripted keys, a clock that stands still (or ticks when asked), a
// console that presents nothing, and the toolkit over them. Tests read the text memory
// back. Link `zq_ui_testing` and include "ui_fixture.h".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/console/console.h"
#include "platform/dos/clock.h"
#include "shared/ui/ui.h"

namespace zq::testing {

// Stands still, or with tick_on_wait moves on one second each time a wait asks how long
// the current second lasts, so a clock loop sees a new time after every idle key step.
class TestClock : public platform::FixedClock {
  public:
    using FixedClock::FixedClock;
    void tick_on_wait(bool on) { ticking_ = on; }
    int ms_to_next_second() const override {
        // The object itself is never const here; the wait only holds a const reference.
        if (ticking_) const_cast<TestClock*>(this)->advance_seconds(1);
        return 1000;
    }

  private:
    bool ticking_ = false;
};

inline const platform::DateTime kTestNow{1992, 3, 14, 9, 30, 5};

struct UiRig {
    platform::ScriptedKeys keys;
    TestClock clock{kTestNow};
    platform::Console console{keys, nullptr};
    ui::Ui ui{console, clock};

    const platform::TextMemory& mem() const { return console.mem(); }
    std::string text(int row, int col, int len) const { return mem().text(row, col, len); }
    // The row's text without trailing blanks.
    std::string row(int r) const {
        std::string s = mem().row_text(r);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    uint8_t attr(int row, int col) const { return mem().at(row, col).attr; }
    uint8_t ch(int row, int col) const { return mem().at(row, col).ch; }
    // The whole screen, one line per row, for failure messages.
    std::string screen() const {
        std::string s;
        for (int r = 1; r <= platform::kRows; ++r) s += row(r) + "\n";
        return s;
    }
    // Runs a screen until it returns or the key script runs out; true when it returned.
    template <class F>
    bool run(F&& screen_under_test) {
        try {
            std::forward<F>(screen_under_test)();
            return true;
        } catch (const platform::ScriptedKeys::ScriptEnded&) {
            return false;
        }
    }
};

// gtest fixture: `class MyScreenTest : public zq::testing::UiTest {};`
class UiTest : public ::testing::Test, public UiRig {};

}  // namespace zq::testing
