// The 4-byte Microsoft Binary Format single of the record files, and the 16-bit
// little-endian integers beside it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zq::market {

using Mbf = std::array<uint8_t, 4>;

// IEEE single -> MBF. Zero (also -0) and values too small for the MBF exponent are four
// zero bytes; a value too large (or not finite) raises error 6 (overflow) and writes nothing.
Mbf to_mbf(float v);
// MBF -> IEEE single; exponent byte 0 means zero whatever the other bytes hold. Every MBF
// value fits an IEEE single (the two smallest exponents become IEEE denormals).
float from_mbf(const uint8_t* bytes);
inline float from_mbf(const Mbf& b) {
    return from_mbf(b.data());
}

// Appending writers and bounds-checked readers; reading past the end raises 62 (input
// past end), an integer outside -32768..32767 raises 6 (overflow).
void put_mbf(std::string& out, float v);
void put_i16(std::string& out, int v);
float get_mbf(std::string_view in, size_t offset);
int get_i16(std::string_view in, size_t offset);  // signed, little-endian

}  // namespace zq::market
