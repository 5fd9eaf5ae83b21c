// Fixed pictures of the strategy listings, as PRINT USING lays them out: "####.##" for a
// value between -1000 and 10000 and "#######" beyond, and the trade listing's
// "######.##". Right-aligned, rounded to the picture's decimals, a "0" before the point
// of a fraction, the sign in a digit place; a value too wide for its field is printed
// whole after a "%".
#pragma once

#include <string>

namespace zq::chart::strategy {

// The results' picture for one value: "####.##" inside -1000 < v < 10000, else "#######".
std::string result_picture(float v);
// "######.##"
std::string listing_picture(float v);
// A field of `digits` places before the point and `decimals` after it (0: no point).
std::string picture(float v, int digits, int decimals);

}  // namespace zq::chart::strategy
