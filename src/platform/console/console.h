// The console as the programs see it: text memory, the keyboard buffer and the speaker.
// A Display presents the text memory (the terminal, or nothing in tests).
#pragma once

#include <deque>
#include <optional>

#include "platform/console/keys.h"
#include "platform/console/text_memory.h"

namespace zq::platform {

class Display {
  public:
    virtual ~Display() = default;
    // Shows the text memory; a terminal sends only the cells that changed.
    virtual void present(const TextMemory& mem) = 0;
    virtual void bell() = 0;
};

class Console {
  public:
    Console(KeySource& keys, Display* display) : keys_(keys), display_(display) {}

    TextMemory& mem() { return mem_; }
    const TextMemory& mem() const { return mem_; }

    // Presents the screen, then waits up to timeout_ms for a key (-1: for ever).
    std::optional<PcKey> read_key(int timeout_ms);
    // A key is waiting in the buffer (does not take it).
    bool key_waiting();
    // Empties the keyboard buffer.
    void flush_keys();
    void present();

    // Short tone (256 Hz, one tick) and the error beep; both the terminal bell unless
    // sound is switched off in the installation.
    void tone();
    void beep();
    void set_sound(bool on) { sound_ = on; }
    int tones() const { return tones_; }
    int beeps() const { return beeps_; }

  private:
    KeySource& keys_;
    Display* display_;
    TextMemory mem_;
    std::deque<PcKey> pending_;
    bool sound_ = true;
    int tones_ = 0;
    int beeps_ = 0;
};

// Keys from a list, for tests. A scripted key arrives while the program waits for one;
// a key marked "ahead" is already in the buffer (a look or a flush sees it). When the
// script runs out while a program waits, ScriptEnded is thrown so the test can end the
// screen under test.
class ScriptedKeys : public KeySource {
  public:
    struct ScriptEnded {};

    ScriptedKeys& key(PcKey k);
    ScriptedKeys& text(std::string_view chars);  // one key per character
    ScriptedKeys& ext(uint8_t scan_code) { return key(PcKey::ext(scan_code)); }
    ScriptedKeys& ahead(PcKey k);  // typed ahead: waiting before the program looks
    // The next n waits with a time-out find no key (lets clock loops tick).
    ScriptedKeys& idle(int n = 1);

    std::optional<PcKey> read(int timeout_ms) override;
    bool empty() const { return script_.empty(); }

  private:
    struct Step {
        std::optional<PcKey> key;  // empty: an idle step
        bool ahead = false;
    };
    std::deque<Step> script_;
};

}  // namespace zq::platform
