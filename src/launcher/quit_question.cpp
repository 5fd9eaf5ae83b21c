/*
 * Asks once for confirmation; every key other than Y counts as no.
 */
#include "launcher/quit_question.h"

namespace zq::launcher {

bool quit_question(ui::Ui& ui) {
    ui.color(15);
    ui.status_rule(" Are You Sure? (Y/N): ");
    if (!ui.key_clock().is('Y')) return false;
    ui.clear();
    return true;
}

}  // namespace zq::launcher
