// Showing the kit's screen: a PNG file, the kitty graphics protocol, sixel, the iTerm2
// inline image, or colour half blocks, behind one interface. The encoders are pure
// functions of the screen so that tests read their bytes; the presenters add the cursor
// placement and the clearing around them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/gfx.h"

namespace zq::platform::gfx {

enum class PresenterKind { png, kitty, sixel, iterm, blocks };

// "png", "kitty", "sixel", "iterm" or "blocks" (any case); nullopt for anything else.
std::optional<PresenterKind> presenter_from_text(std::string_view text);
std::string_view presenter_name(PresenterKind kind);

// The environment variable that overrides the choice for one run.
inline constexpr const char* kGraphicsVar = "ZQ_GRAPHICS";

// The terminal's size in cells and, when it tells, in pixels (0 when not).
struct TermSize {
    int cols = 80;
    int rows = 25;
    int width_px = 0;
    int height_px = 0;
};
TermSize terminal_size(int fd);

// Where a picture goes: from the top left, `cols` x `rows` cells holding `width_px` x
// `height_px` pixels of the terminal.
struct Placement {
    int cols = 0;
    int rows = 0;
    int width_px = 0;
    int height_px = 0;
};
// The largest picture of the mode's displayed shape that fits the terminal without
// touching its last row (so nothing can scroll). A terminal that gives no pixel size is
// taken to have cells of 8 x 16 pixels.
Placement place_picture(const ModeInfo& mode, const TermSize& term);

// The kitty graphics query and the primary device attributes request, sent together: a
// terminal answers DA1 always, and kitty's answer comes before it.
inline constexpr std::string_view kGraphicsQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";
inline constexpr int kQueryTimeoutMs = 250;

struct TerminalReplies {
    bool kitty = false;  // the graphics query was answered OK
    bool da1 = false;    // the device attributes came (the end of the replies)
    bool sixel = false;  // DA1 lists attribute 4
};
// Takes the replies out of terminal input; whatever else came (keys typed meanwhile) is
// appended to `rest` in order. An unfinished reply at the end is dropped.
TerminalReplies parse_replies(std::string_view input, std::string* rest);

// The presenter of the order: a valid setting or ZQ_GRAPHICS value first; not a
// terminal -> png; the replies (kitty, then sixel when available); TERM_PROGRAM
// iTerm.app, WezTerm or vscode -> iterm; else blocks.
PresenterKind choose_presenter(std::string_view override_text, bool terminal,
                               const TerminalReplies& replies, std::string_view term_program);

// --- encoders ---------------------------------------------------------------------

// The screen as a PNG of `width` x `height` pixels (nearest pixel scaling; 0 for the
// screen's own size).
std::string encode_png(const Kit& kit, int width = 0, int height = 0);
// Square pixels: the mode's width and the height that keeps the displayed shape.
int square_height(const ModeInfo& mode);
// A kitty image (id `image_id`) from PNG bytes, stretched over cols x rows cells, the
// cursor left where it was; sent in chunks of 4096 base64 characters.
std::string encode_kitty(std::string_view png, int cols, int rows, int image_id);
std::string kitty_delete(int image_id);
// The iTerm2 inline image of PNG bytes over cols x rows cells.
std::string encode_iterm(std::string_view png, int cols, int rows);
// The screen as upper-half-block characters in PC colours over cols x rows cells: each
// half cell shows the most frequent colour other than the background among its pixels
// (the background only when it holds nothing else), so 1-pixel lines stay. Each row
// starts with a cursor move; the kit's text marks appear as real characters in their
// cells.
std::string encode_blocks(const Kit& kit, int cols, int rows);
// The screen as sixel data of width_px x height_px pixels; nullopt when the build has
// no libsixel.
std::optional<std::string> encode_sixel(const Kit& kit, int width_px, int height_px);
bool sixel_available();

// Base64 (standard alphabet, padded).
std::string base64(std::string_view bytes);

// --- presenters -------------------------------------------------------------------

using Writer = std::function<void(std::string_view bytes)>;

class Presenter {
  public:
    virtual ~Presenter() = default;
    virtual PresenterKind kind() const = 0;
    // Shows the screen (again, if it changed since).
    virtual void show(const Kit& kit) = 0;
    // Takes the picture away; the text screen is drawn again by its owner afterwards.
    virtual void hide() = 0;
};

struct PresenterSetup {
    Writer write;                    // to the terminal
    std::function<TermSize()> size;  // the terminal's size now
    std::filesystem::path png_path;  // the png presenter's file
};
std::unique_ptr<Presenter> make_presenter(PresenterKind kind, PresenterSetup setup);

}  // namespace zq::platform::gfx
