// PRINT USING pictures.
#include "perf/engine/pictures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zq::perf {

namespace {

// Turns a single into fixed-width text by way of its decimal digits. A picture is chosen from the
// size of the value or from the item number, print_using reads the digit places and decimals out
// of it, and decimal_digits supplies the rounded digits, which are then signed and padded.
// Rounding works on the digit string and not on the binary value, so the text agrees with the
// seven digits a single shows.
constexpr std::string_view kWhole = "##########";

// Digits of |v| rounded to `decimals` places: the integer part ("" for none) and the
// fraction of exactly `decimals` digits. Starts from the 7 significant digits a single
// shows, so 1.005 rounds to 1.01 as its printed form suggests.
void decimal_digits(float v, int decimals, std::string& whole, std::string& fraction) {
    char buf[32];
    // The text has the form d.dddddde+xx, so the first digit is at 0, the other six start at 2 and
    // the signed exponent starts at 9.
    std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(v)));
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 6);
    const int exponent = std::atoi(buf + 9);
    const int point = exponent + 1;  // digits before the decimal point
    if (point > 0) {
        // Beyond seven digits the whole part is filled with zeros: 12345678 gives the digits
        // 1234568 and point 8, hence 12345680.
        whole = point >= 7 ? digits + std::string(static_cast<size_t>(point - 7), '0')
                           : digits.substr(0, static_cast<size_t>(point));
        fraction = point >= 7 ? "" : digits.substr(static_cast<size_t>(point));
    } else {
        whole.clear();
        fraction = std::string(static_cast<size_t>(-point), '0') + digits;
    }
    const bool up = fraction.size() > static_cast<size_t>(decimals) &&
                    fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals), '0');
    if (!up) return;
    std::string all = whole + fraction;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
        if (all[static_cast<size_t>(i)] != '9') {
            ++all[static_cast<size_t>(i)];
            break;
        }
        all[static_cast<size_t>(i)] = '0';
    }
    // The carry ran through every digit, or there were none, so a new leading 1 is needed: 9.996
    // to two decimals goes from 999 to 000 to 1000, which splits into 10 and 00.
    if (i < 0) all.insert(all.begin(), '1');
    whole = all.substr(0, all.size() - static_cast<size_t>(decimals));
    fraction = all.substr(all.size() - static_cast<size_t>(decimals));
}

}  // namespace

std::string print_using(std::string_view picture, float v) {
    const size_t dot = picture.find('.');
    const int places = static_cast<int>(dot == std::string_view::npos ? picture.size() : dot);
    const int decimals =
        dot == std::string_view::npos ? 0 : static_cast<int>(picture.size() - dot - 1);
    std::string whole;
    std::string fraction;
    decimal_digits(v, decimals, whole, fraction);
    while (whole.size() > 1 && whole.front() == '0') whole.erase(whole.begin());
    // Tested after rounding, so -0.001 in a picture with two decimals prints without a minus sign.
    const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    // A lone zero is optional: it is dropped before the width check and put back below only if a
    // place is free, so -0.5 in "#.##" prints as "-.50".
    if (whole == "0") whole.clear();
    std::string sign = v < 0 && !zero ? "-" : "";
    std::string left = sign + whole;
    const std::string right = dot == std::string_view::npos ? "" : "." + fraction;
    if (static_cast<int>(left.size()) > places) return "%" + left + right;
    // A leading zero where the field has room for it.
    if (whole.empty() && static_cast<int>(left.size()) < places) left = sign + "0";
    return std::string(static_cast<size_t>(places) - left.size(), ' ') + left + right;
}

// Each picture is 9 characters wide and trades decimals for digits as the value grows. The spare
// places also take a carry and a sign: -999.9996 still fits "#####.###" as -1000.000.
std::string_view picture9(float v) {
    const float a = std::fabs(v);
    if (a >= 100000) return "#########";
    if (a >= 10000) return "#######.#";
    if (a >= 1000) return "######.##";
    if (a >= 1) return "#####.###";
    return "####.####";
}

std::string_view picture10(float v) {
    const float a = std::fabs(v);
    if (a >= 10000) return kWhole;
    if (a >= 1000) return "#######.##";
    if (a >= 1) return "######.###";
    return "#####.####";
}

namespace {

bool whole_number_item(int item) {
    return (item >= 8 && item <= 14) || item == 18 || item == 20 || item == 21 || item == 24;
}

}  // namespace

std::string format_detail(int item, float v) {
    return whole_number_item(item) ? print_using(kWhole, v) : format10(v);
}

// With detail_b at 0 the rank value is a plain copy of item detail_a, so items 8 to 14 keep their
// whole-number look; a formula result takes the picture for its size.
std::string format_rank_value(int detail_a, int detail_b, float v) {
    return detail_a >= 8 && detail_a <= 14 && detail_b == 0 ? print_using(kWhole, v) : format10(v);
}

}  // namespace zq::perf
