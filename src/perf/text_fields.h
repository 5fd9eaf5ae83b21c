// Text fields of the program's small text files, read as the programs of the suite read
// them field by field: leading blanks skipped, a field in double quotes runs to the
// closing quote, any other field ends at a comma or the line end, trailing blanks
// dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zq::perf {

// The fields of one line; a line of blanks only holds no field.
std::vector<std::string> line_fields(std::string_view line);

// The first field of a line ("" when it holds none).
std::string first_field(std::string_view line);

}  // namespace zq::perf
