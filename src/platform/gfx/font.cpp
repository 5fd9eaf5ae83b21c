#include "platform/gfx/font.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "platform/gfx/face.h"

namespace zq::platform::gfx {

std::shared_ptr<const Font> builtin_font(int height) {
    height = std::clamp(height, kMinCellHeight, kMaxCellHeight);
    static std::mutex lock;
    static std::array<std::shared_ptr<const Font>, kMaxCellHeight + 1> made;
    std::lock_guard<std::mutex> guard(lock);
    if (!made[height]) {
        auto f = std::make_shared<Font>();
        f->height = height;
        f->rows.assign(static_cast<size_t>(256) * height, 0);
        for (int ch = 0; ch < 256; ++ch) {
            draw_face_glyph(static_cast<uint8_t>(ch), height, f->rows.data() + ch * height);
        }
        made[height] = std::move(f);
    }
    return made[height];
}

}  // namespace zq::platform::gfx
