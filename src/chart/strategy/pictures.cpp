/*
 * Formats numbers as fixed-width text: the two named pictures choose the size of the field, and
 * picture() does the rounding and padding.
 */
#include "chart/strategy/pictures.h"

#include <cmath>
#include <cstdio>

namespace zq::chart::strategy {

std::string picture(float v, int digits, int decimals) {
    const int width = digits + (decimals > 0 ? decimals + 1 : 0);
    if (!std::isfinite(v)) return "%" + std::to_string(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    std::string s = buf;
    // A value that rounds to zero shows no sign.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    // Measured after rounding: -999.996 gets the 4.2 picture, becomes -1000.00, eight characters
    // for seven places, and prints as %-1000.00.
    if (static_cast<int>(s.size()) > width) return "%" + s;
    return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

std::string result_picture(float v) {
    if (v > -1000.0F && v < 10000.0F) return picture(v, 4, 2);
    return picture(v, 7, 0);
}

std::string listing_picture(float v) {
    return picture(v, 6, 2);
}

}  // namespace zq::chart::strategy
