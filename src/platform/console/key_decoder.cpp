#include "platform/console/key_decoder.h"

#include "platform/console/cp437.h"

namespace zq::platform {

namespace {

constexpr unsigned char kEscByte = 0x1B;
// Longer than any key sequence; a runaway one is dropped rather than kept for ever.
constexpr size_t kMaxSequence = 32;

// Modifier bits of the xterm parameter (parameter - 1).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

enum class Base { none, up, down, left, right, home, end, pgup, pgdn, ins, del, shift_tab, f };

struct Named {
    Base base = Base::none;
    int f = 0;  // function key number for Base::f
};

// PC scan code of a named key with modifiers; 0 when the key means nothing here.
int scan_code(Named k, int mods) {
    const bool ctrl = mods & kCtrl;
    switch (k.base) {
        case Base::none:
            return 0;
        case Base::up:
            return scan::kUp;
        case Base::down:
            return scan::kDown;
        case Base::left:
            return ctrl ? scan::kCtrlLeft : scan::kLeft;
        case Base::right:
            return ctrl ? scan::kCtrlRight : scan::kRight;
        case Base::home:
            return ctrl ? 119 : scan::kHome;
        case Base::end:
            return ctrl ? 117 : scan::kEnd;
        case Base::pgup:
            return ctrl ? 132 : scan::kPgUp;
        case Base::pgdn:
            return ctrl ? 118 : scan::kPgDn;
        case Base::ins:
            return scan::kIns;
        case Base::del:
            return scan::kDel;
        case Base::shift_tab:
            return scan::kShiftTab;
        case Base::f:
            if (k.f >= 1 && k.f <= 10) {
                // The PC numbers shifted, control and alt function keys in blocks of ten.
                int first = ctrl ? 94 : (mods & kAlt) ? 104 : (mods & kShift) ? 84 : scan::kF1;
                return first + k.f - 1;
            }
            if (k.f == 11 || k.f == 12) {
                int first = ctrl ? 137 : (mods & kAlt) ? 139 : (mods & kShift) ? 135 : 133;
                return first + k.f - 11;
            }
            return 0;
    }
    return 0;
}

// The key of a letter final byte (CSI or SS3 forms).
Named letter_key(char final) {
    switch (final) {
        case 'A':
            return {Base::up};
        case 'B':
            return {Base::down};
        case 'C':
            return {Base::right};
        case 'D':
            return {Base::left};
        case 'H':
            return {Base::home};
        case 'F':
            return {Base::end};
        case 'Z':
            return {Base::shift_tab};
        case 'P':
            return {Base::f, 1};
        case 'Q':
            return {Base::f, 2};
        case 'R':
            return {Base::f, 3};
        case 'S':
            return {Base::f, 4};
        default:
            return {};
    }
}

// The key of "CSI n ~".
Named tilde_key(int n) {
    switch (n) {
        case 1:
        case 7:
            return {Base::home};
        case 2:
            return {Base::ins};
        case 3:
            return {Base::del};
        case 4:
        case 8:
            return {Base::end};
        case 5:
            return {Base::pgup};
        case 6:
            return {Base::pgdn};
        default:
            break;
    }
    if (n >= 11 && n <= 15) return {Base::f, n - 10};
    if (n >= 17 && n <= 21) return {Base::f, n - 11};
    if (n == 23 || n == 24) return {Base::f, n - 12};
    return {};
}

bool is_digit(unsigned char b) {
    return b >= '0' && b <= '9';
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    buf_.append(bytes);
    decode();
}

std::optional<PcKey> KeyDecoder::next() {
    if (keys_.empty()) return std::nullopt;
    PcKey k = std::move(keys_.front());
    keys_.pop_front();
    return k;
}

void KeyDecoder::expire() {
    discarding_ = Discard::none;
    if (buf_.empty()) return;
    if (buf_.size() == 1 && static_cast<unsigned char>(buf_[0]) == kEscByte) {
        emit(PcKey::ch(keych::kEsc));
    }
    buf_.clear();
}

void KeyDecoder::emit(PcKey key) {
    after_cr_ = false;
    keys_.push_back(std::move(key));
}

void KeyDecoder::emit_byte(unsigned char b) {
    switch (b) {
        case 0x7F:
        case 0x08:
            emit(PcKey::ch(keych::kBackspace));
            return;
        case '\r':
            emit(PcKey::ch(keych::kEnter));
            after_cr_ = true;
            return;
        case '\n':
            if (after_cr_) {
                after_cr_ = false;
                return;
            }
            emit(PcKey::ch(keych::kEnter));
            return;
        case 0:
            // Ctrl-@ / Ctrl-Space: the PC hands it over as an extended key.
            emit(PcKey::ext(3));
            return;
        default:
            emit(PcKey::ch(b));
            return;
    }
}

namespace {

// ESC _ (APC), ESC P (DCS) and ESC ] (OSC) begin a string, not a key.
bool is_string_lead(char c) {
    return c == '_' || c == 'P' || c == ']';
}

}  // namespace

void KeyDecoder::decode() {
    while (!buf_.empty()) {
        const auto b = static_cast<unsigned char>(buf_[0]);
        size_t used = 0;
        if (discarding_ == Discard::string) {
            // The string's end: BEL, or ESC \ (ST); another Esc begins something new.
            if (b == kEscByte) {
                if (buf_.size() < 2) return;
                if (buf_[1] == '\\') {
                    discarding_ = Discard::none;
                    buf_.erase(0, 2);
                    continue;
                }
                discarding_ = Discard::none;
            } else {
                if (b == 0x07) discarding_ = Discard::none;
                buf_.erase(0, 1);
                continue;
            }
        }
        // The rest of an overlong sequence, up to its final byte. CSI runs on through
        // parameter and intermediate bytes, SS3 only through digits; a byte that fits
        // neither breaks the sequence and is decoded afresh below.
        const bool in_tail = (discarding_ == Discard::csi && b >= 0x20 && b <= 0x3F) ||
                             (discarding_ == Discard::ss3 && is_digit(b));
        const bool is_final =
            (discarding_ == Discard::csi || discarding_ == Discard::ss3) && b >= 0x40 && b <= 0x7E;
        if (in_tail || is_final) {
            if (is_final) discarding_ = Discard::none;
            used = 1;
        } else {
            discarding_ = Discard::none;
            if (b == kEscByte) {
                used = decode_escape();
            } else if (b < 0x80) {
                emit_byte(b);
                used = 1;
            } else {
                used = decode_utf8();
            }
        }
        if (used == 0) {
            if (buf_.size() > kMaxSequence) {
                // Only an escape sequence waits this long (a UTF-8 character is at most
                // four bytes); its second byte says which kind it is.
                discarding_ = buf_[1] == 'O' ? Discard::ss3 : Discard::csi;
                buf_.clear();
            }
            return;
        }
        buf_.erase(0, used);
    }
}

size_t KeyDecoder::decode_escape() {
    if (buf_.size() < 2) return 0;
    const char second = buf_[1];
    if (second == '[') return decode_csi();
    if (second == 'O') return decode_ss3();
    if (is_string_lead(second)) {
        // APC, DCS or OSC: a reply of the terminal, never a key. Its bytes are dropped
        // as they come, up to BEL or ST, so the reads' cuts cannot matter.
        discarding_ = Discard::string;
        return 2;
    }
    // Esc followed by anything else (another Esc, or a letter a Meta key prefixed):
    // the Esc stands alone and the next byte is a key of its own.
    emit(PcKey::ch(keych::kEsc));
    return 1;
}

size_t KeyDecoder::decode_csi() {
    // The Linux console sends F1-F5 as ESC [ [ A .. E. Its last byte is any printable
    // one; anything else (an Esc above all) breaks it and is decoded afresh.
    if (buf_.size() >= 3 && buf_[2] == '[') {
        if (buf_.size() < 4) return 0;
        const auto c = static_cast<unsigned char>(buf_[3]);
        if (c < 0x20 || c > 0x7E) return 3;
        if (c >= 'A' && c <= 'E') emit(PcKey::ext(static_cast<uint8_t>(scan::kF1 + (c - 'A'))));
        return 4;
    }
    size_t i = 2;
    bool private_marker = false;
    bool intermediate = false;
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    bool have_digit = false;
    for (; i < buf_.size(); ++i) {
        const auto b = static_cast<unsigned char>(buf_[i]);
        if (is_digit(b)) {
            if (count < 4 && params[count] < 10000) params[count] = params[count] * 10 + (b - '0');
            have_digit = true;
        } else if (b == ';' || b == ':') {
            ++count;
            have_digit = false;
        } else if (b >= 0x3C && b <= 0x3F) {
            private_marker = true;  // replies and mouse reports, not keys
        } else if (b >= 0x20 && b <= 0x2F) {
            intermediate = true;
        } else if (b >= 0x40 && b <= 0x7E) {
            break;
        } else {
            // Not part of any sequence: drop what came before it and decode it afresh.
            return i;
        }
    }
    if (i == buf_.size()) return 0;
    const char final = buf_[i];
    const size_t used = i + 1;
    // Overlong sequences mean nothing, however they arrive (see decode()).
    if (private_marker || intermediate || used > kMaxSequence) return used;
    const int nparams = count + (have_digit || count > 0 ? 1 : 0);
    const int first = nparams >= 1 ? params[0] : 0;
    const int mod_param = nparams >= 2 ? params[1] : 1;
    int mods = mod_param > 1 ? mod_param - 1 : 0;

    Named key;
    switch (final) {
        case '~':
            key = tilde_key(first);
            break;
        case '$':  // rxvt: shifted editing keys
            key = tilde_key(first);
            mods |= kShift;
            break;
        case '^':  // rxvt: control editing keys
            key = tilde_key(first);
            mods |= kCtrl;
            break;
        case 'a':
        case 'b':
        case 'c':
        case 'd':  // rxvt: shifted arrows
            key = letter_key(static_cast<char>(final - 'a' + 'A'));
            break;
        default:
            key = letter_key(final);
            // "CSI 5 D": the modifier written as the only parameter (older xterms).
            if (nparams == 1 && first > 1) mods = first - 1;
            break;
    }
    if (int code = scan_code(key, mods)) emit(PcKey::ext(static_cast<uint8_t>(code)));
    return used;
}

size_t KeyDecoder::decode_ss3() {
    size_t i = 2;
    int mod_param = 0;
    for (; i < buf_.size() && is_digit(static_cast<unsigned char>(buf_[i])); ++i) {
        if (mod_param < 100) mod_param = mod_param * 10 + (buf_[i] - '0');
    }
    if (i == buf_.size()) return 0;
    const auto final = static_cast<unsigned char>(buf_[i]);
    if (final < 0x40 || final > 0x7E) return i;
    if (i + 1 > kMaxSequence) return i + 1;
    const int mods = mod_param > 1 ? mod_param - 1 : 0;
    switch (final) {
        case 'M':
            emit(PcKey::ch(keych::kEnter));
            return i + 1;  // keypad Enter
        case 'c':
            emit(PcKey::ext(scan::kCtrlRight));
            return i + 1;  // rxvt
        case 'd':
            emit(PcKey::ext(scan::kCtrlLeft));
            return i + 1;
        default:
            break;
    }
    // Keypad in application mode: the digits and operators themselves.
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') {
        emit(PcKey::ch(static_cast<uint8_t>(kKeypad[final - 'j'])));
        return i + 1;
    }
    if (int code = scan_code(letter_key(static_cast<char>(final)), mods)) {
        emit(PcKey::ext(static_cast<uint8_t>(code)));
    }
    return i + 1;
}

size_t KeyDecoder::decode_utf8() {
    const auto lead = static_cast<unsigned char>(buf_[0]);
    size_t len = 0;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        cp = lead & 0x07;
    } else {
        return 1;  // not a lead byte: dropped
    }
    for (size_t k = 1; k < len; ++k) {
        if (k >= buf_.size()) return 0;
        const auto c = static_cast<unsigned char>(buf_[k]);
        if ((c & 0xC0) != 0x80) return k;  // broken character: drop what came so far
        cp = (cp << 6) | (c & 0x3F);
    }
    // Only characters of the upper half: the PC glyphs of the control range are not keys.
    if (auto b = unicode_to_cp437(cp); b && *b >= 0x80) emit(PcKey::ch(*b));
    return len;
}

std::vector<PcKey> decode_keys(std::string_view bytes) {
    KeyDecoder d;
    d.feed(bytes);
    d.expire();
    std::vector<PcKey> out;
    while (auto k = d.next()) out.push_back(std::move(*k));
    return out;
}

}  // namespace zq::platform
