// zqeval: the performance analyzer of the suite.
#include <optional>

#include "perf/analyzer.h"
#include "platform/printer/host_printer.h"
#include "shared/app/app.h"

int main() {
    using namespace zq;
    // Empty until the prepare step fills it, because reading the settings needs the program
    // directory. The run step dereferences it without a test and moves it out, so prepare must
    // come first and run can happen once.
    std::optional<perf::Startup> startup;
    return app::run_program({
        .name = "zqeval",
        .style = perf::perf_style(),
        .prepare =
            [&](const platform::Dos& dos) { startup = perf::read_startup(dos.program_dir()); },
        .run =
            [&](app::Session& s) {
                platform::HostPrinter printer(s.dos.program_dir());
                perf::Analyzer analyzer(s.ui, s.dos, s.clock, printer, std::move(*startup));
                analyzer.run();
                return 0;
            },
    });
}
