/*
 * Builds a text line field by field, padding with blanks up to the wanted column; centred text
 * wider than its field simply starts at the field's first column.
 */
#include "perf/listing_format.h"

namespace zq::perf {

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
