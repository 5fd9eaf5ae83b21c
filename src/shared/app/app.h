// The start of every program: its start-up files read while the user's terminal is still
// as it was (a missing file ends the program with one line naming it, never a half-drawn
// screen), then the full screen, the suite clock, the DOS stand-in and the toolkit for
// its loop, and the terminal given back at the end.
#pragma once

#include <functional>
#include <string>

#include "platform/console/console.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "shared/ui/ui.h"

namespace zq::app {

// What a program's loop works with.
struct Session {
    platform::Dos& dos;
    platform::Clock& clock;
    platform::Console& console;
    ui::Ui& ui;
};

struct Program {
    std::string name;  // "zqquor": begins every message on the terminal
    ui::Style style;
    // Reads the start-up files from dos.program_dir(). A StartupFileError (or any other
    // error) ends the program with status 1 before the screen opens.
    std::function<void(const platform::Dos& dos)> prepare;
    // The program's loop on the open screen; returns the exit status. It does not
    // return when it hands over to another program.
    std::function<int(Session& session)> run;
};

// For main(): the program's exit status. The program directory is the current directory.
int run_program(const Program& program);

}  // namespace zq::app
