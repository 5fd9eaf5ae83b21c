// A small full-screen program for the graphics kit's end-to-end tests: a text screen,
// and on g a chart-like picture through the presenter the kit chooses; d draws more on
// the picture, l leaves graphics, x ends. Every key read is listed on row 3, the chosen
// presenter on row 2 (both seen once the text screen is back).
#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/console/terminal.h"
#include "platform/gfx/output.h"

using namespace zq::platform;

int main() {
    std::string why;
    auto term = Terminal::open(read_screen_settings("."), &why);
    if (!term) {
        std::fprintf(stderr, "zq_gfx_demo: %s\n", why.c_str());
        return 1;
    }
    Console con(*term, term.get());
    con.mem().clear(make_attr(7, 1));
    con.mem().put(1, 1, "TEXT SCREEN", make_attr(15, 1));
    con.mem().put(25, 1, "g graphics  d draw  l leave  x exit", make_attr(0, 7));
    std::string keys = "KEYS:";
    gfx::Kit kit;
    std::unique_ptr<gfx::GraphicsOutput> out;
    for (;;) {
        const std::optional<PcKey> k = con.read_key(-1);
        if (!k || k->extended()) continue;
        keys += static_cast<char>(k->code());
        con.mem().put(3, 1, keys, make_attr(7, 1));
        switch (k->code()) {
            case 'g':
                if (!out) out = gfx::GraphicsOutput::open("", "GFXDEMO.PNG");
                con.mem().put(2, 1, "PRESENTER " + std::string(gfx::presenter_name(out->kind())),
                              make_attr(7, 1));
                kit.set_mode(16);
                kit.line(72, 300, 632, 300, 1);
                kit.line(72, 20, 632, 280, 2);
                kit.text("CHART", 8 * 37 + 1, 8 * 10, 0, 1);
                out->begin(kit);
                break;
            case 'd':
                kit.text("MORE", 8 * 37 + 1, 8 * 20, 0, 14);
                break;
            case 'l':
                kit.set_mode(gfx::kColourTextMode);
                if (out) out->end();
                break;
            case 'x':
                return 0;
            default:
                break;
        }
    }
}
