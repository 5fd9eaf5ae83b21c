// zqplot: the chart analyzer of the suite, started as "zqplot" + the data-type digit.
#include <memory>
#include <optional>

#include "chart/cursor/cursor.h"
#include "chart/engine/engine.h"
#include "chart/engine/results.h"
#include "chart/listing/listing.h"
#include "chart/plot_program.h"
#include "chart/print/print_command.h"
#include "chart/strategy/strategy_screens.h"
#include "platform/console/screen_settings.h"
#include "platform/printer/host_printer.h"
#include "shared/app/app.h"

int main() {
    using namespace zq;
    // Empty until prepare has read the startup files; run dereferences it and moves it out, so
    // prepare has to come first and run can use it only once.
    std::optional<chart::PlotState> state;
    ui::Style style;
    style.program_title = std::string(chart::kProgramTitle);
    return app::run_program({
        .name = "zqplot",
        .style = style,
        .prepare = [&](const platform::Dos& dos) { state = chart::read_startup(dos); },
        .run =
            [&](app::Session& s) {
                platform::HostPrinter printer(s.dos.program_dir());
                // Shared ownership: the cursor, the results chart and the plug-in are handed this
                // same engine.
                auto engine =
                    std::make_shared<chart::engine::ChartEngine>(chart::engine::terminal_screen(
                        s.dos.program_dir() / "ZQPLOT.PNG",
                        platform::read_screen_settings(s.dos.program_dir()).graphics));
                chart::cursor::add_cursor(engine);
                chart::ChartFeatures features = chart::strategy::with_strategies(
                    chart::listing::with_listing({}), chart::engine::results_chart(engine));
                chart::print::add_print_commands(engine->commands());
                chart::engine::plug_in(features, engine);
                // PlotProgram takes the printer by reference, so the printer is declared first and
                // outlives it.
                chart::PlotProgram(s.ui, s.dos, printer, std::move(*state), std::move(features))
                    .run();
                return 0;
            },
    });
}
