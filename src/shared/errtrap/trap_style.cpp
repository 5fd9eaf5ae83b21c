/*
 * Scans the whole table without stopping at a match: in the full table 72 first gets "Disk/Drive
 * NOT Ready", then "Bad Disk".
 */
#include "shared/errtrap/trap_style.h"

namespace zq::errtrap {

std::string_view error_text(const TrapStyle& style, int code) {
    std::string_view text;
    for (const ErrorText& t : style.texts)
        if (code >= t.from && code <= t.to) text = t.text;
    return text;
}

}  // namespace zq::errtrap
