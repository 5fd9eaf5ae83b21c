// The 4-byte Microsoft Binary Format single of the record files, and the 16-bit
// little-endian integers beside it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zq::market {

using Mbf = std::array<uint8_t, 4>;

// IEEE single -> MBF. Zero and values too small for the MBF exponent are four zero
// bytes; a value too large (or not finite) raises error 6 (overflow) and writes nothing.
Mbf to_mbf(float v);
// MBF -> IEEE single; exponent byte 0 means zero whatever the other bytes hold.
float from_mbf(const uint8_t* bytes);
inline float from_mbf(const Mbf& b) { return from_mbf(b.data()); }

void put_mbf(std::string& out, float v);
void put_i16(std::string& out, int v);
float get_mbf(const std::string& in, size_t offset);
int get_i16(const std::string& in, size_t offset);  // signed, little-endian

}  // namespace zq::market
