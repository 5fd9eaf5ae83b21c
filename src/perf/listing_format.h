// The pieces the performance analyzer's listings and printouts are made of: numbers in
// the fixed-width pictures of the listings, and text lines with fields placed at columns.
#pragma once

#include <string>
#include <string_view>

#include "perf/engine/result_table.h"

namespace zq::perf {

// A number in a picture of `width` characters with `decimals` digits after the point,
// right-aligned, rounded half away from zero; a number too wide for the picture is
// printed whole after a "%" (as PRINT USING does).
std::string using_picture(float v, int width, int decimals);
// "##########", "#######.##", "######.###" or "#####.####" by the size of the number.
std::string listing_picture(float v);
inline std::string listing_whole(float v) {
    return using_picture(v, 10, 0);
}

// Item numbers printed whole in the listing's detail columns (counts, volumes, money).
bool printed_whole(int item);
// A detail item in its listing picture, and the rank value in its.
std::string detail_text(int item, float v);
std::string rank_value_text(const ResultTable& table, float v);

// A line built left to right: text placed at 1-based columns. A column the line has
// already passed starts the text after one blank.
class Line {
  public:
    Line& at(int col, std::string_view text);
    // `text` centred in the `width` columns from `col`.
    Line& centred(int col, int width, std::string_view text);
    const std::string& str() const { return s_; }

  private:
    std::string s_;
};

}  // namespace zq::perf
