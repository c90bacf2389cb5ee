#pragma once
// Graphics over an SDL_Renderer: the window's renderer on the desktop, a
// software renderer on an off-screen surface in headless runs. Pictures
// come through SDL2_image (SVG via its nanosvg, PNG), text through SDL2_ttf
// with DejaVu Sans.

#include "platform/Platform.h"
#include "platform/soft/LayerCache.h"
#include "platform/soft/SpanTexture.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace platform {

class SdlGraphics final : public Graphics {
public:
    explicit SdlGraphics(SDL_Renderer* renderer);
    // A software renderer and the surface it draws on: the clear and the
    // common sprite draw (unturned, unflipped, at the texture's own size,
    // white or only faded) then write straight into the surface's pixels
    // instead of going through SDL's per-pixel blitters.
    SdlGraphics(SDL_Renderer* renderer, SDL_Surface* surface);
    ~SdlGraphics() override;

    Int2 outputSize() const override;
    void beginFrame(RGBA clear) override;
    void present() override;
    Pixels svgPixels(std::string_view svg, int width, int height) override;
    TextureInfo textureFromPixels(Pixels pixels) override;
    TextureInfo textureFromImage(std::string_view bytes) override;
    TextureInfo textureFromText(std::string_view utf8, int pixelSize, bool bold) override;
    int textWidth(std::string_view utf8, int pixelSize, bool bold) override;
    bool canRenderText(std::string_view utf8) const override;
    void destroyTexture(TextureId id) override;
    void dropCopy(TextureId id) override;
    bool textureOpaque(TextureId id) const override;
    void drawTexture(TextureId id, const FRect* src, const FRect& dst, float angleDegrees, RGBA tint, Flip flip) override;
    void fillRect(const FRect& r, RGBA color) override;
    void fillQuad(const Float2 corners[4], RGBA color) override;
    void drawTriangles(TextureId id, const Float2* points, const Float2* uv, int count, const int* indices, int indexCount,
                       RGBA tint) override;
    bool savePng(const std::string& path) override;

    SDL_Renderer* renderer() const { return renderer_; }

    // Window use: every frame is drawn at this fixed size, into an
    // off-screen picture that present() scales into the window, centred and
    // letterboxed, so a resized window shows the same layout (straight into
    // the window while its pixels are this size). outputSize() is then the
    // logical size. False (and drawing at the window's size) when the
    // renderer has no render targets.
    bool setLogicalSize(Int2 size);
    // A point of the window's output pixels in logical pixels.
    Float2 outputToLogical(Float2 px) const;
    Float2 logicalToOutput(Float2 logical) const;
    // The bars around a letterboxed picture (black unless set).
    void setLetterboxColor(RGBA c) { bars_ = c; }
    size_t textureCount() const { return textures_.size(); }
    // Textures that have the renderer's own copy of their pixels (on the
    // direct path only those some draw needed).
    size_t rendererCopies() const {
        return static_cast<size_t>(std::count_if(textures_.begin(), textures_.end(), [](const auto& t) { return t.second.texture != nullptr; }));
    }
    // Sprite draws that went straight into the surface's pixels.
    size_t directDrawCount() const { return directDraws_; }
    // Frames whose part under a popup's dim was copied back, not drawn.
    size_t layerRestores() const { return layer_.restores(); }

    // Window use: a frame that issues the very draws of the frame on screen,
    // at the same output size, is neither drawn nor presented, so a page
    // where nothing moves costs no drawing and the display keeps its
    // picture. Each frame's draws are held until present() to compare
    // (textures never change their pixels and ids are never used again, so
    // equal draws are equal pictures). Not with the direct surface, which
    // has its own frame cache.
    void setSkipUnchangedFrames(bool on) { skipUnchanged_ = on && !surface_; }
    // The next frame is drawn whatever it issues (the window was uncovered).
    void redrawNext() { redraw_ = true; }
    // Frames drawn and presented, and frames left out as unchanged.
    uint64_t framesShown() const { return shown_; }
    uint64_t framesSkipped() const { return skipped_; }

    // The font file used for text ("" when none was found).
    static std::string fontPath(bool bold);
    // The face for what DejaVu lacks (Chinese, Japanese, Korean) in a
    // language's own glyph forms: Noto Sans CJK (fonts-noto-cjk), the
    // collection's face for that language, or the language's cut in the
    // game's own font folder; an empty path when none.
    struct Face {
        std::string path;
        int index = 0;  // the face within a collection (.ttc)
    };
    static Face fallbackFace(bool bold, std::string_view language);
    // Noto Sans CJK's face in its collections for a language: JP 0, KR 1,
    // SC 2 (the Japanese forms for any other language).
    static int cjkFaceIndex(std::string_view language);

private:
    TextureInfo adopt(void* surface);  // takes an SDL_Surface*
    // Registers a texture; tex may be null when span is there.
    TextureInfo add(SDL_Texture* tex, int width, int height, bool opaque, std::unique_ptr<const soft::SpanTexture> span);
    TTF_Font* font(int pixelSize, bool bold) const;
    TTF_Font* fallbackFont(int pixelSize, bool bold) const;
    // The text cut into runs, each with the face that has its glyphs.
    std::vector<std::pair<TTF_Font*, std::string>> fontRuns(std::string_view utf8, int pixelSize, bool bold) const;
    // The surface's pixels when drawing straight into them is possible now.
    bool directPixels(soft::PixelTarget& out) const;
    // Direct drawing: the frame's calls go through layer_ (LayerCache.h).
    bool layered() const { return surface_ && !offscreen_; }
    void issue(soft::DrawCall call);
    void drawHeld();
    void run(const soft::DrawCall& c);
    void beginFrameNow(RGBA clear);
    void drawTextureNow(TextureId id, const FRect* src, const FRect& dst, float angleDegrees, RGBA tint, Flip flip);
    void fillRectNow(const FRect& r, RGBA color);
    void fillQuadNow(const Float2 corners[4], RGBA color);
    void drawTrianglesNow(TextureId id, const Float2* points, const Float2* uv, int count, const int* indices, int indexCount, RGBA tint);
    // The pixels a fill of r covers, clipped to size.
    static soft::IRect filledPixels(const FRect& r, Int2 size);

    // Where the logical picture goes in the window's output pixels.
    void letterbox(float& x, float& y, float& w, float& h) const;

    SDL_Renderer* renderer_;
    SDL_Surface* surface_ = nullptr;  // the software renderer's own, when known
    // Whether this frame goes to target_ (the window's pixels differ from
    // the logical size) or straight to the window.
    bool useOffscreen();
    SDL_Texture* target_ = nullptr;  // made on the first frame that needs it
    bool offscreen_ = false;
    Int2 logical_{};
    RGBA bars_{0, 0, 0, 255};
    struct Tex {
        SDL_Texture* texture = nullptr;  // made on first need when span is there
        RGBA tint{};  // last colour and alpha set on it
        int width = 0, height = 0;
        bool opaque = false;    // no see-through pixel: copied unless faded
        bool blending = true;   // the blend mode set on it now
        std::unique_ptr<const soft::SpanTexture> span;  // for drawing straight into the surface
        // span with its pixels tinted or faded once, for a picture drawn
        // many times a frame with the same look (a grid of locked tiles).
        std::unique_ptr<const soft::SpanTexture> modulated;
        uint32_t modulatedBy = 0;
        uint32_t countedMul = 0;  // draws of this frame with this modulation
        int counted = 0;
        uint64_t countedFrame = 0;
        uint64_t copyUsed = 0;  // the frame a draw last needed texture (with span)
    };
    // t's span tinted and faded by mul, when it is worth having.
    const soft::SpanTexture* modulatedSpan(Tex& t, uint32_t mul);
    // The renderer's copies of pictures that also have a span are dropped
    // once no draw has needed them for this many frames (made again from
    // the span, the same pixels, when one does): a picture turned or
    // stretched once, as a page slides in, is not kept in memory twice.
    static constexpr uint64_t kKeepCopyFrames = 30;
    void dropIdleCopies();
    static void dropCopy(Tex& t);
    uint64_t frames_ = 0;
    // The renderer's texture of t, made now if it has none yet.
    SDL_Texture* sdlTexture(Tex& t);
    void setUp(Tex& t, SDL_Texture* tex);
    std::unordered_map<TextureId, Tex> textures_;
    TextureId nextId_ = 1;
    size_t directDraws_ = 0;
    soft::LayerCache layer_;
    // The clear of the direct surface, put off until something is drawn.
    void settle();
    uint32_t clearValue_ = 0;
    bool clearPending_ = false;
    // Unchanged frames left out (setSkipUnchangedFrames).
    bool holdingFrame() const { return skipUnchanged_; }
    void drawHeldFrame();
    void presentNow();
    void destroyNow(TextureId id);
    bool skipUnchanged_ = false;
    bool redraw_ = true;
    std::vector<soft::DrawCall> frameCalls_, shownCalls_;
    Int2 shownOutput_{};
    std::vector<TextureId> doomed_;  // destroyed while their frame is held: freed after it
    uint64_t shown_ = 0, skipped_ = 0;
    mutable std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    mutable std::map<std::pair<int, bool>, TTF_Font*> fallbackFonts_;
    mutable std::string fallbackLanguage_;  // the language fallbackFonts_ were opened for
    mutable bool fontWarned_ = false;
};

} // namespace platform
