// Numbers as the suite shows and stores them: the classic BASIC display form of a
// single (a sign place, at most 7 significant digits, ".5", "1.234568E+07"), ROUND with
// halves up, INT, and VAL (the leading number of a text).
#pragma once

#include <string>
#include <string_view>

namespace zq::num {

// The number turned into text: sign place ("-" or a blank), no trailing blank.
// 12 -> " 12", -2 -> "-2", 0.5 -> " .5", 12345678 -> " 1.234568E+07".
std::string str(float v);
// The number as an item of a printed line or a text file line: str + one blank (" 12 ").
inline std::string item(float v) {
    return str(v) + " ";
}
// str without the sign blank, for concatenation: 12 -> "12", -2 -> "-2".
std::string text(float v);

// Nearest whole number, halves up (29.5 -> 30, -0.5 -> 0). Both raise overflow (6)
// for a value beyond a long or not a number.
long round(double v);
// Largest whole number not above v.
long int_floor(double v);
// The leading number of a text, 0 when there is none (leading blanks skipped).
double val(std::string_view s);

}  // namespace zq::num
