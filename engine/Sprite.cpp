#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/PictureCache.h"
#include "engine/Resources.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace engine {

namespace {
std::map<std::string, SpritePtr, std::less<>>& cache() {
    static std::map<std::string, SpritePtr, std::less<>> m;
    return m;
}
uint64_t g_nextId = 1;

// The value of attribute `name` on the root <svg ...> element.
std::string rootAttribute(std::string_view svg, std::string_view name) {
    const size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return {};
    const size_t close = svg.find('>', open);
    std::string_view tag = svg.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open);
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        const bool wordStart = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t');
        size_t eq = at + name.size();
        if (wordStart && eq < tag.size() && tag[eq] == '=' && eq + 1 < tag.size()) {
            const char q = tag[eq + 1];
            const size_t end = tag.find(q, eq + 2);
            if (end != std::string_view::npos) return std::string(tag.substr(eq + 2, end - eq - 2));
        }
        at += name.size();
    }
    return {};
}

// PNG header: width and height are big-endian at bytes 16..23.
Float2 pngSize(std::string_view b) {
    if (b.size() < 24 || b.substr(1, 3) != "PNG") return {};
    auto be = [&](size_t i) {
        return (static_cast<uint32_t>(static_cast<unsigned char>(b[i])) << 24) | (static_cast<uint32_t>(static_cast<unsigned char>(b[i + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(b[i + 2])) << 8) | static_cast<uint32_t>(static_cast<unsigned char>(b[i + 3]));
    };
    return {static_cast<float>(be(16)), static_cast<float>(be(20))};
}
} // namespace

Float2 Sprite::svgSize(std::string_view svg) {
    const std::string w = rootAttribute(svg, "width");
    const std::string h = rootAttribute(svg, "height");
    if (!w.empty() && !h.empty()) return {std::strtof(w.c_str(), nullptr), std::strtof(h.c_str(), nullptr)};
    const std::string vb = rootAttribute(svg, "viewBox");
    float x = 0, y = 0, vw = 0, vh = 0;
    if (!vb.empty() && std::sscanf(vb.c_str(), "%f %f %f %f", &x, &y, &vw, &vh) == 4) return {vw, vh};
    return {};
}

std::string Sprite::svgStretchedTo(std::string_view svg, Float2 natural, int width, int height) {
    const size_t open = svg.find("<svg");
    const size_t close = open == std::string_view::npos ? open : svg.find('>', open);
    if (close == std::string_view::npos) return std::string(svg);
    std::string tag(svg.substr(open, close - open));
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing) tag.pop_back();
    // Drops `name="..."` (either quote) where name starts a word.
    auto drop = [&](std::string_view name) {
        for (size_t at = 0; (at = tag.find(name, at)) != std::string::npos;) {
            const size_t eq = at + name.size();
            const bool word = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
            if (!word || eq + 1 >= tag.size() || tag[eq] != '=' || (tag[eq + 1] != '"' && tag[eq + 1] != '\'')) {
                at = eq;
                continue;
            }
            const size_t end = tag.find(tag[eq + 1], eq + 2);
            if (end == std::string::npos) return;
            tag.erase(at, end + 1 - at);
        }
    };
    drop("width");
    drop("height");
    drop("preserveAspectRatio");
    char extra[160];
    if (rootAttribute(svg, "viewBox").empty())
        std::snprintf(extra, sizeof extra, " viewBox=\"0 0 %g %g\"", static_cast<double>(natural.x), static_cast<double>(natural.y));
    else
        extra[0] = '\0';
    tag += extra;
    std::snprintf(extra, sizeof extra, " width=\"%d\" height=\"%d\" preserveAspectRatio=\"none\"", width, height);
    tag += extra;
    if (selfClosing) tag += '/';
    return std::string(svg.substr(0, open)) + tag + std::string(svg.substr(close));
}

SpritePtr Sprite::fromSvg(std::string name, std::string svg) {
    auto s = std::make_shared<Sprite>();
    s->name_ = std::move(name);
    s->kind_ = Kind::Svg;
    s->pixelSize_ = svgSize(svg);
    s->contentHash_ = PictureCache::hash(svg);
    s->data_ = std::move(svg);
    s->id_ = g_nextId++;
    if (s->pixelSize_.x <= 0 || s->pixelSize_.y <= 0) Log::error("picture " + s->name_ + " has no size (width/height or viewBox)");
    return s;
}

SpritePtr Sprite::load(std::string_view name) {
    if (auto it = cache().find(name); it != cache().end()) return it->second;
    SpritePtr s;
    const std::string base = "pictures/" + std::string(name);
    if (auto p = Resources::findFile(base + ".svg"); !p.empty()) {
        if (auto text = readTextFile(p)) {
            s = fromSvg(std::string(name), std::move(*text));
            // Read again from the file when a size is rasterised.
            s->data_ = {};
            s->data_.shrink_to_fit();
            s->path_ = std::move(p);
        }
    } else if (auto png = Resources::findFile(base + ".png"); !png.empty()) {
        if (auto bytes = readTextFile(png)) {
            s = std::make_shared<Sprite>();
            s->name_ = std::string(name);
            s->kind_ = Kind::Image;
            s->pixelSize_ = pngSize(*bytes);
            s->data_ = std::move(*bytes);
            s->id_ = g_nextId++;
        }
    }
    if (!s) {
        Log::error("picture \"" + std::string(name) + "\" not found");
        return nullptr;
    }
    cache().emplace(std::string(name), s);
    return s;
}

std::string Sprite::data() const {
    if (path_.empty()) return data_;
    std::string why;
    auto text = readTextFile(path_, &why);
    if (!text) {
        Log::error("picture " + name_ + ": " + path_.string() + " " + why);
        return {};
    }
    if (PictureCache::hash(*text) != contentHash_)
        Log::debug("picture " + name_ + ": " + path_.string() + " changed since it was loaded; drawing it as it is now");
    return std::move(*text);
}

void Sprite::clearCache() { cache().clear(); }

} // namespace engine
