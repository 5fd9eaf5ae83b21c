#include "perf/text_fields.h"

namespace zq::perf {

namespace {

struct Field {
    std::string text;
    bool comma = false;  // a comma ended it, so another field follows
};

// One field from `at`; `at` ends after its comma (or at the line end).
Field next_field(std::string_view line, size_t& at) {
    while (at < line.size() && line[at] == ' ') ++at;
    Field field;
    size_t end = 0;
    if (at < line.size() && line[at] == '"') {
        const size_t close = line.find('"', at + 1);
        end = close == std::string_view::npos ? line.size() : close;
        field.text = std::string(line.substr(at + 1, end - at - 1));
        // Whatever follows the closing quote up to the comma belongs to no field.
        end = end == line.size() ? end : line.find(',', end + 1);
    } else {
        end = line.find(',', at);
        field.text = std::string(line.substr(at, end == std::string_view::npos ? end : end - at));
        const size_t last = field.text.find_last_not_of(' ');
        field.text.erase(last == std::string::npos ? 0 : last + 1);
    }
    field.comma = end != std::string_view::npos && end < line.size();
    at = field.comma ? end + 1 : line.size();
    return field;
}

}  // namespace

std::vector<std::string> line_fields(std::string_view line) {
    std::vector<std::string> fields;
    if (line.find_first_not_of(' ') == std::string_view::npos) return fields;
    size_t at = 0;
    for (bool more = true; more;) {
        Field f = next_field(line, at);
        fields.push_back(std::move(f.text));
        more = f.comma;
    }
    return fields;
}

std::string first_field(std::string_view line) {
    size_t at = 0;
    return next_field(line, at).text;
}

}  // namespace zq::perf
