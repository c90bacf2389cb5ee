#pragma once
// A picture asset: an SVG (rasterised at the size it is drawn) or a PNG.
// Sprites are shared by name; their size in world units is their size in
// pixels divided by pixelsPerUnit (100).

#include "engine/Types.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Sprite {
public:
    enum class Kind { Svg, Image };
    static constexpr float kPixelsPerUnit = 100.0f;

    // "car_2x1" → assets/pictures/car_2x1.svg (or .png). Null, with an
    // error line, when there is no such picture. Loaded once per name.
    static std::shared_ptr<Sprite> load(std::string_view name);
    // A sprite from SVG text in memory (tests, generated pictures).
    static std::shared_ptr<Sprite> fromSvg(std::string name, std::string svg);
    static void clearCache();

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    // The picture's bytes: the SVG text or the PNG file. A picture loaded
    // from a file does not keep its SVG text once it is read (rasterised
    // pictures are kept by the renderer and the picture cache): it is read
    // from the file again when another size is asked for. Empty, with an
    // error line, when the file can no longer be read.
    std::string data() const;
    // A hash of the SVG text as loaded (PictureCache::hash), so the picture
    // cache finds a rasterised copy without the text.
    uint64_t contentHash() const { return contentHash_; }
    // Natural size in pixels and in world units.
    Float2 pixelSize() const { return pixelSize_; }
    Float2 size() const { return pixelSize_ / kPixelsPerUnit; }
    uint64_t id() const { return id_; }

    // Width and height of an SVG document (width/height attributes, else
    // the viewBox); zero when neither is there.
    static Float2 svgSize(std::string_view svg);
    // The document drawn into exactly width x height pixels, stretched
    // along one side if its own aspect differs (its root gets that size,
    // a viewBox of its natural size and preserveAspectRatio="none").
    static std::string svgStretchedTo(std::string_view svg, Float2 natural, int width, int height);

private:
    std::string name_;
    Kind kind_ = Kind::Svg;
    std::string data_;               // empty for an SVG read from path_
    std::filesystem::path path_;     // where an SVG without data_ is read from
    uint64_t contentHash_ = 0;
    Float2 pixelSize_{};
    uint64_t id_ = 0;
};

using SpritePtr = std::shared_ptr<Sprite>;

} // namespace engine
