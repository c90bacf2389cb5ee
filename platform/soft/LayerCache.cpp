#include "platform/soft/LayerCache.h"

#include <algorithm>
#include <cstring>

namespace platform::soft {

void LayerCache::beginFrame() {
    previous_.swap(calls_);
    previous_.resize(lastDim_);
    // A frame with no dim at all: no popup open, nothing worth keeping.
    if (previous_.empty()) kept_ = {};
    calls_.clear();
    lastDim_ = 0;
    holding_ = !kept_.calls.empty();
    held_ = 0;
    snapshotWanted_ = false;
}

LayerCache::Step LayerCache::next(const DrawCall& c) {
    snapshotWanted_ = false;
    calls_.push_back(c);
    if (c.dim) lastDim_ = calls_.size();
    if (holding_) {
        if (held_ < kept_.calls.size() && c == kept_.calls[held_]) {
            if (++held_ < kept_.calls.size()) return Step::Hold;
            holding_ = false;
            held_ = 0;
            ++restores_;
            return Step::Restore;
        }
        holding_ = false;  // the held calls are drawn by takeHeld
    }
    snapshotWanted_ = c.dim && calls_ == previous_ && calls_ != kept_.calls;
    return Step::Draw;
}

const DrawCall* LayerCache::takeHeld(size_t& count) {
    holding_ = false;
    count = held_;
    held_ = 0;
    return kept_.calls.data();
}

void LayerCache::snapshot(const PixelTarget& t) {
    kept_.calls = calls_;
    kept_.width = t.width;
    kept_.height = t.height;
    kept_.pixels.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height));
    for (int y = 0; y < t.height; ++y)
        std::memcpy(kept_.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(t.width), t.pixels + static_cast<ptrdiff_t>(y) * t.stride,
                    static_cast<size_t>(t.width) * 4);
    snapshotWanted_ = false;
}

void LayerCache::restore(const PixelTarget& t) const {
    const int w = std::min(t.width, kept_.width), h = std::min(t.height, kept_.height);
    for (int y = 0; y < h; ++y)
        std::memcpy(t.pixels + static_cast<ptrdiff_t>(y) * t.stride, kept_.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(kept_.width),
                    static_cast<size_t>(w) * 4);
}

} // namespace platform::soft
