// zqaccess: the data manager of the suite.
#include <optional>

#include "datamgr/datamgr.h"
#include "platform/printer/host_printer.h"
#include "shared/app/app.h"

int main() {
    using namespace zq;
    // Filled by prepare and read by run, so it lives outside both lambdas; run dereferences it
    // without a test and relies on prepare having finished first.
    std::optional<datamgr::Startup> startup;
    return app::run_program({
        .name = "zqaccess",
        .style = datamgr::data_manager_style(),
        .prepare =
            [&](const platform::Dos& dos) { startup = datamgr::read_startup(dos.program_dir()); },
        .run =
            [&](app::Session& s) {
                // Declared before dm, which keeps a reference to it, so it is destroyed after dm.
                platform::HostPrinter printer(s.dos.program_dir());
                datamgr::DataManager dm(s.ui, s.dos, s.clock, printer);
                datamgr::start(dm, *startup);
                datamgr::run(dm);
                return 0;
            },
    });
}
