// zqquor: the launcher of the suite.
#include <optional>

#include "launcher/launcher.h"
#include "shared/app/app.h"

// Gives the shared runner the launcher's name, style and callbacks. The state read in prepare is
// moved out in run, so prepare must have finished first; the file name the launcher returns is
// dropped.
int main() {
    using namespace zq;
    std::optional<launcher::LauncherState> state;
    return app::run_program({
        .name = "zqquor",
        .style = launcher::launcher_style(),
        .prepare = [&](const platform::Dos& dos) { state = launcher::read_startup(dos); },
        .run =
            [&](app::Session& s) {
                launcher::Launcher(s.ui, s.clock, s.dos, std::move(*state)).run();
                return 0;
            },
    });
}
