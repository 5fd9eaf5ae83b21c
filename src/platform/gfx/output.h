// The chart's graphics screen on the program's terminal: the presenter chosen once, the
// picture refreshed whenever the program shows its screen (each key wait), and the text
// screen given back as it was when graphics end. Once the terminal is given back (the
// program ends or hands over) nothing more is sent to it.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/gfx/presenter.h"

namespace zq::platform {
class Terminal;
}

namespace zq::platform::gfx {

class GraphicsOutput {
  public:
    // The presenter of choose_presenter's order for this program's terminal: `setting`
    // (an installation's choice; ZQ_GRAPHICS overrides it), else what the terminal
    // answers to the graphics query (at most kQueryTimeoutMs; keys typed meanwhile are
    // kept), else TERM_PROGRAM. Without a terminal the picture goes to `png_path`.
    static std::unique_ptr<GraphicsOutput> open(std::string_view setting,
                                                const std::filesystem::path& png_path);
    // A given presenter; with a terminal, the picture takes the terminal's screen.
    GraphicsOutput(std::unique_ptr<Presenter> presenter, Terminal* terminal);
    ~GraphicsOutput();
    GraphicsOutput(const GraphicsOutput&) = delete;
    GraphicsOutput& operator=(const GraphicsOutput&) = delete;

    PresenterKind kind() const { return presenter_->kind(); }
    // From now on the kit's screen is the picture; shown now and whenever the terminal
    // would draw the text screen.
    void begin(const Kit& kit);
    // Shows the picture now if it changed (for long work without key waits).
    void show();
    // The picture goes and the text screen comes back as it was. Safe to call twice.
    void end();
    bool active() const { return kit_ != nullptr; }

  private:
    std::unique_ptr<Presenter> presenter_;
    Terminal* terminal_;
    const Kit* kit_ = nullptr;
};

}  // namespace zq::platform::gfx
