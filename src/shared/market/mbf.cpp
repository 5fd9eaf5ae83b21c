/*
 * Converts floats and 16-bit counts to and from the bytes of a record, working on strings in
 * memory. The writers append to the caller's string, and put_mbf converts through to_mbf first, so
 * a value that cannot be stored raises before a byte is added. The readers check the offset
 * against the view and then decode in place, get_mbf through from_mbf.
 */
#include "shared/market/mbf.h"

#include <bit>
#include <cmath>

#include "platform/error.h"

namespace zq::market {

namespace {

// MBF keeps the IEEE mantissa bits but puts the binary point left of the implicit 1,
// so its exponent is the IEEE one plus 2 (and it has no denormals, infinities or NaNs).
constexpr int kExponentShift = 2;

// The mantissa goes low byte first, and the sign takes the top bit of the third byte, where the
// implicit 1 would stand. 1.0 has IEEE exponent 127, so it is stored with exponent 129 as 00 00 00
// 81.
Mbf pack(uint32_t sign, uint32_t exponent, uint32_t mantissa) {
    return {static_cast<uint8_t>(mantissa & 0xFF), static_cast<uint8_t>((mantissa >> 8) & 0xFF),
            static_cast<uint8_t>(((mantissa >> 16) & 0x7F) | (sign << 7)),
            static_cast<uint8_t>(exponent)};
}

}  // namespace

Mbf to_mbf(float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const uint32_t sign = bits >> 31;
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent == 0xFF) raise(err::kOverflow, "not a finite number");
    if (exponent == 0) {
        if (mantissa == 0) return Mbf{};  // +0 and -0 alike
        // An IEEE denormal: the largest ones still fit the two lowest MBF exponents.
        int e2 = 0;
        const double fraction = std::frexp(std::fabs(static_cast<double>(v)), &e2);
        // frexp returns a fraction in 0.5..1, which is the MBF form, so only the bias of 128 is
        // added. 2^-128 is 0.5 * 2^-127 and gets exponent 1; 2^-129 would get 0, which means zero.
        const int e = e2 + 128;
        if (e < 1) return Mbf{};
        const auto m24 = static_cast<uint32_t>(std::ldexp(fraction, 24));
        return pack(sign, static_cast<uint32_t>(e), m24 & 0x7FFFFF);
    }
    const uint32_t e = exponent + kExponentShift;
    // IEEE exponent 253 still fits as 255, while 254 would need 256, so magnitudes from 2^127 up
    // raise.
    if (e > 0xFF) raise(err::kOverflow, "number too large for the file");
    return pack(sign, e, mantissa);
}

float from_mbf(const uint8_t* b) {
    const uint32_t e = b[3];
    if (e == 0) return 0.0F;
    const uint32_t sign = b[2] >> 7;
    const uint32_t mantissa = (uint32_t{b[2] & 0x7Fu} << 16) | (uint32_t{b[1]} << 8) | b[0];
    if (e > kExponentShift) {
        return std::bit_cast<float>((sign << 31) | ((e - kExponentShift) << 23) | mantissa);
    }
    // Exponents 1 and 2 have no normal IEEE counterpart, so the value is scaled from the 24-bit
    // integer with its implicit 1 restored. Exponent 1 with mantissa 0 gives 2^23 * 2^-151 =
    // 2^-128.
    const double magnitude =
        std::ldexp(static_cast<double>(mantissa | 0x800000), static_cast<int>(e) - 128 - 24);
    return static_cast<float>(sign ? -magnitude : magnitude);
}

void put_mbf(std::string& out, float v) {
    const Mbf b = to_mbf(v);
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
}

void put_i16(std::string& out, int v) {
    if (v < -32768 || v > 32767) raise(err::kOverflow, "count out of range");
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

float get_mbf(std::string_view in, size_t offset) {
    // Subtracting after the first test avoids offset + 4, which could wrap round for a huge
    // offset.
    if (offset > in.size() || in.size() - offset < 4) raise(err::kInputPastEnd);
    return from_mbf(reinterpret_cast<const uint8_t*>(in.data() + offset));
}

int get_i16(std::string_view in, size_t offset) {
    if (offset > in.size() || in.size() - offset < 2) raise(err::kInputPastEnd);
    const auto lo = static_cast<uint8_t>(in[offset]);
    const auto hi = static_cast<uint8_t>(in[offset + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

}  // namespace zq::market
