// zqexport: the exporter of the suite.
#include <optional>

#include "export/exporter.h"
#include "shared/app/app.h"

// Hands the shared program runner a name, a style and two callbacks. Prepare fills the optional
// state and run moves it into the exporter, so prepare has to come first.
int main() {
    using namespace zq;
    std::optional<exporter::ExportState> state;
    return app::run_program({
        .name = "zqexport",
        .style = exporter::export_style(),
        .prepare = [&](const platform::Dos& dos) { state = exporter::read_startup(dos); },
        .run =
            [&](app::Session& s) {
                exporter::Exporter(s.ui, s.dos, std::move(*state)).run();
                return 0;
            },
    });
}
