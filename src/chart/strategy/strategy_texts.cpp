/*
 * Shows two status-line prompts for the strategy screens and reads the keys that answer them.
 */
#include "chart/strategy/strategy_texts.h"

#include <string>

namespace zq::chart::strategy {

void too_many_trials(ui::Ui& ui) {
    ui.beep();
    ui.status("1600 Trials Maximum - " + std::string(kContinue));
    ui.key_wait();
}

bool stop_requested(ui::Ui& ui) {
    if (!ui.console().key_waiting()) return false;
    ui.status(kPaused);
    // Keys other than Space, Esc and Backspace are ignored and the pause goes on.
    for (;;) {
        const ui::KeyResult key = ui.key_wait();
        if (key.is('\x1b') || key.is('\b')) return true;
        if (key.is(' ')) {
            ui.status(kStopText);
            return false;
        }
    }
}

}  // namespace zq::chart::strategy
