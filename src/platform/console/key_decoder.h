// Terminal input bytes -> PC keys. Terminals send arrows, function keys and the like as
// escape sequences (xterm, the Linux console, rxvt and VT100 forms are understood); the
// programs expect what the PC keyboard buffer holds: one character, or character 0 and
// the scan code. Sequences that mean no PC key are swallowed whole.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"

namespace zq::platform {

class KeyDecoder {
  public:
    // How long the rest of an escape sequence may take to arrive before a lone Esc
    // counts as the Esc key.
    static constexpr int kEscTimeoutMs = 40;

    void feed(std::string_view bytes);
    std::optional<PcKey> next();
    bool has_key() const { return !keys_.empty(); }

    // Bytes wait for the rest of a sequence (a lone Esc, a sequence cut short, part of
    // a UTF-8 character).
    bool incomplete() const { return !buf_.empty() || discarding_ == Discard::string; }
    // The rest did not come: a lone Esc becomes the Esc key, anything else is dropped.
    void expire();

  private:
    void decode();
    // Each returns the number of bytes used, or 0 when more bytes are needed.
    size_t decode_escape();
    size_t decode_csi();
    size_t decode_ss3();
    size_t decode_utf8();
    void emit(PcKey key);
    void emit_byte(unsigned char b);

    std::string buf_;
    std::deque<PcKey> keys_;
    // Dropping the tail of an overlong sequence: which kind says which bytes belong to
    // it, so the byte that ends it is judged as if the sequence had come in one read.
    // A terminal's string reply (kitty's graphics answer, say) runs to ST or BEL; the
    // time-out ends it too, so a lone Esc + "_" typed cannot swallow the keys after it.
    enum class Discard { none, csi, ss3, string };

    bool after_cr_ = false;  // a LF right after a CR is the same Enter
    Discard discarding_ = Discard::none;
};

// Convenience for tests and tools: every key in `bytes`, with the time-out already
// passed at the end.
std::vector<PcKey> decode_keys(std::string_view bytes);

}  // namespace zq::platform
