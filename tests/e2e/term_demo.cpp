// A small full-screen program for the terminal's end-to-end tests: it draws colours,
// blinking, inverse and box glyphs, shows every key it reads, and on request exits,
// crashes or hands over to a second copy of itself.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/console/console.h"
#include "platform/console/terminal.h"
#include "platform/exec_hooks.h"

using namespace zq::platform;

namespace {

void draw(TextMemory& mem, const std::string& title) {
    mem.clear(make_attr(7, 0));
    mem.put(1, 1, title, make_attr(15, 1));
    // Row 3: letters A-P in the sixteen foreground colours over changing backgrounds.
    for (int fg = 0; fg < 16; ++fg) {
        mem.set(3, fg + 1, Cell{static_cast<uint8_t>('A' + fg), make_attr(fg, (fg + 1) % 8)});
    }
    mem.put(4, 1, "BLINK", make_attr(14, 4, true));
    mem.put(5, 1, "INVERSE", make_attr(1, 7));
    mem.put(6, 1, "\xC9\xCD\xBB \x11\xC4\xD9 \xFE", make_attr(7, 0));
    mem.put(25, 1, "q quit  x exit  c crash  a abort  t throw  e hand over  v cursor",
            make_attr(0, 7));
}

std::string describe(const PcKey& k) {
    if (k.extended()) return "KEY 0 " + std::to_string(k.code());
    return "KEY " + std::to_string(k.code());
}

[[noreturn]] void hand_over(const char* self, const char* mode) {
    run_exec_hooks();
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(mode), nullptr};
    execv("/proc/self/exe", argv);
    std::perror("execv");
    std::exit(4);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "first";
    if (mode == "early") {
        // A program that finds it cannot start (a missing start-up file, say).
        restore_inherited_terminal();
        std::fputs("missing start-up file\n", stderr);
        return 2;
    }
    std::string why;
    auto term = Terminal::open(read_screen_settings("."), &why);
    if (!term) {
        std::fprintf(stderr, "zq_term_demo: %s\n", why.c_str());
        return 1;
    }
    Console con(*term, term.get());
    draw(con.mem(), mode == "second" ? "SECOND PROGRAM" : "ZQ TERMINAL DEMO");
    int count = 0;
    for (;;) {
        const std::optional<PcKey> k = con.read_key(-1);
        if (!k) continue;
        ++count;
        con.mem().put(10, 1, std::string(40, ' '), make_attr(7, 0));
        con.mem().put(10, 1, describe(*k) + " #" + std::to_string(count), make_attr(7, 0));
        if (k->extended()) continue;
        switch (k->code()) {
            case 'q':
                return 0;
            case 'x':
                std::exit(3);
            case 'c': {
                // A real invalid access, not a raised signal.
                // The address comes from a volatile so the optimiser cannot see it.
                static volatile uintptr_t bad_address = 16;
                auto* p = reinterpret_cast<volatile int*>(bad_address);
                *p = 1;
                break;
            }
            case 'a':
                std::abort();
            case 't':
                throw std::runtime_error("nobody catches this");
            case 'e':
                hand_over(argv[0], "second");
            case 'E':
                hand_over(argv[0], "early");
            case 'b':
                con.beep();
                break;
            case 'v':
                con.mem().cursor_visible = !con.mem().cursor_visible;
                con.mem().cursor_row = 20;
                con.mem().cursor_col = 10;
                break;
            default:
                break;
        }
    }
}
