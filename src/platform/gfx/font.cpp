/*
 * Makes fonts of 256 glyphs in code page 437 order, one byte per pixel row. builtin_font draws
 * them with draw_face_glyph and keeps one per height. parse_console_font reads PSF data, gzipped
 * or plain, into a RawFont, then copies the glyphs it finds by Unicode value over a copy of the
 * built-in font, so characters the file lacks still have a shape. load_terminus tries several file
 * names in a directory and returns the first font that parses at the wanted height.
 */
#include "platform/gfx/font.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "platform/console/cp437.h"
#include "platform/dos/files.h"
#include "platform/error.h"
#include "platform/gfx/face.h"

namespace zq::platform::gfx {

std::shared_ptr<const Font> builtin_font(int height) {
    height = std::clamp(height, kMinCellHeight, kMaxCellHeight);
    static std::mutex lock;
    // Indexed by the height itself, so the slots below kMinCellHeight stay empty. The lock is held
    // while drawing, so threads asking for one height share one font.
    static std::array<std::shared_ptr<const Font>, kMaxCellHeight + 1> made;
    std::lock_guard<std::mutex> guard(lock);
    if (!made[height]) {
        auto f = std::make_shared<Font>();
        f->height = height;
        f->rows.assign(static_cast<size_t>(256) * height, 0);
        for (int ch = 0; ch < 256; ++ch) {
            draw_face_glyph(static_cast<uint8_t>(ch), height,
                            f->rows.data() + static_cast<size_t>(ch) * height);
        }
        made[height] = std::move(f);
    }
    return made[height];
}

namespace {

// A console font is a few kilobytes; anything that inflates past this is not one.
constexpr size_t kMaxFontBytes = 4u << 20;

// The caller must make sure that four bytes exist from at on. The cast keeps bytes from 0x80 up
// from being sign-extended.
uint32_t le32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

std::optional<std::string> gunzip(std::string_view in, std::string* why_not) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        *why_not = "cannot start zlib";
        return std::nullopt;
    }
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    char buf[16384];
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
        // Checked after each buffer, so out passes the limit by 16384 bytes at most. It also
        // overrides Z_STREAM_END, so an oversized font is refused even when complete.
        if (out.size() > kMaxFontBytes) rc = Z_MEM_ERROR;
        if (rc == Z_BUF_ERROR && z.avail_in == 0) rc = Z_DATA_ERROR;  // cut short
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        *why_not = "the gzip data is damaged or too large";
        return std::nullopt;
    }
    return out;
}

// Reads one UTF-8 character at `at` (advancing it); 0xFFFD for a broken one.
char32_t next_utf8(std::string_view s, size_t& at) {
    const auto b0 = static_cast<uint8_t>(s[at++]);
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? b0 & 7 : extra == 2 ? b0 & 15 : extra == 1 ? b0 & 31 : b0;
    if (b0 >= 0x80 && extra == 0) return 0xFFFD;
    while (extra-- > 0) {
        // The byte that breaks a sequence is not consumed. In read_psf2 a 0xFF after a cut
        // character thus still ends the glyph's list.
        if (at >= s.size() || (static_cast<uint8_t>(s[at]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<uint8_t>(s[at++]) & 0x3F);
    }
    return cp;
}

struct RawFont {
    int height = 0;
    int width = 0;
    size_t glyph_count = 0;
    size_t glyph_bytes = 0;
    // A view into the bytes being parsed, which must outlive it.
    std::string_view glyphs;
    // The glyph each Unicode character is drawn with (only single characters count;
    // combining sequences are skipped).
    std::vector<std::pair<char32_t, uint32_t>> map;
};

bool read_psf1(std::string_view b, RawFont& f, std::string* why_not) {
    if (b.size() < 4) return false;
    const auto mode = static_cast<uint8_t>(b[2]);
    f.height = static_cast<uint8_t>(b[3]);
    f.width = 8;
    f.glyph_count = (mode & 1) ? 512 : 256;
    f.glyph_bytes = static_cast<size_t>(f.height);
    // Four header bytes, then the glyphs: 512 of them at height 16 end at 4 + 8192 = 8196.
    const size_t end = 4 + f.glyph_count * f.glyph_bytes;
    if (f.height == 0 || b.size() < end) {
        *why_not = "the font is cut short";
        return false;
    }
    f.glyphs = b.substr(4, end - 4);
    if (!(mode & 2)) {
        // Without a table, a glyph's number is taken as its character.
        for (uint32_t g = 0; g < 256; ++g) f.map.emplace_back(g, g);
        return true;
    }
    size_t at = end;
    for (uint32_t g = 0; g < f.glyph_count && at + 1 < b.size(); ++g) {
        bool in_sequence = false;
        while (at + 1 < b.size()) {
            const uint32_t v = static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
            at += 2;
            // 0xFFFF closes the list of one glyph. After 0xFFFE the rest of that list is
            // sequences, which are read past but not mapped.
            if (v == 0xFFFF) break;
            if (v == 0xFFFE)
                in_sequence = true;
            else if (!in_sequence)
                f.map.emplace_back(v, g);
        }
    }
    return true;
}

bool read_psf2(std::string_view b, RawFont& f, std::string* why_not) {
    if (b.size() < 32) {
        *why_not = "the font is cut short";
        return false;
    }
    const uint32_t header = le32(b, 8), flags = le32(b, 12), count = le32(b, 16),
                   bytes = le32(b, 20), height = le32(b, 24), width = le32(b, 28);
    // The limits on height, width and count come first, so the products stay small. header is
    // compared with the size before the subtraction, which therefore cannot wrap. An 8 by 16 glyph
    // must have 16 * 1 = 16 bytes.
    if (height == 0 || height > 64 || width == 0 || width > 64 || count == 0 || count > 65536 ||
        bytes != height * ((width + 7) / 8) || header < 32 || header > b.size() ||
        b.size() - header < static_cast<size_t>(count) * bytes) {
        *why_not = "the font's header does not fit its data";
        return false;
    }
    f.height = static_cast<int>(height);
    f.width = static_cast<int>(width);
    f.glyph_count = count;
    f.glyph_bytes = bytes;
    f.glyphs = b.substr(header, static_cast<size_t>(count) * bytes);
    if (!(flags & 1)) {
        for (uint32_t g = 0; g < std::min<uint32_t>(count, 256); ++g) f.map.emplace_back(g, g);
        return true;
    }
    size_t at = header + static_cast<size_t>(count) * bytes;
    for (uint32_t g = 0; g < count && at < b.size(); ++g) {
        bool in_sequence = false;
        while (at < b.size()) {
            const auto c = static_cast<uint8_t>(b[at]);
            // 0xFF and 0xFE never occur in UTF-8, so they can be tested before decoding.
            if (c == 0xFF) {
                ++at;
                break;
            }
            if (c == 0xFE) {
                ++at;
                in_sequence = true;
                continue;
            }
            const char32_t cp = next_utf8(b, at);
            if (!in_sequence) f.map.emplace_back(cp, g);
        }
    }
    return true;
}

}  // namespace

std::optional<Font> parse_console_font(std::string_view bytes, std::string* why_not) {
    std::string ignored;
    if (!why_not) why_not = &ignored;
    std::string inflated;
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0x1F &&
        static_cast<uint8_t>(bytes[1]) == 0x8B) {
        auto out = gunzip(bytes, why_not);
        if (!out) return std::nullopt;
        // inflated must live until the end of the function, as bytes and later raw.glyphs point
        // into it.
        inflated = std::move(*out);
        bytes = inflated;
    }
    RawFont raw;
    bool ok = false;
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0x36 &&
        static_cast<uint8_t>(bytes[1]) == 0x04) {
        ok = read_psf1(bytes, raw, why_not);
    } else if (bytes.size() >= 4 && le32(bytes, 0) == 0x864AB572) {
        ok = read_psf2(bytes, raw, why_not);
    } else {
        *why_not = "not a PSF console font";
    }
    if (!ok) {
        // read_psf1 gives no reason when there are fewer than four bytes.
        if (why_not->empty()) *why_not = "the font is cut short";
        return std::nullopt;
    }
    if (raw.width != 8) {
        *why_not = "the font is " + std::to_string(raw.width) + " pixels wide, not 8";
        return std::nullopt;
    }
    if (raw.height < kMinCellHeight || raw.height > kMaxCellHeight) {
        *why_not = "the font's height " + std::to_string(raw.height) + " is not 6 to 32";
        return std::nullopt;
    }
    // The range check above means builtin_font does not clamp, so both fonts have the same height.
    // With a width of 8, glyph_bytes equals that height, which the memcpy below relies on.
    Font font = *builtin_font(raw.height);
    // Pairs sort by character, then glyph, so searching for (cp, 0) finds the lowest-numbered
    // glyph of a character.
    std::sort(raw.map.begin(), raw.map.end());
    for (int ch = 1; ch < 256; ++ch) {
        if (ch == ' ' || ch == 255) continue;
        const char32_t cp = cp437_to_unicode(static_cast<uint8_t>(ch));
        auto it = std::lower_bound(raw.map.begin(), raw.map.end(), std::make_pair(cp, 0u));
        if (it == raw.map.end() || it->first != cp) continue;
        std::memcpy(font.rows.data() + static_cast<size_t>(ch) * font.height,
                    raw.glyphs.data() + it->second * raw.glyph_bytes, raw.glyph_bytes);
    }
    return font;
}

std::shared_ptr<const Font> load_terminus(int height, const std::filesystem::path& dir) {
    // Tried in order of preference; at height 16 the first name is Uni2-Terminus16.psf.gz. A file
    // that cannot be read or parsed only moves the search on.
    for (const char* set : {"Uni2", "Uni3", "Lat15"}) {
        const auto path =
            dir / (std::string(set) + "-Terminus" + std::to_string(height) + ".psf.gz");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::string bytes;
        try {
            bytes = read_file(path);
        } catch (const Error&) {
            continue;
        }
        // The height in the name is not taken on trust: the parsed font must have it too.
        if (auto f = parse_console_font(bytes, nullptr); f && f->height == height) {
            return std::make_shared<const Font>(std::move(*f));
        }
    }
    return nullptr;
}

}  // namespace zq::platform::gfx
