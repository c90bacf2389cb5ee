#pragma once
// The frame under a popup, kept. A popup dims the whole screen with a
// translucent fill and draws its card over it; while the page under it
// stands still, every frame repeats the same draws up to that fill. When
// two frames running issue the same draws up to a full-screen dim, the
// pixels left after it are kept; a later frame that issues those draws
// again skips them and copies the kept pixels back instead: the same bytes
// for one copy of the screen.
//
// Draws are compared by their arguments: a texture's pixels never change
// after it is made and ids are never used again, so equal draws give equal
// pixels. While a frame still matches, its draws are held back; the first
// one that differs (or anything that reads the pixels) has the held ones
// drawn first, in their order.

#include "platform/Platform.h"
#include "platform/soft/SpanTexture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::soft {

// One drawing call of a frame, with its arguments.
struct DrawCall {
    enum class Kind : uint8_t { Clear, Texture, Fill, Quad, Triangles };
    Kind kind = Kind::Clear;
    TextureId texture = 0;
    bool part = false;  // src holds the part of the texture drawn
    FRect src{}, dst{};
    float angle = 0;
    RGBA color{};
    Flip flip = Flip::None;
    std::vector<Float2> points, uv;  // Quad: the corners; Triangles: points and texture coordinates
    std::vector<int> indices;
    bool dim = false;  // a translucent fill over the whole target
    bool operator==(const DrawCall&) const = default;
    static DrawCall of(Kind k, TextureId t, RGBA c) {
        DrawCall d;
        d.kind = k;
        d.texture = t;
        d.color = c;
        return d;
    }
};

class LayerCache {
public:
    enum class Step {
        Draw,     // draw it (after the held draws, if any: see takeHeld)
        Hold,     // part of the kept layer: not drawn for now
        Restore,  // the last draw of the kept layer: copy its pixels back
    };

    // A new frame: what the one before issued up to its last dim is kept
    // for comparison.
    void beginFrame();
    // The next call of the frame.
    Step next(const DrawCall& c);
    // The calls held back so far and not drawn, to draw now (in order);
    // afterwards the frame draws everything itself. Call before a draw that
    // Step::Draw answered and before anything reads the pixels.
    const DrawCall* takeHeld(size_t& count);
    // After a dim was drawn: whether the pixels are worth keeping now (the
    // frame before issued the same calls up to its last dim).
    bool wantsSnapshot() const { return snapshotWanted_; }
    void snapshot(const PixelTarget& t);
    void restore(const PixelTarget& t) const;

    size_t restores() const { return restores_; }
    bool holding() const { return holding_; }

private:
    std::vector<DrawCall> calls_;     // this frame's, so far
    size_t lastDim_ = 0;              // calls_ up to and with the last dim
    std::vector<DrawCall> previous_;  // the frame before's, up to its last dim
    struct Kept {
        std::vector<DrawCall> calls;
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
    } kept_;
    bool holding_ = false;  // this frame still matches kept_.calls
    size_t held_ = 0;
    bool snapshotWanted_ = false;
    size_t restores_ = 0;
};

} // namespace platform::soft
