// The launcher's one loop: main menu -> one task -> main menu, until the user quits or a
// program starts. Every error of a task goes to the launcher's problem box.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/launcher_state.h"
#include "launcher/program_start.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "shared/ui/ui.h"

namespace zq::launcher {

// Starts a program by file name, replacing this process; raises 53 when it is missing.
using ProgramStarter = std::function<void(std::string_view file)>;

// The toolkit's copy for the launcher: its title box, help-page text and "working".
ui::Style launcher_style();

class Launcher {
  public:
    // `start` defaults to Dos::exec_program.
    Launcher(ui::Ui& ui, platform::Clock& clock, platform::Dos& dos, LauncherState state,
             ProgramStarter start = {});

    // nullopt when the user quit; otherwise the file of the program started (only seen
    // when the starter returns, as a test's does).
    std::optional<std::string> run();

    const LauncherState& state() const { return state_; }

  private:
    enum class Next { kMenu, kQuit, kStarted };
    Next menu_task();
    Next start(Program p);

    ui::Ui& ui_;
    platform::Clock& clock_;
    platform::Dos& dos_;
    LauncherState state_;
    ProgramStarter start_;
    char start_drive_;
    std::string started_;
};

}  // namespace zq::launcher
