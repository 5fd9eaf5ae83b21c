/*
 * Draws the record-limit notice and holds it until a key is pressed, taking the number shown from
 * kMaxRecords.
 */
#include "shared/market/unable_screen.h"

#include "shared/market/data_file.h"
#include "shared/number.h"

namespace zq::market {

void show_too_many_records(ui::Ui& ui) {
    ui.clear();
    ui.beep();
    ui.inverse();
    ui.centre("UNABLE--" + num::item(static_cast<float>(kMaxRecords)) + "--RECORDS MAXIMUM", 10);
    ui.status("Press <SPACEBAR> to Continue");
    ui.key_wait();
}

}  // namespace zq::market
