#include "shared/number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/error.h"

namespace zq::num {

std::string str(float v) {
    if (v == 0.0F || std::isnan(v)) return " 0";
    std::string out = v < 0 ? "-" : " ";
    double a = std::fabs(static_cast<double>(v));
    if (std::isinf(a)) return out + "1.701412E+38";  // the largest single, as overflow shows

    // Seven significant digits, rounded, then the trailing zeros dropped.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", a);
    std::string digits;
    digits.push_back(buf[0]);
    digits.append(buf + 2, 6);
    int exp10 = std::atoi(buf + 9);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    if (exp10 >= 7 || exp10 < -2) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        return out + e;
    }
    if (exp10 < 0) {
        return out + "." + std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
    }
    auto int_len = static_cast<size_t>(exp10 + 1);
    if (digits.size() <= int_len) return out + digits + std::string(int_len - digits.size(), '0');
    return out + digits.substr(0, int_len) + "." + digits.substr(int_len);
}

std::string text(float v) {
    std::string s = str(v);
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    return s;
}

namespace {

// A whole number that does not fit is the classic overflow, never an undefined cast.
long to_long(double whole) {
    if (!(whole >= -9.2e18 && whole <= 9.2e18)) raise(err::kOverflow, "number out of range");
    return static_cast<long>(whole);
}

}  // namespace

long round(double v) {
    return to_long(std::floor(v + 0.5));
}

long int_floor(double v) {
    return to_long(std::floor(v));
}

double val(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    // Keep only the characters a number can be made of, then let strtod take the
    // longest valid prefix.
    std::string num;
    size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) num.push_back(s[j++]);
    bool seen_e = false;
    for (; j < s.size(); ++j) {
        char c = s[j];
        if ((c >= '0' && c <= '9') || c == '.') {
            num.push_back(c);
        } else if (!seen_e && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
            seen_e = true;
            num.push_back('e');
            if (j + 1 < s.size() && (s[j + 1] == '+' || s[j + 1] == '-')) num.push_back(s[++j]);
        } else {
            break;
        }
    }
    if (num.empty()) return 0.0;
    char* end = nullptr;
    double d = std::strtod(num.c_str(), &end);
    if (end == num.c_str() || !std::isfinite(d)) return 0.0;
    return d;
}

}  // namespace zq::num
