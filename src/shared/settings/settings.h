// The files the programs of an installation share, all in the program directory: the
// settings file QUORDATA (the data type), the colour file COLORS and the help pages
// "QUOR" + digit + "-" + page + ".DOC". Names are found case-insensitively; writes are
// atomic and end their lines with CR LF, as the DOS programs wrote them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace zq::settings {

constexpr int kDataTypeCount = 5;
// "FINANCIAL/MARKET", "STOCKS/OPTIONS", "FUTURES/COMMODITIES", "MUTUAL FUNDS",
// "POINT & FIGURE" for 1-5; "" for any other number.
std::string_view data_type_name(int number);

// A start-up file that is missing or unusable. Programs read their start-up files before
// the screen opens and stop with message() (e.g. "zqquor: File not found - QUORDATA").
class StartupFileError : public zq::Error {
  public:
    StartupFileError(int code, std::string file, std::string problem,
                     std::source_location where = std::source_location::current());
    // The problem told by the code: 53 "File not found", 62 "File is too short", 13 "Bad
    // contents in file", 70 "Permission denied", else "Cannot read file".
    StartupFileError(int code, std::string file,
                     std::source_location where = std::source_location::current());
    const std::string& file() const { return file_; }
    const std::string& problem() const { return problem_; }
    std::string message(std::string_view program) const;

  private:
    std::string file_;
    std::string problem_;
};

// The data type of the installation.
struct DataType {
    std::string digit;  // "2": part of the names of each program's files and help pages
    int number = 0;     // 1-5
    std::string name;   // "STOCKS/OPTIONS"
};

// The colour file: four numbers in file order. Numbers 1 and 4 are carried through.
struct Colors {
    float first = 0;
    int background = 1;
    int foreground = 7;
    float fourth = 0;
    bool operator==(const Colors&) const = default;
};

inline constexpr std::string_view kSettingsFile = "QUORDATA";
inline constexpr std::string_view kColorsFile = "COLORS";

// The host path of `name` in `dir`, whatever the case of its letters; nullopt if absent.
std::optional<std::filesystem::path> find_file(const std::filesystem::path& dir,
                                               std::string_view name);

// The lines of the start-up file `name` in `dir` (any case); StartupFileError naming the
// file when it is missing or cannot be read.
std::vector<std::string> read_startup_lines(const std::filesystem::path& dir,
                                            std::string_view name);

// Readers raise StartupFileError: 53 for a missing file, 62 for missing lines, 13 for a
// value that cannot be right (a data type other than 1-5, a colour other than 0-7).
DataType read_settings(const std::filesystem::path& dir);
// Replaces QUORDATA with " n " and the type's name; a new file is called "quordata".
void write_settings(const std::filesystem::path& dir, int number);

Colors read_colors(const std::filesystem::path& dir);
// Replaces COLORS; a new file is called "colors".
void write_colors(const std::filesystem::path& dir, const Colors& colors);
// A colour number typed or read as text: a whole number 0-7, blanks around it allowed.
std::optional<int> colour_number(std::string_view text);

// "QUOR2-1.DOC"
std::string help_page_name(std::string_view digit, int page);
// Up to kHelpLinesKept lines of the page, without their line ends.
constexpr int kHelpLinesKept = 31;
std::vector<std::string> read_help_page(const std::filesystem::path& dir, std::string_view digit,
                                        int page);

}  // namespace zq::settings
