// The PRINT USING pictures of the performance listings: a field of "#" digit places with
// an optional decimal point ("#####.##", "##########"). The value is rounded to the
// picture's decimals from its 7 significant digits (halves up), right-aligned, with a
// leading "0" where there is room and the minus sign in a digit place; a value too wide
// for its field is printed whole after a "%", as the old PRINT USING did.
#pragma once

#include <string>
#include <string_view>

namespace zq::perf {

std::string print_using(std::string_view picture, float v);

// The 9-character picture of the performance screen and the custom printouts, and the
// 10-character one of the listings, chosen by the size of the value.
std::string_view picture9(float v);
std::string_view picture10(float v);
inline std::string format9(float v) {
    return print_using(picture9(v), v);
}
inline std::string format10(float v) {
    return print_using(picture10(v), v);
}

// The performance listing: a detail item (volumes, portfolio money amounts, dates as whole
// numbers) and the rank value, whose picture follows the detail items it was made from.
std::string format_detail(int item, float v);
std::string format_rank_value(int detail_a, int detail_b, float v);

}  // namespace zq::perf
