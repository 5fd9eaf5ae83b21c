/*
 * Reads and writes the small text files of an installation: the data type, the colours and the
 * help pages. Reading goes through read_startup_lines, which finds the file, splits it into lines
 * and turns a failure into a StartupFileError; the readers then check the lines and raise the same
 * error for bad contents. The writers build a complete list of lines and replace the file in one
 * step. Nothing is cached, so each call goes back to the disk.
 */
#include "shared/settings/settings.h"

#include <array>

#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "shared/number.h"

namespace zq::settings {

namespace {

// Indexed by data type number minus one, so the order is fixed: type 3 is the entry at index 2.
constexpr std::array<std::string_view, kDataTypeCount> kTypeNames = {
    "FINANCIAL/MARKET", "STOCKS/OPTIONS", "FUTURES/COMMODITIES", "MUTUAL FUNDS", "POINT & FIGURE"};

// The result is a view into the caller's text and lives no longer than that; a text of blanks and
// tabs alone gives an empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string problem_text(int code) {
    switch (code) {
        case err::kFileNotFound:
            return "File not found";
        case err::kInputPastEnd:
            return "File is too short";
        case err::kTypeMismatch:
            return "Bad contents in file";
        case err::kPermissionDenied:
            return "Permission denied";
        default:
            return "Cannot read file";
    }
}

// The default location is taken where fail is called, so the error points at the failing check and
// not at this helper. As it never returns, callers may use the checked value straight after.
[[noreturn]] void fail(int code, std::string_view file,
                       std::source_location where = std::source_location::current()) {
    throw StartupFileError(code, std::string(file), where);
}

// Where a file of the installation is written: over the existing file whatever the case
// of its name, else under the name the programs spell it.
std::filesystem::path write_target(const std::filesystem::path& dir, std::string_view name,
                                   std::string_view new_name) {
    // On a case-sensitive host, writing under a fixed spelling could leave two files whose names
    // differ in case alone.
    if (auto path = find_file(dir, name)) return *path;
    return dir / std::string(new_name);
}

}  // namespace

std::vector<std::string> read_startup_lines(const std::filesystem::path& dir,
                                            std::string_view name) {
    auto path = find_file(dir, name);
    if (!path) fail(err::kFileNotFound, name);
    std::string bytes;
    try {
        bytes = platform::read_file(*path);
    } catch (const zq::Error& e) {
        // A file that was found can still fail to open or read. The code is kept, so problem_text
        // can word it, and the file's name is added.
        fail(e.code(), name);
    }
    return platform::split_lines(bytes);  // drops a DOS editor's closing Ctrl-Z too
}

std::string_view data_type_name(int number) {
    // Tested before the cast, since 0 would otherwise wrap to a huge index. write_settings relies
    // on the empty result to detect a bad number.
    if (number < 1 || number > kDataTypeCount) return {};
    return kTypeNames[static_cast<size_t>(number - 1)];
}

// The base class is initialised first, so its text is built before the moves below empty both
// strings.
StartupFileError::StartupFileError(int code, std::string file, std::string problem,
                                   std::source_location where)
    : zq::Error(code, problem + " - " + file, where),
      file_(std::move(file)),
      problem_(std::move(problem)) {}

StartupFileError::StartupFileError(int code, std::string file, std::source_location where)
    : StartupFileError(code, std::move(file), problem_text(code), where) {}

std::string StartupFileError::message(std::string_view program) const {
    return std::string(program) + ": " + problem_ + " - " + file_;
}

std::optional<std::filesystem::path> find_file(const std::filesystem::path& dir,
                                               std::string_view name) {
    return platform::find_entry_nocase(dir, name);
}

DataType read_settings(const std::filesystem::path& dir) {
    auto lines = read_startup_lines(dir, kSettingsFile);
    if (lines.empty()) fail(err::kInputPastEnd, kSettingsFile);
    // The digit also goes into file names, so nothing but 1-5 may pass.
    std::string_view digit = trim(lines[0]);
    // The size is tested first, so an empty line never reaches digit[0]. The upper bound works out
    // as '5': " 2 " trims to "2" and passes, while "6" and "12" are refused.
    if (digit.size() != 1 || digit[0] < '1' || digit[0] > '0' + kDataTypeCount) {
        fail(err::kTypeMismatch, kSettingsFile);
    }
    DataType t;
    // Copied, because the view points into lines, which is gone after the return.
    t.digit = std::string(digit);
    t.number = digit[0] - '0';
    // A second line is taken as it stands, even if it differs from the built-in name; a file with
    // one line gets the built-in name.
    t.name = lines.size() > 1 ? lines[1] : std::string(data_type_name(t.number));
    return t;
}

void write_settings(const std::filesystem::path& dir, int number) {
    // Checked before anything is written, so a bad number leaves the existing file untouched.
    if (data_type_name(number).empty()) raise(err::kIllegalFunctionCall, "data type");
    std::vector<std::string> lines = {num::item(static_cast<float>(number)),
                                      std::string(data_type_name(number))};
    platform::write_file_atomic(write_target(dir, kSettingsFile, "quordata"),
                                platform::join_crlf(lines));
}

std::optional<int> colour_number(std::string_view text) {
    std::string_view t = trim(text);
    // Exactly one character must remain after trimming, so "07" is refused as well as "8" and an
    // empty text.
    if (t.size() != 1 || t[0] < '0' || t[0] > '7') return std::nullopt;
    return t[0] - '0';
}

Colors read_colors(const std::filesystem::path& dir) {
    auto lines = read_startup_lines(dir, kColorsFile);
    // Lines after the fourth are ignored.
    if (lines.size() < 4) fail(err::kInputPastEnd, kColorsFile);
    auto bg = colour_number(lines[1]);
    auto fg = colour_number(lines[2]);
    if (!bg || !fg) fail(err::kTypeMismatch, kColorsFile);
    return Colors{static_cast<float>(num::val(lines[0])), *bg, *fg,
                  static_cast<float>(num::val(lines[3]))};
}

void write_colors(const std::filesystem::path& dir, const Colors& c) {
    // The order must match the indexes in read_colors: background second, foreground third. The
    // values are not checked here, so callers must keep both colours within 0-7 or the next read
    // fails.
    std::vector<std::string> lines = {
        num::item(c.first), num::item(static_cast<float>(c.background)),
        num::item(static_cast<float>(c.foreground)), num::item(c.fourth)};
    platform::write_file_atomic(write_target(dir, kColorsFile, "colors"),
                                platform::join_crlf(lines));
}

std::string help_page_name(std::string_view digit, int page) {
    return "QUOR" + std::string(digit) + "-" + std::to_string(page) + ".DOC";
}

std::vector<std::string> read_help_page(const std::filesystem::path& dir, std::string_view digit,
                                        int page) {
    auto lines = read_startup_lines(dir, help_page_name(digit, page));
    // Longer pages are cut; a shorter or empty page is returned as it is, without an error.
    if (lines.size() > kHelpLinesKept) lines.resize(kHelpLinesKept);
    return lines;
}

}  // namespace zq::settings
