#pragma once
// Draws the scene: every active drawable (sprites, text) in one list sorted
// by sortingOrder (tree order breaks ties), seen through the main camera;
// then the overlays in their order, in screen pixels. Overlays are where
// full-screen layers live (ad pages today, a UI canvas later); they are also
// offered pointer events first.

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/PictureCache.h"
#include "engine/Sprite.h"
#include "platform/Platform.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Renderer;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // screen pixels, top left corner
    bool contains(Float2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Float2 center() const { return {x + w / 2, y + h / 2}; }
};

platform::RGBA toRGBA(Color c);

// Screen-space drawing for overlays.
class Painter {
public:
    explicit Painter(Renderer& r) : r_(r) {}
    Int2 screenSize() const;
    void fillRect(const Rect& px, Color c);
    // A sprite stretched over px, turned counter-clockwise about its centre.
    void drawSprite(const Sprite& s, const Rect& px, Color tint = Color::white(), float angleDegrees = 0);
    // The left `fill` (0..1) of a sprite over the left part of px, for bars.
    void drawSpriteFilled(const Sprite& s, const Rect& px, float fill, Color tint = Color::white());
    Renderer& renderer() { return r_; }
    // One line of text, pixelHeight tall, placed so that pivot (0..1 of its
    // own size) lies at anchor. Returns the drawn size.
    Float2 drawText(std::string_view text, Float2 anchor, float pixelHeight, Color c, bool bold = false, Float2 pivot = {0.5f, 0.5f});
    Float2 measureText(std::string_view text, float pixelHeight, bool bold = false);
    // The largest pixel height up to pixelHeight at which text is at most
    // width wide (a third of pixelHeight at the least).
    float fitText(std::string_view text, float pixelHeight, float width, bool bold = false);

private:
    Renderer& r_;
};

class Overlay {
public:
    virtual ~Overlay() = default;
    // Higher is drawn later and asked first for pointer events.
    virtual int overlayOrder() const { return 0; }
    // True when the overlay took the event (the scene does not see it).
    virtual bool handlePointer(const platform::InputEvent& /*e*/) { return false; }
    virtual void draw(Painter& p) = 0;
    // Asked just before drawing: true when this frame the overlay hides the
    // whole screen with opaque pixels, so the world and the overlays below
    // it are not drawn.
    virtual bool coversScreen(Renderer& /*r*/) { return false; }
    // A frame that is not drawn (a headless run between screenshots): the
    // layout a draw would have made is made anyway, so what reads places
    // (taps on nodes, hit tests) sees the same screen a drawn frame shows.
    virtual void layoutWithoutDrawing() {}
};

// Passed to drawables: where the camera looks and how to get textures.
struct RenderContext {
    Renderer& renderer;
    const Camera& camera;
    float pixelsPerUnit;
};

// A component that draws itself in the world pass.
class Drawable : public Component {
public:
    int sortingOrder = 0;
    virtual void draw(RenderContext& ctx) = 0;
};

class Renderer {
public:
    explicit Renderer(platform::Graphics& g);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render(Node& root, const std::vector<Overlay*>& overlays);

    // Textures, cached: an SVG sprite rasterised near the pixel size asked
    // for; a line of text at a pixel height.
    platform::TextureInfo spriteTexture(const Sprite& s, float pixelW, float pixelH);
    platform::TextureInfo textTexture(std::string_view text, int pixelHeight, bool bold);
    // The width in pixels textTexture would give the text, measured without
    // drawing it (a label trying its lines at a size); kept.
    int textWidth(std::string_view text, int pixelHeight, bool bold);
    // Draws a texture so that its centre is at `center`, size in pixels,
    // turned counter-clockwise by worldDegrees (the world's sense).
    void drawQuad(platform::TextureId tex, const platform::FRect* src, Float2 center, Float2 size, float worldDegrees, Color tint,
                  bool mirrored);

    platform::Graphics& graphics() { return g_; }
    // Where rasterised pictures are kept between runs (off until a folder
    // is given).
    PictureCache& pictureCache() { return pictures_; }
    // Pictures made so far: rasterised from their SVG, or read back from the
    // picture cache, and the milliseconds each took in all.
    struct PictureCounts {
        int rasterised = 0;
        int readBack = 0;
        double rasterMs = 0;
        double readMs = 0;
    };
    const PictureCounts& pictureCounts() const { return counts_; }
    size_t lastDrawCount() const { return lastDraws_; }
    size_t cachedTextures() const { return spriteTex_.size() + textTex_.size(); }
    void clearCache();
    // Whether a frame is drawn every frame (the default) or only now and
    // then (a screenshot of a run that does not draw): then there is no run
    // of frames to wait for, and each size asked for is made at once.
    void setEveryFrameDrawn(bool on) { everyFrame_ = on; }

    // For checks of what a player can read: each line of text drawn in a
    // frame, where and in which colour (after the theme's swap), recorded
    // while on; and frames drawn with every text left out, which shows what
    // lies behind the texts.
    struct DrawnText {
        std::string text;
        Rect px;
        platform::RGBA colour;
        int layer = 0;  // the overlayOrder of the overlay that drew it; kWorldLayer for the world pass
    };
    static constexpr int kWorldLayer = -(1 << 30);
    void setTextProbe(bool record, bool hideText) {
        recordText_ = record;
        hideText_ = hideText;
    }
    const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }

private:
    struct SpriteTex {
        platform::TextureInfo tex;
        uint64_t lastUsed = 0;
    };
    // A size asked for without a texture of its own yet: made once it has
    // been asked for in two frames running, so sizes that change every
    // frame (a scale tween) reuse the nearest texture meanwhile.
    struct Wanted {
        uint64_t lastFrame = 0;
        int frames = 0;
    };
    // cachedOnly: only from the picture cache, else an empty texture.
    platform::TextureInfo rasterise(const Sprite& s, int w, int h, bool cachedOnly = false);
    // The picture at w x h, fitted at its own aspect or stretched to it,
    // from the picture cache or (unless cachedOnly) rasterised now.
    platform::Pixels picture(const Sprite& s, int w, int h, bool stretched, bool cachedOnly);
    struct TextTex {
        platform::TextureInfo tex;
        uint64_t lastUsed = 0;
    };
    void evict();

    platform::Graphics& g_;
    PictureCache pictures_;
    PictureCounts counts_;
    std::map<std::tuple<uint64_t, int, int>, SpriteTex> spriteTex_;
    std::map<std::tuple<uint64_t, int, int>, Wanted> wanted_;
    std::map<std::tuple<std::string, int, bool>, TextTex, std::less<>> textTex_;
    std::string textLanguage_;  // the language textTex_ were drawn in
    std::map<std::tuple<std::string, int, bool>, int, std::less<>> textWidths_;
    uint64_t frame_ = 0;
    bool everyFrame_ = true;
    size_t lastDraws_ = 0;
    std::vector<Drawable*> list_;
    bool recordText_ = false, hideText_ = false;
    int layer_ = kWorldLayer;
    std::unordered_map<platform::TextureId, std::string> textOf_;  // text textures' lines, while probing
    std::vector<DrawnText> drawnTexts_;
};

} // namespace engine
