#pragma once
// Base of the UI components that draw: a colour (the tint, with alpha) and
// whether the pointer ray cast sees it. The UI pass hands each graphic a
// UiDraw with its rectangle, the matrix to the screen, the clip of the
// masks above it and the tint of the widgets above it.

#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/ui/RectTransform.h"

#include <optional>

namespace engine {

class Canvas;

struct UiDraw {
    Renderer& renderer;
    const Canvas& canvas;
    Affine toCanvas;           // node local units → canvas units
    UiRect rect;               // the node's rectangle in its own units
    std::optional<Rect> clip;  // screen pixels; nothing outside is drawn
    Color tint = Color::white();
    float scale = 1;           // screen pixels per UI unit of the canvas

    // Screen pixels per local unit along x and y, and the turn in degrees
    // (counter-clockwise, the world's sense).
    Float2 pixelScale() const;
    float degrees() const;
    // Draws a texture (or its src part, in texture pixels) over a local
    // rectangle, tinted; clipped when unturned.
    void quad(platform::TextureId tex, Int2 texSize, const platform::FRect* src, const UiRect& local, Color c) const;
    // A plain rectangle of colour.
    void solid(const UiRect& local, Color c) const;
    // A convex polygon of colour (up to the platform's quads: split as a fan).
    void fan(const Float2* localPoints, int count, Color c) const;
    // A convex polygon of a texture, texture coordinates 0..1 per point.
    void texturedFan(platform::TextureId tex, const Float2* localPoints, const Float2* uv, int count, Color c) const;
};

class Graphic : public Component, public Colored {
public:
    bool raycastTarget = true;

    Color color() const override { return color_; }
    void setColor(Color c) override { color_ = c; }

    virtual void drawUi(UiDraw& d) = 0;
    // True when what drawUi would draw now hides the whole screen with
    // opaque pixels (then nothing beneath it needs drawing).
    virtual bool coversScreen(UiDraw& /*d*/) { return false; }
    // A frame laid out without drawing, with texts measured (App::
    // setTextsMeasured): what a draw would work out of the graphic's own
    // content is worked out, nothing is drawn.
    virtual void measureUi(UiDraw& /*d*/) {}

protected:
    Color color_ = Color::white();
};

// Multiplies the colours of colour a by b, channel by channel.
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace engine
