#include "shared/market/formats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "shared/market/mbf.h"
#include "shared/number.h"

namespace zq::market {

namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The items of a text file, blanks skipped, with a cursor that refuses to run past the
// last line (error 62, as reading past the end of a file was). Lines end in LF or CR LF;
// a last line needs no end, and a Ctrl-Z as the very last byte (the old editors'
// end-of-file mark) is no line. Lines are taken straight from the bytes, one at a time.
class Items {
  public:
    explicit Items(std::string_view bytes) : rest_(bytes) {
        if (!rest_.empty() && rest_.back() == '\x1a') rest_.remove_suffix(1);
    }
    bool more() const { return !rest_.empty(); }
    std::string take() {
        if (!more()) raise(err::kInputPastEnd, "file ends early");
        const size_t end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return std::string(trim(line));
    }
    // A count: a whole number, written " 12 " by the programs; "12.0" and "+12" pass too.
    int take_count(int lo, int hi) {
        const std::string s = take();
        size_t i = 0;
        bool negative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
        long v = 0;
        size_t digits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
            if (v < 100000) v = v * 10 + (s[i] - '0');
        }
        if (i < s.size() && s[i] == '.') {
            for (++i; i < s.size() && s[i] == '0'; ++i) {
            }
        }
        if (digits == 0 || i != s.size()) raise(err::kTypeMismatch, "count is not a number");
        if (negative) v = -v;
        if (v < lo || v > hi) raise(err::kSubscriptOutOfRange, "count out of range");
        return static_cast<int>(v);
    }

  private:
    std::string_view rest_;
};

// A text item holds one line; a line break inside it would shift every later item.
const std::string& checked_text(const std::string& s) {
    if (s.find_first_of("\r\n") != std::string::npos) {
        raise(err::kIllegalFunctionCall, "line break inside a text item");
    }
    return s;
}

void add_line(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

void add_count(std::string& out, int v) {
    add_line(out, num::item(static_cast<float>(v)));
}

void check_sets(int f) {
    if (f < kMinSets || f > kMaxSets) raise(err::kSubscriptOutOfRange, "data sets out of range");
}

std::string_view need(std::string_view bytes, size_t length) {
    if (bytes.size() < length) raise(err::kInputPastEnd, "record file ends early");
    return bytes;
}

// Reading a record file converts up to 16000 MBF values into the set-by-record value
// table, so the values go four (or, where the processor has AVX2, eight) records at a
// time: the records' words are converted together and turned from record order into set
// order in registers.
//
// An MBF word (least significant byte first) is exponent (bits 31-24), sign (23) and
// mantissa (22-0); the IEEE single has sign (31), exponent less 2 (30-23) and the same
// mantissa. mbf_bits moves the fields for exponents 3 to 255; exponent 0 is zero, and
// the rare words of exponent 1 or 2 (IEEE denormals) are left to from_mbf: when a file
// holds any, all its values are converted one by one.
using Words = uint32_t __attribute__((vector_size(16)));

constexpr uint32_t kExponentOne = 1u << 24;

template <class W>
[[gnu::always_inline]] inline W mbf_bits(W w) {
    const W t = w - 2 * kExponentOne;
    return ((t >> 1) & 0x7F800000u) | ((t << 8) & 0x80000000u) | (t & 0x007FFFFFu);
}

// Exponent 0 gives +0 whatever the other bits hold.
[[gnu::always_inline]] inline Words mbf_to_ieee(Words w) {
    return mbf_bits(w) & static_cast<Words>(w >= kExponentOne);
}

// Watches the words for exponents 1 and 2, which mbf_bits does not convert.
class RareExponents {
  public:
#if defined(__SSE2__)
    // The smallest exponent less one so far, byte by byte (exponent 0 wraps round to 255);
    // only the exponent bytes count.
    [[gnu::always_inline]] void see(Words w) {
        low_ = _mm_min_epu8(low_, _mm_add_epi8(std::bit_cast<__m128i>(w), _mm_set1_epi8(-1)));
    }
    bool seen() const {
        const auto low = std::bit_cast<Words>(low_) >> 24;
        return (low[0] < 2) | (low[1] < 2) | (low[2] < 2) | (low[3] < 2);
    }

  private:
    __m128i low_ = _mm_set1_epi8(-1);
#else
    void see(Words w) {
        rare_ |= static_cast<Words>(w - kExponentOne < 2 * kExponentOne);
    }
    bool seen() const {
        return (rare_[0] | rare_[1] | rare_[2] | rare_[3]) != 0;
    }

  private:
    Words rare_{};
#endif
};

uint32_t word_at(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

float value_at(const uint8_t* p) {
    const uint32_t w = word_at(p);
    if (w >= 3 * kExponentOne) return std::bit_cast<float>(mbf_bits(w));
    return w < kExponentOne ? 0.0F : from_mbf(p);
}

[[gnu::always_inline]] inline Words load(const uint8_t* p) {
    Words w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

[[gnu::always_inline]] inline void store(float* to, Words w) {
    std::memcpy(to, &w, sizeof w);
}

using Values = std::array<std::array<float, kMaxRecords + 1>, kMaxSets>;

// Records r .. r + 3 (starting at `at`, `length` bytes each), data sets k .. k + 3.
[[gnu::always_inline]] inline void four_by_four(const uint8_t* at, size_t length, int k, Values& v,
                                                size_t r, RareExponents& rare) {
    const uint8_t* p = at + 4 * static_cast<size_t>(k);
    const Words a = load(p), b = load(p + length), c = load(p + 2 * length),
                d = load(p + 3 * length);
    rare.see(a);
    rare.see(b);
    rare.see(c);
    rare.see(d);
    const Words ia = mbf_to_ieee(a), ib = mbf_to_ieee(b), ic = mbf_to_ieee(c), id = mbf_to_ieee(d);
    const Words ab_lo = __builtin_shufflevector(ia, ib, 0, 4, 1, 5);
    const Words ab_hi = __builtin_shufflevector(ia, ib, 2, 6, 3, 7);
    const Words cd_lo = __builtin_shufflevector(ic, id, 0, 4, 1, 5);
    const Words cd_hi = __builtin_shufflevector(ic, id, 2, 6, 3, 7);
    const auto set = [&](int i) { return v[static_cast<size_t>(k + i)].data() + r; };
    store(set(0), __builtin_shufflevector(ab_lo, cd_lo, 0, 1, 4, 5));
    store(set(1), __builtin_shufflevector(ab_lo, cd_lo, 2, 3, 6, 7));
    store(set(2), __builtin_shufflevector(ab_hi, cd_hi, 0, 1, 4, 5));
    store(set(3), __builtin_shufflevector(ab_hi, cd_hi, 2, 3, 6, 7));
}

// Four records of 2 data sets: two vectors hold them.
[[gnu::always_inline]] inline void four_of_two(const uint8_t* at, Values& v, size_t r,
                                               RareExponents& rare) {
    const Words a = load(at), b = load(at + 16);
    rare.see(a);
    rare.see(b);
    const Words ia = mbf_to_ieee(a), ib = mbf_to_ieee(b);
    store(v[0].data() + r, __builtin_shufflevector(ia, ib, 0, 2, 4, 6));
    store(v[1].data() + r, __builtin_shufflevector(ia, ib, 1, 3, 5, 7));
}

// Four records of 3 data sets: three vectors hold them.
[[gnu::always_inline]] inline void four_of_three(const uint8_t* at, Values& v, size_t r,
                                                 RareExponents& rare) {
    const Words a = load(at), b = load(at + 16), c = load(at + 32);
    rare.see(a);
    rare.see(b);
    rare.see(c);
    const Words ia = mbf_to_ieee(a), ib = mbf_to_ieee(b), ic = mbf_to_ieee(c);
    const Words s0 = __builtin_shufflevector(ia, ib, 0, 3, 6, 7);
    const Words s1 = __builtin_shufflevector(ia, ib, 1, 4, 7, 0);
    const Words s2 = __builtin_shufflevector(ia, ib, 2, 5, 0, 0);
    store(v[0].data() + r, __builtin_shufflevector(s0, ic, 0, 1, 2, 5));
    store(v[1].data() + r, __builtin_shufflevector(s1, ic, 0, 1, 2, 6));
    store(v[2].data() + r, __builtin_shufflevector(s2, ic, 0, 1, 4, 7));
}

#if defined(__x86_64__)
// The same in 256-bit registers: records i and i + 4 share one register, so that the
// transposition within each half leaves eight records of one set side by side. These
// functions are only called when the processor has AVX2.
using Words8 = uint32_t __attribute__((vector_size(32)));

[[gnu::target("avx2"), gnu::always_inline]] inline Words8 mbf_to_ieee8(Words8 w) {
    const Words8 t = w - 2 * kExponentOne;
    const Words8 bits = ((t >> 1) & 0x7F800000u) | ((t << 8) & 0x80000000u) | (t & 0x007FFFFFu);
    return bits & static_cast<Words8>(w >= kExponentOne);
}

// Records r .. r + 7, data sets k .. k + 3; `low` as in RareExponents.
[[gnu::target("avx2"), gnu::always_inline]] inline void eight_by_four(const uint8_t* at,
                                                                      size_t length, int k,
                                                                      Values& v, size_t r,
                                                                      __m256i& low) {
    const uint8_t* p = at + 4 * static_cast<size_t>(k);
    Words8 w[4];
    for (size_t i = 0; i < 4; ++i) {
        w[i] = __builtin_shufflevector(load(p + i * length), load(p + (i + 4) * length), 0, 1, 2, 3,
                                       4, 5, 6, 7);
        low = _mm256_min_epu8(low, _mm256_add_epi8((__m256i)w[i], _mm256_set1_epi8(-1)));
        w[i] = mbf_to_ieee8(w[i]);
    }
    const Words8 ab_lo = __builtin_shufflevector(w[0], w[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const Words8 ab_hi = __builtin_shufflevector(w[0], w[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const Words8 cd_lo = __builtin_shufflevector(w[2], w[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const Words8 cd_hi = __builtin_shufflevector(w[2], w[3], 2, 10, 3, 11, 6, 14, 7, 15);
    const Words8 sets[4] = {
        __builtin_shufflevector(ab_lo, cd_lo, 0, 1, 8, 9, 4, 5, 12, 13),
        __builtin_shufflevector(ab_lo, cd_lo, 2, 3, 10, 11, 6, 7, 14, 15),
        __builtin_shufflevector(ab_hi, cd_hi, 0, 1, 8, 9, 4, 5, 12, 13),
        __builtin_shufflevector(ab_hi, cd_hi, 2, 3, 10, 11, 6, 7, 14, 15),
    };
    for (size_t i = 0; i < 4; ++i) {
        std::memcpy(v[static_cast<size_t>(k) + i].data() + r, &sets[i], sizeof sets[i]);
    }
}

// Records 1 .. up to `records` in steps of eight (f of at least 4); returns the first
// record not done and sets `rare` when a word of exponent 1 or 2 was among them.
[[gnu::target("avx2")]] size_t eight_at_a_time(const uint8_t* data, size_t records, int f,
                                               Values& v, bool& rare) {
    const size_t length = record_length(f);
    __m256i low = _mm256_set1_epi8(-1);
    size_t r = 1;
    for (; r + 7 <= records; r += 8) {
        const uint8_t* at = data + r * length;
        int k = 0;
        for (; k + 4 <= f; k += 4) eight_by_four(at, length, k, v, r, low);
        if (k < f) eight_by_four(at, length, f - 4, v, r, low);
    }
    alignas(32) uint32_t lanes[8];
    std::memcpy(lanes, &low, sizeof lanes);
    for (uint32_t lane : lanes) rare = rare || (lane >> 24) < 2;
    return r;
}

bool have_avx2() {
    static const bool kHave = __builtin_cpu_supports("avx2");
    return kHave;
}
#endif

// Records 1 .. n of `data` (record 1, the file header, at data[0]) into v[0 .. f-1][1 .. n].
void convert_records(const uint8_t* data, int n, int f, Values& v) {
    const size_t length = record_length(f);
    const auto records = static_cast<size_t>(n);
    size_t r = 1;
    if constexpr (std::endian::native == std::endian::little) {
        bool rare_seen = false;
#if defined(__x86_64__)
        if (f >= 4 && have_avx2()) r = eight_at_a_time(data, records, f, v, rare_seen);
#endif
        RareExponents rare;
        for (; r + 3 <= records; r += 4) {
            const uint8_t* at = data + r * length;
            if (f == 2) {
                four_of_two(at, v, r, rare);
            } else if (f == 3) {
                four_of_three(at, v, r, rare);
            } else {
                int k = 0;
                for (; k + 4 <= f; k += 4) four_by_four(at, length, k, v, r, rare);
                // The last sets overlap the ones done, which are written again alike.
                if (k < f) four_by_four(at, length, f - 4, v, r, rare);
            }
        }
        if (rare_seen || rare.seen()) r = 1;  // do them all one by one
    }
    for (; r <= records; ++r) {
        const uint8_t* record = data + r * length;
        for (size_t s = 0; s < static_cast<size_t>(f); ++s) v[s][r] = value_at(record + 4 * s);
    }
}

}  // namespace

Catalogue parse_catalogue(std::string_view bytes) {
    Items in(bytes);
    Catalogue cat;
    const int m = in.take_count(0, kMaxFiles);
    for (int i = 0; i < m; ++i) {
        std::string name = upper_name(in.take());
        // Names become file names: one that could leave the database is never used.
        if (!valid_name(name)) {
            raise(err::kBadFileName, "catalogue entry " + std::to_string(i + 1));
        }
        cat.names.push_back(std::move(name));
    }
    for (int i = 0; i < m; ++i) cat.labels.push_back(in.more() ? in.take() : cat.names[i]);
    int read = 0;
    for (; read < kPortfolioItems && in.more(); ++read) {
        cat.portfolio_labels[static_cast<size_t>(read)] = in.take();
    }
    // Labels 1 to 15 are fixed; missing ones take their defaults.
    const PortfolioTexts& defaults = default_portfolio_labels();
    for (int i = 0; i < kPortfolioItems; ++i) {
        if ((i >= 1 && i <= 15) || i >= read) {
            cat.portfolio_labels[static_cast<size_t>(i)] = defaults[static_cast<size_t>(i)];
        }
    }
    return cat;
}

std::string format_catalogue(const Catalogue& cat) {
    if (cat.m() > kMaxFiles) raise(err::kSubscriptOutOfRange, "too many data files");
    std::string out;
    add_count(out, cat.m());
    for (const auto& name : cat.names) {
        if (!valid_name(name)) raise(err::kBadFileName, name);
        add_line(out, upper_name(name));
    }
    for (size_t i = 0; i < cat.names.size(); ++i) {
        add_line(out, i < cat.labels.size() ? checked_text(cat.labels[i]) : cat.names[i]);
    }
    for (const auto& label : cat.portfolio_labels) add_line(out, checked_text(label));
    return out;
}

void parse_header(std::string_view bytes, std::string_view name, DataFile& file) {
    Items in(bytes);
    const int f = in.take_count(kMinSets, kMaxSets);
    std::vector<std::string> set_names;
    for (int i = 0; i < f; ++i) set_names.push_back(in.take());
    const std::string file_name = upper_name(name);
    std::vector<std::string> set_labels;
    for (int i = 0; i < f; ++i) {
        set_labels.push_back(in.more()
                                 ? in.take()
                                 : default_set_label(file_name, set_names[static_cast<size_t>(i)]));
    }
    PortfolioTexts items;
    for (auto& item : items) item = in.more() ? in.take() : "0";

    file.name = file_name;
    file.f = f;
    file.set_names = std::move(set_names);
    file.set_labels = std::move(set_labels);
    file.items = std::move(items);
}

int parse_header_count(std::string_view bytes) {
    Items in(bytes);
    return in.take_count(kMinSets, kMaxSets);
}

std::string format_header(const DataFile& file) {
    check_sets(file.f);
    const auto f = static_cast<size_t>(file.f);
    if (file.set_names.size() < f) raise(err::kSubscriptOutOfRange, "set names missing");
    std::string out;
    add_count(out, file.f);
    for (size_t i = 0; i < f; ++i) add_line(out, checked_text(file.set_names[i]));
    for (size_t i = 0; i < f; ++i) {
        add_line(out, i < file.set_labels.size()
                          ? checked_text(file.set_labels[i])
                          : default_set_label(upper_name(file.name), file.set_names[i]));
    }
    for (const auto& item : file.items) add_line(out, checked_text(item));
    return out;
}

RecordFileHeader parse_record_header(std::string_view bytes, int f) {
    check_sets(f);
    need(bytes, record_length(f));
    RecordFileHeader h{get_i16(bytes, 0), get_mbf(bytes, 2)};
    if (h.n < 0) raise(err::kBadRecordNumber, "negative record count");
    if (h.n > kMaxRecords) throw TooManyRecords(h.n);
    return h;
}

void parse_records(std::string_view bytes, DataFile& file) {
    const RecordFileHeader h = parse_record_header(bytes, file.f);
    const size_t length = record_length(file.f);
    need(bytes, (static_cast<size_t>(h.n) + 1) * length);
    const auto n = static_cast<size_t>(h.n);
    const auto f = static_cast<size_t>(file.f);
    convert_records(reinterpret_cast<const uint8_t*>(bytes.data()), h.n, file.f, file.v);
    // Everything the records do not fill holds 0, record 0 included.
    for (size_t s = 0; s < kMaxSets; ++s) {
        auto& set = file.v[s];
        set[0] = 0.0F;
        std::fill(set.begin() + static_cast<std::ptrdiff_t>(s < f ? n + 1 : 1), set.end(), 0.0F);
    }
    file.n = h.n;
    std::fill(file.weekday.begin() + static_cast<std::ptrdiff_t>(n + 1), file.weekday.end(), 0);
    file.compute_weekdays();
}

std::string format_records(const DataFile& file) {
    check_sets(file.f);
    if (file.n < 0 || file.n > kMaxRecords) raise(err::kSubscriptOutOfRange, "record count");
    const size_t length = record_length(file.f);
    std::string out;
    out.reserve((static_cast<size_t>(file.n) + 1) * length);
    // Record 1: the count, the date of the last record in file order, CR CR, blanks.
    put_i16(out, file.n);
    put_mbf(out, file.last_date());
    out += "\r\r";
    out.append(length - 8, ' ');
    out.resize((static_cast<size_t>(file.n) + 1) * length);
    char* at = out.data() + length;
    for (int r = 1; r <= file.n; ++r) {
        for (int s = 0; s < file.f; ++s, at += 4) {
            const Mbf b = to_mbf(file.v[static_cast<size_t>(s)][static_cast<size_t>(r)]);
            std::memcpy(at, b.data(), b.size());
        }
    }
    return out;
}

}  // namespace zq::market
