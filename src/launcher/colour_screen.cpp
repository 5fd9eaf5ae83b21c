/*
 * Lets the user change two colours in a loop: draw the screen, read a letter, ask for a number and
 * apply it at once. The loop works on its own copy of the colours, which it returns on Enter or
 * Esc. A refused letter or an equal pair beeps and starts the loop over, while a bad number is
 * asked for again inside enter_value.
 */
#include "launcher/colour_screen.h"

#include <string>

#include "shared/number.h"

namespace zq::launcher {

namespace {

void draw(ui::Ui& ui, const settings::Colors& c) {
    ui.title_box(" DISPLAY COLORS ");
    // Colour 0 is drawn on background 7 because on background 0 it would not show; 1 to 7 follow
    // in columns 37 to 43.
    ui.color(0, 7);
    ui.write("0", 6, 36);
    for (int colour = 1; colour <= 7; ++colour) {
        ui.color(colour, 0);
        ui.write(std::to_string(colour), 6, 36 + colour);
    }
    ui.write("<A> Background Color: (0 to 7)", 10, 21);
    ui.write("=" + num::item(static_cast<float>(c.background)), 10, 55);
    ui.write("<B> Foreground Color: (0 to 7)", 12, 21);
    ui.write("=" + num::item(static_cast<float>(c.foreground)), 12, 55);
}

void prompt(ui::Ui& ui, std::string_view text) {
    ui.clear_row(23);
    ui.locate(23, 25);
    ui.show_cursor(true);
    ui.print(text);
}

// The new value of one colour; nullopt for an empty entry. Out-of-range or non-whole
// entries beep and ask again.
std::optional<int> enter_value(ui::Ui& ui, char letter) {
    ui.status("Then Press <" + ui::glyph::kEnterKey + ">");
    for (;;) {
        prompt(ui, std::string("Enter Change for <") + letter + ">: ");
        const ui::LineResult entry = ui.line_entry();
        if (entry.length == 0) return std::nullopt;
        // Refused text yields no value, so only an accepted number or an empty entry leaves this
        // loop.
        if (auto value = settings::colour_number(entry.text)) return value;
        ui.beep();
    }
}

}  // namespace

settings::Colors colour_screen(ui::Ui& ui, settings::Colors c) {
    for (;;) {
        draw(ui, c);
        prompt(ui, "Enter Letter for Change: ");
        const ui::KeyResult key = ui.key_echo();
        ui.show_cursor(false);
        if (key.is(13) || key.is(27)) {
            // Shown while the caller writes the colour file.
            ui.working();
            ui.console().present();
            return c;
        }
        if (!key.is('A') && !key.is('B')) {
            ui.beep();
            continue;
        }
        const bool background = key.is('A');
        const auto value = enter_value(ui, background ? 'A' : 'B');
        ui.show_cursor(false);
        if (!value) continue;
        // Text in its own background colour could not be read.
        if (*value == (background ? c.foreground : c.background)) {
            // The new value is compared with the other colour of the pair: with foreground 7,
            // entering 7 for the background is refused.
            ui.beep();
            continue;
        }
        (background ? c.background : c.foreground) = *value;
        ui.set_user_colors(c.foreground, c.background);
    }
}

}  // namespace zq::launcher
