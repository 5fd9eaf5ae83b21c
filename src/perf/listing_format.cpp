#include "perf/listing_format.h"

#include <cmath>
#include <cstdio>

#include "shared/number.h"

namespace zq::perf {

std::string using_picture(float v, int width, int decimals) {
    char buf[64];
    // Round half away from zero at the picture's decimals, as the picture printer did.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(static_cast<double>(v) * scale) / scale;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    std::string text = buf;
    if (rounded == 0 && text.starts_with("-")) text.erase(0, 1);  // no "-0.000"
    if (static_cast<int>(text.size()) > width) return "%" + text;
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

std::string listing_picture(float v) {
    const float a = std::fabs(v);
    if (a >= 10000) return using_picture(v, 10, 0);
    if (a >= 1000) return using_picture(v, 10, 2);
    if (a >= 1) return using_picture(v, 10, 3);
    return using_picture(v, 10, 4);
}

bool printed_whole(int item) {
    return (item >= 8 && item <= 14) || item == 18 || item == 20 || item == 21 || item == 24;
}

std::string detail_text(int item, float v) {
    return printed_whole(item) ? listing_whole(v) : listing_picture(v);
}

std::string rank_value_text(const ResultTable& table, float v) {
    const bool whole = table.detail_a >= 8 && table.detail_a <= 14 && table.detail_b == 0;
    return whole ? listing_whole(v) : listing_picture(v);
}

Line& Line::at(int col, std::string_view text) {
    const size_t want = col > 1 ? static_cast<size_t>(col - 1) : 0;
    if (s_.size() < want) {
        s_.append(want - s_.size(), ' ');
    } else if (s_.size() > want) {
        s_ += ' ';
    }
    s_ += text;
    return *this;
}

Line& Line::centred(int col, int width, std::string_view text) {
    const int len = static_cast<int>(text.size());
    const int shift = len < width ? (width - len) / 2 : 0;
    return at(col + shift, text);
}

}  // namespace zq::perf
