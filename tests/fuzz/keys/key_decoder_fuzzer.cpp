// Terminal input from anywhere. The first bytes of the input choose a key sequence and
// how the rest is cut into reads; the rest is what the terminal sent. The keys must not
// depend on where the reads were cut, every key has a PC form, and whatever half-sent
// sequence the input leaves pending, a key sequence that follows still decodes as its
// key alone: nothing of the pending part comes out as characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/console/key_decoder.h"

namespace {

using zq::platform::KeyDecoder;
using zq::platform::PcKey;
namespace scan = zq::platform::scan;
namespace keych = zq::platform::keych;

struct Sequence {
    std::string_view bytes;
    PcKey key;
};

// One of each form the decoder knows: CSI letter, CSI tilde, CSI with modifier, SS3,
// the Linux console's function keys, keypad Enter.
const std::vector<Sequence>& sequences() {
    static const std::vector<Sequence> table = {
        {"\x1b[A", PcKey::ext(scan::kUp)},
        {"\x1b[5~", PcKey::ext(scan::kPgUp)},
        {"\x1b[1;5C", PcKey::ext(scan::kCtrlRight)},
        {"\x1b[15~", PcKey::ext(static_cast<uint8_t>(scan::kF1 + 4))},
        {"\x1b[Z", PcKey::ext(scan::kShiftTab)},
        {"\x1bOP", PcKey::ext(scan::kF1)},
        {"\x1bOM", PcKey::ch(keych::kEnter)},
        {"\x1b[[B", PcKey::ext(static_cast<uint8_t>(scan::kF1 + 1))},
    };
    return table;
}

void drain(KeyDecoder& d, std::vector<PcKey>& out) {
    while (auto k = d.next()) out.push_back(std::move(*k));
}

// Feeds `bytes` in reads whose lengths cycle through `cuts` (0 to 13 bytes; an empty
// read is allowed, as a poll that found nothing).
std::vector<PcKey> decode_in_reads(std::string_view bytes, std::string_view cuts) {
    KeyDecoder d;
    std::vector<PcKey> keys;
    size_t at = 0;
    for (size_t i = 0; at < bytes.size(); ++i) {
        size_t n = cuts.empty() ? 1 : static_cast<unsigned char>(cuts[i % cuts.size()]) % 14;
        if (n == 0 && i % 2 == 1) n = 1;  // no endless run of empty reads
        n = std::min(n, bytes.size() - at);
        d.feed(bytes.substr(at, n));
        at += n;
        drain(d, keys);
    }
    d.expire();
    drain(d, keys);
    if (d.incomplete() || d.has_key()) std::abort();
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const Sequence& seq = sequences()[data[0] % sequences().size()];
    const std::string_view cuts = all.substr(1, 4);
    const std::string_view input = all.substr(5);

    const std::vector<PcKey> whole = zq::platform::decode_keys(input);
    for (const PcKey& k : whole) {
        if (k.text.size() != 1 && !k.extended()) std::abort();
        // A character from the upper half came as UTF-8; its glyph must read back as it.
        if (!k.extended() && k.code() >= 0x80) {
            const auto back = zq::platform::decode_keys(zq::platform::cp437_utf8(k.code()));
            if (back.size() != 1 || back[0] != k) std::abort();
        }
    }
    if (decode_in_reads(input, cuts) != whole) std::abort();
    if (decode_in_reads(input, {}) != whole) std::abort();

    // A key sequence after whatever the input left pending: the pending part is dropped,
    // except a lone Esc, which is the Esc key.
    {
        KeyDecoder d;
        std::vector<PcKey> keys;
        d.feed(input);
        drain(d, keys);
        keys.clear();
        d.feed(seq.bytes);
        d.expire();
        drain(d, keys);
        const bool alone = keys.size() == 1 && keys[0] == seq.key;
        const bool after_esc =
            keys.size() == 2 && keys[0] == PcKey::ch(keych::kEsc) && keys[1] == seq.key;
        if (!alone && !after_esc) std::abort();
    }
    // After the time-out nothing is pending at all.
    {
        KeyDecoder d;
        std::vector<PcKey> keys;
        d.feed(input);
        d.expire();
        drain(d, keys);
        keys.clear();
        for (char b : seq.bytes) d.feed(std::string_view(&b, 1));
        drain(d, keys);
        if (keys.size() != 1 || keys[0] != seq.key) std::abort();
    }
    return 0;
}
