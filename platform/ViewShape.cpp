#include "platform/ViewShape.h"

#include <algorithm>

namespace platform {

Int2 ViewShape::portraitLayout() const {
    const Int2 px{std::max(1, pixels.x), std::max(1, pixels.y)};
    if (px.x <= px.y) return px;
    if (sidewaysPhone()) return {px.y, px.x};
    return {std::min(px.x, px.y * 3 / 4), px.y};
}

Int2 openingWindowSize(Int2 usable, Int2 logical) {
    const float lw = static_cast<float>(std::max(1, logical.x)), lh = static_cast<float>(std::max(1, logical.y));
    const float roomH = static_cast<float>(std::max(1, usable.y - kWindowTitleRoom));
    const float roomW = static_cast<float>(std::max(1, usable.x)) * 0.95f;
    float h = std::clamp(static_cast<float>(usable.y) * 0.85f, static_cast<float>(kWindowMinHeight), static_cast<float>(kWindowMaxHeight));
    h = std::min({h, roomH, roomW * lh / lw});
    return {std::max(1, static_cast<int>(h * lw / lh + 0.5f)), std::max(1, static_cast<int>(h + 0.5f))};
}

} // namespace platform
