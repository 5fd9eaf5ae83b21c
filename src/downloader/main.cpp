// zqdial: the quote downloader of the suite.
#include <optional>

#include "downloader/downloader.h"
#include "shared/app/app.h"

int main() {
    using namespace zq;
    std::optional<downloader::DialState> state;
    return app::run_program({
        .name = "zqdial",
        .style = downloader::downloader_style(),
        .prepare = [&](const platform::Dos& dos) { state = downloader::read_startup(dos); },
        .run =
            [&](app::Session& s) {
                downloader::Downloader(s.ui, s.dos, std::move(*state)).run();
                return 0;
            },
    });
}
