/*
 * Prompts on row 23 for a date or a time, reads one line and passes the text as typed to the
 * matching setter of the clock. The cursor and the prompt are removed before the text is looked
 * at, so an empty entry leaves neither behind.
 */
#include "launcher/clock_entry.h"

namespace zq::launcher {

void clock_entry(ui::Ui& ui, platform::Clock& clock, ClockField field) {
    ui.status_rule(" Then Press <" + ui::glyph::kEnterKey + "> ");
    ui.clear_row(23);
    ui.locate(23, 20);
    ui.show_cursor(true);
    ui.print(field == ClockField::kDate ? "Enter New Date (MM-DD-YY): "
                                        : "Enter New Time (HH:MM): ");
    const ui::LineResult entry = ui.line_entry();
    ui.show_cursor(false);
    ui.clear_row(23);
    if (entry.length == 0) return;
    if (field == ClockField::kDate) {
        clock.set_date(entry.text);
    } else {
        clock.set_time(entry.text);
    }
}

}  // namespace zq::launcher
