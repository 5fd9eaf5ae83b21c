// How each program's copy of the error trap looks: the title form, the statement label
// and its row, which error texts it knows and its continue text. The programs' boxes
// differ only in this data.
#pragma once

#include <span>
#include <string_view>

namespace zq::errtrap {

// Codes from `from` to `to` (inclusive) show `text`. Entries are tried in order and a
// later match replaces an earlier one, so a range can be narrowed by entries after it.
struct ErrorText {
    int from;
    int to;
    std::string_view text;
};

inline constexpr int kNoUpperLimit = 1 << 30;

// The texts of the full table: 24, 53 and every code from 70 on first, then the codes
// that name a more precise cause (72 and 76 are also "70 and above").
inline constexpr ErrorText kFullErrorTexts[] = {
    {24, 24, "Device Timeout"},
    {53, 53, "File Not Found"},
    {70, kNoUpperLimit, "Disk/Drive NOT Ready"},
    {25, 25, "Device Hardware Problem - Check Cables and Connections"},
    {61, 61, "Disk Full"},
    {76, 76, "Path NOT Found"},
    {68, 68, "Device Unavailable"},
    {72, 72, "Bad Disk"},
};

// The data manager's copy has no device time-out text.
inline constexpr ErrorText kDataManagerErrorTexts[] = {
    {53, 53, "File Not Found"},
    {70, kNoUpperLimit, "Disk/Drive NOT Ready"},
    {25, 25, "Device Hardware Problem - Check Cables and Connections"},
    {61, 61, "Disk Full"},
    {76, 76, "Path NOT Found"},
    {68, 68, "Device Unavailable"},
    {72, 72, "Bad Disk"},
};

// The launcher knows two texts of its own (note "Not" where the others write "NOT").
inline constexpr ErrorText kLauncherErrorTexts[] = {
    {53, 53, "File Not Found"},
    {70, kNoUpperLimit, "Disk/Drive Not Ready"},
};

enum class ProblemTitle {
    kTitleBar,     // "[ PROBLEM ]" in inverse video
    kBrightWhite,  // "[ PROBLEM ]" centred in colour 15 (the launcher)
};

struct TrapStyle {
    std::string_view program;
    ProblemTitle title = ProblemTitle::kTitleBar;
    std::string_view line_label = "Line No.";
    int line_row = 7;
    std::span<const ErrorText> texts;  // empty: the box shows no error text
    std::string_view continue_text = "Press <SPACEBAR> to Continue";
    int title_row = 2;
    int code_row = 5;
    int text_row = 15;
};

inline constexpr TrapStyle kLauncherTrap{.program = "ZQQUOR",
                                         .title = ProblemTitle::kBrightWhite,
                                         .line_label = "On Line:",
                                         .texts = kLauncherErrorTexts,
                                         .continue_text = "Press Any Key to Continue"};
inline constexpr TrapStyle kDataManagerTrap{.program = "ZQACCESS", .texts = kDataManagerErrorTexts};
inline constexpr TrapStyle kDownloaderTrap{.program = "ZQDIAL", .line_label = "On Line:"};
inline constexpr TrapStyle kChartTrap{.program = "ZQPLOT", .line_row = 8};
inline constexpr TrapStyle kPerfTrap{.program = "ZQEVAL"};
inline constexpr TrapStyle kExportTrap{.program = "ZQEXPORT", .texts = kFullErrorTexts};

// The text the style's box shows for `code`; empty when it has none.
std::string_view error_text(const TrapStyle& style, int code);

}  // namespace zq::errtrap
