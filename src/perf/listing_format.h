// The pieces the performance analyzer's listings and printouts are made of: numbers in
// the pictures of the listings, and text lines with fields placed at columns.
#pragma once

#include <string>
#include <string_view>

#include "perf/engine/pictures.h"
#include "perf/engine/result_table.h"

namespace zq::perf {

// A detail item in its listing picture, and the rank value in its (which follows the
// detail items the rank value was made from).
inline std::string detail_text(int item, float v) {
    return format_detail(item, v);
}
inline std::string rank_value_text(const ResultTable& table, float v) {
    return format_rank_value(table.detail_a, table.detail_b, v);
}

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
