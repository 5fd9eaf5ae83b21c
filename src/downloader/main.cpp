// zqdial: the quote downloader of the suite.
#include <optional>

#include "downloader/downloader.h"
#include "downloader/update/session_link.h"
#include "downloader/update/update_flow.h"
#include "platform/printer/host_printer.h"
#include "shared/app/app.h"

int main() {
    using namespace zq;
    // Filled by prepare and moved out by run, so prepare must have succeeded before run
    // dereferences it, and run can use it only once.
    std::optional<downloader::DialState> state;
    return app::run_program({
        .name = "zqdial",
        .style = downloader::downloader_style(),
        .prepare = [&](const platform::Dos& dos) { state = downloader::read_startup(dos); },
        .run =
            [&](app::Session& s) {
                platform::HostPrinter printer(s.dos.program_dir());
                // The empty starter leaves the choice of program starter to Downloader's default;
                // the name that run() returns is not used.
                downloader::Downloader(s.ui, s.dos, std::move(*state), {},
                                       downloader::update::make_update_task(
                                           printer, downloader::update::quote_session))
                    .run();
                return 0;
            },
    });
}
