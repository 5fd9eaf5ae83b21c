// The programs the launcher starts and the screen it shows while one starts.
#pragma once

#include <string>
#include <string_view>

#include "shared/ui/ui.h"

namespace zq::launcher {

enum class Program { kAccess, kPlot, kExport, kRank };

struct ProgramTitle {
    std::string title;     // "THE ZQ QUOR ACCESS PROGRAM"
    std::string subtitle;  // "ACQUIRING AND MANAGING DATA"
};

ProgramTitle program_title(Program p, std::string_view edition);
// The file started: "zqaccess", "zqplot" + digit, "zqexport", "zqEVAL" + digit.
std::string program_file(Program p, std::string_view digit);

// The ownership notice under the box, rows 20-23.
inline constexpr std::string_view kNotice[4] = {"Copyright Notice", "KESTRILON COMPUTING",
                                                "17 Weir Street, Harrowgate Falls",
                                                "All Rights Reserved"};

// Clears the screen and shows the title box and the notice.
void draw_program_start(ui::Ui& ui, const ProgramTitle& title);

}  // namespace zq::launcher
