#pragma once
// A UI picture: a sprite (or, with none, a plain rectangle of its colour)
// drawn over the node's rectangle. Simple stretches the sprite; Sliced
// keeps the border (in sprite pixels) at its size and stretches the middle,
// for panels and buttons; Filled draws part of it, by fillAmount, from one
// edge (Horizontal, Vertical) or as a pie from the top (Radial360).

#include "engine/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Cloneable<Image, Graphic>, public Fillable {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
    };

    Image() = default;
    explicit Image(SpritePtr s, Color c = Color::white()) : sprite(std::move(s)) { color_ = c; }

    SpritePtr sprite;
    Type type = Type::Simple;
    Border border;  // Sliced: sprite pixels kept unstretched at each edge
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from
    // the bottom, 1 from the top. Radial360: starts at the top.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const override { return fill_; }
    void setFillAmount(float f) override { fill_ = std::clamp(f, 0.0f, 1.0f); }
    // Sizes the node's rectangle to the sprite's own pixel size.
    void setNativeSize();

    void drawUi(UiDraw& d) override;
    bool coversScreen(UiDraw& d) override;
    const char* typeName() const override { return "Image"; }
    std::string describe() const override;

private:
    void drawSliced(UiDraw& d, const UiRect& r, Color c);
    void drawFilled(UiDraw& d, const UiRect& r, Color c);
    float fill_ = 1.0f;
};

} // namespace engine
