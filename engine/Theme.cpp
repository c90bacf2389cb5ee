#include "engine/Theme.h"

#include "engine/Renderer.h"
#include "engine/Resources.h"

namespace engine {

void Theme::use(Look look) {
    look_ = std::move(look);
    variants_.clear();
    on_ = true;
}

void Theme::off() {
    on_ = false;
    look_ = {};
    variants_.clear();
}

const Sprite& Theme::picture(const Sprite& s) {
    if (!on_ || look_.pictureSuffix.empty()) return s;
    auto it = variants_.find(s.id());
    if (it == variants_.end()) {
        // Looked up once per picture, quietly: most pictures have no variant.
        const std::string name = s.name() + look_.pictureSuffix;
        const bool there = !Resources::findFile("pictures/" + name + ".svg").empty() || !Resources::findFile("pictures/" + name + ".png").empty();
        it = variants_.emplace(s.id(), there ? Sprite::load(name) : nullptr).first;
    }
    return it->second ? *it->second : s;
}

platform::RGBA Theme::drawn(Color c) {
    platform::RGBA px = toRGBA(c);
    if (!on_) return px;
    const uint32_t rgb = (uint32_t{px.r} << 16) | (uint32_t{px.g} << 8) | px.b;
    if (auto it = look_.colours.find(rgb); it != look_.colours.end())
        px = {static_cast<uint8_t>(it->second >> 16), static_cast<uint8_t>(it->second >> 8), static_cast<uint8_t>(it->second), px.a};
    return px;
}

} // namespace engine
