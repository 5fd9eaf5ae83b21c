/*
 * Supplies the title and file name of each program and draws the screen shown while one starts.
 * Only the plot and ranking files carry the digit of the data type: 3 gives "zqplot3" and
 * "zqEVAL3", but plain "zqaccess". Only the ranking title uses the edition.
 */
#include "launcher/program_start.h"

namespace zq::launcher {

namespace {
constexpr std::string_view kMakerMark = "ZQ";
}

ProgramTitle program_title(Program p, std::string_view edition) {
    const std::string maker = "THE " + std::string(kMakerMark);
    switch (p) {
        case Program::kAccess:
            return {maker + " QUOR ACCESS PROGRAM", "ACQUIRING AND MANAGING DATA"};
        case Program::kPlot:
            return {maker + " QUOR PLOT PROGRAM", "DISPLAYING AND ANALYZING DATA"};
        case Program::kExport:
            return {maker + " QUOR EXPORT PROGRAM", "CONVERTING AND REFORMATING DATA"};
        case Program::kRank:
            // Ranking leaves the switch for the return below it, which gives the function a result
            // on every path.
            break;
    }
    return {maker + " " + std::string(edition) + " PERFORMANCE PROGRAM",
            "RANKING AND SCREENING DATA"};
}

std::string program_file(Program p, std::string_view digit) {
    switch (p) {
        case Program::kAccess:
            return "zqaccess";
        case Program::kPlot:
            return "zqplot" + std::string(digit);
        case Program::kExport:
            return "zqexport";
        case Program::kRank:
            break;
    }
    return "zqEVAL" + std::string(digit);
}

void draw_program_start(ui::Ui& ui, const ProgramTitle& title) {
    ui.clear();
    ui.box_double(7, 20, 17, 60);
    ui.color(15);
    ui.centre(title.title, 10);
    ui.centre("A PROGRAM FOR", 13);
    ui.centre(title.subtitle, 15);
    // The loop bound is written out, so it has to match the length of kNotice.
    for (int i = 0; i < 4; ++i) ui.centre(kNotice[i], 20 + i);
}

}  // namespace zq::launcher
