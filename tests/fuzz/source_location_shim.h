// clang 14 with libstdc++ 12 has no std::source_location (the library needs a builtin
// that clang gained in version 15). The fuzz build force-includes this header so the
// suite's sources compile there; the builtins below give the caller's line just as well.
#pragma once

#include <version>

#if !defined(__cpp_lib_source_location)
#include <source_location>

namespace std {
struct source_location {
    // constexpr, not consteval: clang 14 refuses a consteval call in a default argument.
    static constexpr source_location current(unsigned line = __builtin_LINE(),
                                             unsigned column = __builtin_COLUMN(),
                                             const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION()) noexcept {
        source_location s;
        s.line_ = line;
        s.column_ = column;
        s.file_ = file;
        s.function_ = function;
        return s;
    }
    constexpr source_location() noexcept = default;
    constexpr unsigned line() const noexcept { return line_; }
    constexpr unsigned column() const noexcept { return column_; }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }

  private:
    unsigned line_ = 0;
    unsigned column_ = 0;
    const char* file_ = "";
    const char* function_ = "";
};
}  // namespace std
#endif
