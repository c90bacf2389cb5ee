#include "platform/ViewShape.h"

#include <algorithm>

namespace platform {

Int2 ViewShape::portraitLayout() const {
    const Int2 px{std::max(1, pixels.x), std::max(1, pixels.y)};
    if (px.x <= px.y) return px;
    if (sidewaysPhone()) return {px.y, px.x};
    return {std::min(px.x, px.y * 3 / 4), px.y};
}

} // namespace platform
