/*
 * Draws the main menu and translates keys into tasks. draw_main_menu paints the screen from the
 * launcher state and ends with draw_menu_prompt, which also works alone to repaint the bottom
 * line. menu_key looks at the key and not at the state, so it answers for the ranking key even
 * when that entry is not on the screen; the caller has to check.
 */
#include "launcher/main_menu.h"

#include <string>

namespace zq::launcher {

namespace {

// A menu entry's key mark: the block, a blank and the bracketed key, highlighted.
void key_mark(ui::Ui& ui, std::string_view mark, int row, int col) {
    ui.highlight();
    ui.write(std::string(1, ui::glyph::kBlock) + " " + std::string(mark), row, col);
}

void bright(ui::Ui& ui, std::string_view text, int row, int col) {
    ui.highlight();
    ui.write(text, row, col);
}

}  // namespace

void draw_menu_prompt(ui::Ui& ui) {
    ui.highlight();
    ui.centre(" Press Indicated Key  or  <Esc> to QUIT  or  <?> for Help ", 25);
}

void draw_main_menu(ui::Ui& ui, const LauncherState& state) {
    ui.set_user_colors(state.colors.foreground, state.colors.background);
    ui.clear();
    ui.menu_frame();
    ui.highlight();
    ui.centre(" The KESTRILON " + state.edition() + " Program ", 2);

    // Row 4 is put together from pieces, each starting where the one before ends: "A" in column
    // 32, "ccess " in 33 to 38, "P" in 39. A longer or shorter text moves the columns of all that
    // follow.
    bright(ui, "A", 4, 32);
    ui.write("ccess ", 4, 33);
    bright(ui, "P", 4, 39);
    ui.write("lot ", 4, 40);
    bright(ui, "EX", 4, 44);
    ui.write("port", 4, 46);
    if (state.plus) bright(ui, "+", 4, 50);

    ui.highlight();
    ui.centre(type_line(state.installed), 7);

    // Type 5 gets its own description of the plot program; the other types share one text.
    const bool point_figure = state.type.number == 5;
    // The mark fills five cells, 17 to 21, so the rest of the word joins it in column 22. "[E]X"
    // below is one cell longer, and its text therefore starts in column 23.
    key_mark(ui, "[A]", 9, 17);
    ui.write("CCESS - MANAGE DATA", 9, 22);
    ui.write("Download, Update, Edit, Delete, Print Data", 10, 24);
    ui.write("Create, Delete, Truncate, Modify Files", 11, 24);

    key_mark(ui, "[P]", 13, 17);
    ui.write("LOT - ANALYZE DATA", 13, 22);
    ui.write(point_figure ? "Select Box Size and Number of Reversals"
                          : "Select, Graph, Average, Smooth, Compare Data",
             14, 24);
    ui.write(point_figure ? "Trend Lines, List & Print Data, P&F Statistics"
                          : "Optimize and Analyze Trading Strategies",
             15, 24);

    key_mark(ui, "[E]X", 17, 17);
    ui.write("PORT - CONVERT DATA", 17, 23);
    ui.write("ASCII, DIF, Lotus 123, CompuTrac Formats", 18, 24);
    ui.write("For Spread Sheet - Word Processor - Analysis Programs", 19, 24);

    if (state.plus) {
        key_mark(ui, "[+]", 21, 17);
        ui.write("RANK - SCREEN - ANALYZE DATA", 21, 23);
    }

    // The ranking entry occupies row 21, so with it this line moves from row 22 to row 23 and
    // keeps a blank row above.
    const int change_row = state.plus ? 23 : 22;
    ui.write("Change:", change_row, 17);
    key_mark(ui, "[C]", change_row, 27);
    ui.write("olors ", change_row, 32);
    key_mark(ui, "[D]", change_row, 41);
    ui.write("ate", change_row, 46);
    key_mark(ui, "[T]", change_row, 55);
    ui.write("ime", change_row, 60);

    draw_menu_prompt(ui);
}

std::optional<MenuKey> menu_key(const ui::KeyResult& key) {
    if (key.is(27)) return MenuKey::kQuit;
    // The codes below are compared as characters only for a key of length 1; a key of another
    // length is refused whatever its code.
    if (key.length != 1) return std::nullopt;
    switch (key.code) {
        case '?':
        case '/':
            return MenuKey::kHelp;
        // Letters match in upper case only, so an unfolded "a" would be refused.
        case 'A':
            return MenuKey::kAccess;
        case 'P':
            return MenuKey::kPlot;
        case 'E':
        case 'X':
            return MenuKey::kExport;
        case '+':
        case '=':
            return MenuKey::kRank;
        case 'C':
            return MenuKey::kColors;
        case 'D':
            return MenuKey::kDate;
        case 'T':
            return MenuKey::kTime;
        default:
            return std::nullopt;
    }
}

}  // namespace zq::launcher
