#pragma once
// Layout of a UI node inside its parent's rectangle. UI units are pixels of
// the canvas's reference layout (1080 x 1920), y up. The node's local
// position is the place of its pivot relative to its parent's pivot; the
// anchors are fractions of the parent's rectangle (anchorMin = anchorMax
// pins the node to one point of it, different values stretch it), and the
// anchored position is the pivot's offset from that anchor point. When the
// parent's rectangle changes (a fitted canvas, a resized list), the node
// keeps its anchored position and size delta, so an element anchored to the
// bottom stays at the bottom on any screen shape.
//
// The node's local position stays the truth, so node tweens (move, scale)
// work on UI nodes as on sprites. Change a UI node's parent through
// setParent() here when it must keep its place on screen.

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class Canvas;

// A rectangle in a node's local UI units, y up.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;  // lower left corner and size
    Float2 min() const { return {x, y}; }
    Float2 max() const { return {x + w, y + h}; }
    Float2 size() const { return {w, h}; }
    Float2 center() const { return {x + w / 2, y + h / 2}; }
    bool contains(Float2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    bool operator==(const UiRect&) const = default;
};

class RectTransform final : public Cloneable<RectTransform> {
public:
    struct Layout {
        Float2 anchorMin{0.5f, 0.5f};
        Float2 anchorMax{0.5f, 0.5f};
        Float2 pivot{0.5f, 0.5f};
        Float2 anchoredPosition{};
        Float2 sizeDelta{100, 100};
    };
    RectTransform() = default;
    explicit RectTransform(const Layout& l);
    RectTransform(const RectTransform& o);

    // The node's RectTransform, or null.
    static RectTransform* of(const Node& n) { return n.getComponent<RectTransform>(); }

    Float2 anchorMin() const { return anchorMin_; }
    Float2 anchorMax() const { return anchorMax_; }
    Float2 pivot() const { return pivot_; }
    // Anchors and pivot; each keeps the anchored position and size delta
    // (the rectangle moves with its anchors).
    void setAnchorMin(Float2 a) { setAnchors(a, anchorMax_); }
    void setAnchorMax(Float2 a) { setAnchors(anchorMin_, a); }
    void setAnchors(Float2 min, Float2 max);
    void setPivot(Float2 p);
    // New anchors with the rectangle left where it is on screen.
    void setAnchorsKeepingPlace(Float2 min, Float2 max);
    // Anchors at the parent's corners, no offsets: the node covers its parent.
    void stretchToParent();

    Float2 anchoredPosition() const;
    void setAnchoredPosition(Float2 p);
    Float2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Float2 s) { sizeDelta_ = s; }
    // The rectangle's size, and the size delta that gives a size with the
    // current anchors (one axis: 0 width, 1 height).
    Float2 size() const { return rect().size(); }
    void setSize(Float2 s);
    void setSizeWithCurrentAnchors(int axis, float size);
    void setWidth(float w) { setSizeWithCurrentAnchors(0, w); }
    void setHeight(float h) { setSizeWithCurrentAnchors(1, h); }

    // The rectangle in the node's own units, around its pivot.
    UiRect rect() const;
    // The canvas this node is drawn on (the nearest one above), or null.
    Canvas* canvas() const;
    // Node local units → canvas units (centre of the canvas at 0, y up).
    Affine toCanvas() const;
    // The axis-aligned box of the rectangle in screen pixels, and of any
    // rectangle in the node's own units.
    Rect screenRect() const { return screenRectOf(rect()); }
    Rect screenRectOf(const UiRect& local) const;
    Float2 screenToLocal(Float2 screenPx) const;
    bool containsScreenPoint(Float2 screenPx) const;

    // Moves the node under another UI parent. keepScreenPlace leaves it
    // where it is on screen; otherwise it keeps its anchored position.
    void setParent(Node& newParent, bool keepScreenPlace);

    const char* typeName() const override { return "RectTransform"; }
    std::string describe() const override;

    // Layout internals shared with the UI pass: the rectangle of the node's
    // parent (in the parent's units), and this node placed against it.
    static UiRect parentRectOf(const Node& n);
    UiRect rectIn(const UiRect& parent) const;
    void syncWith(const UiRect& parent) const;
    // The canvas on this same node (the root of a UI tree), or null; kept
    // up to date by the canvas.
    Canvas* ownCanvas() const;
    void forgetCanvas() { canvasKnown_ = false; }
    void onEnable() override { canvasKnown_ = false; }

private:
    Float2 anchorRef(const UiRect& parent) const;
    void sync() const;

    Float2 anchorMin_{0.5f, 0.5f};
    Float2 anchorMax_{0.5f, 0.5f};
    Float2 pivot_{0.5f, 0.5f};
    Float2 sizeDelta_{100, 100};
    // The anchor point the local position was last placed against; the
    // first placement reads the local position as the anchored position.
    mutable Float2 lastRef_{};
    mutable bool placed_ = false;
    mutable Canvas* canvas_ = nullptr;
    mutable bool canvasKnown_ = false;
};

} // namespace engine
