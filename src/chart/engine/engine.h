// The chart analyzer's graphic analysis: the chart settings screen of main-menu item
// [1], the chart drawn into the graphics kit, its key loop, and the way back to the
// text screen. The other chart features add their commands to the engine's table and
// may draw the chart themselves (the strategies' results plot).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/chart.h"
#include "chart/engine/session.h"
#include "chart/plot_program.h"
#include "platform/gfx/gfx.h"

namespace zq::chart::engine {

// How the kit's screen reaches the user: `begin` when the chart is drawn (the picture
// replaces the text screen), `end` when it is left (the text screen comes back as it
// was). Either may be empty (tests read the kit).
struct GraphicsScreen {
    std::function<void(const platform::gfx::Kit&)> begin;
    std::function<void()> end;
};

// What the settings screen ended with.
enum class SettingsExit { kMenu, kDraw };

// "Change Settings": the settings A..F, their entry rules, # for the grid, the help
// page, S saving through the context. Returns whether the chart is to be drawn.
SettingsExit settings_screen(PlotContext& context);

class ChartEngine {
  public:
    explicit ChartEngine(GraphicsScreen screen = {});

    CommandTable& commands() { return commands_; }
    platform::gfx::Kit& kit() { return kit_; }
    Chart& chart() { return chart_; }

    // Main-menu item [1].
    void graphic_analysis(PlotContext& context);
    // Draws the chart of the loaded window (results mode when the state says so),
    // calls `after_draw` (the results plot's overlays), runs the key loop and goes
    // back to the text screen.
    void show_chart(PlotContext& context, const std::function<void(Chart&)>& after_draw = {});
    // Text mode again and the text screen shown; nothing when no chart is up.
    void to_text_screen() noexcept;

  private:
    GraphicsScreen screen_;
    platform::gfx::Kit kit_;
    Chart chart_{kit_};
    CommandTable commands_ = standard_commands();
    bool shown_ = false;
};

// Plugs the engine into the menu: item [1] and the error trap's way off the chart.
void plug_in(ChartFeatures& features, const std::shared_ptr<ChartEngine>& engine);

// The picture on this program's terminal through the graphics kit's presenter (the
// installation's choice `setting`, ZQ_GRAPHICS, or what the terminal answers), opened
// when the first chart is drawn; without a terminal the picture goes to `png_path`.
GraphicsScreen terminal_screen(const std::filesystem::path& png_path, std::string setting = {});

// What another chart feature does with the engine at start: add its commands to the
// key loop, keep the engine to draw the chart itself.
using EngineExtension = std::function<void(const std::shared_ptr<ChartEngine>&)>;

// `features` with item [1] and the way off the chart of one engine on `screen`.
ChartFeatures with_chart(ChartFeatures features, GraphicsScreen screen,
                         const std::vector<EngineExtension>& extensions = {});

}  // namespace zq::chart::engine
