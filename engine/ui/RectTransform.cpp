#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
Float2 lerp(Float2 a, Float2 b, Float2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Float2 mul(Float2 a, Float2 b) { return {a.x * b.x, a.y * b.y}; }
} // namespace

RectTransform::RectTransform(const Layout& l)
    : anchorMin_(l.anchorMin), anchorMax_(l.anchorMax), pivot_(l.pivot), sizeDelta_(l.sizeDelta) {
    // Read as the anchored position at the first placement.
    lastRef_ = l.anchoredPosition;
}

RectTransform::RectTransform(const RectTransform& o)
    : Cloneable(o), anchorMin_(o.anchorMin_), anchorMax_(o.anchorMax_), pivot_(o.pivot_), sizeDelta_(o.sizeDelta_), lastRef_(o.lastRef_),
      placed_(o.placed_) {}

Canvas* RectTransform::ownCanvas() const {
    if (!canvasKnown_) {
        canvas_ = node().getComponent<Canvas>();
        canvasKnown_ = true;
    }
    return canvas_;
}

UiRect RectTransform::parentRectOf(const Node& n) {
    const Node* p = n.parent();
    if (!p) return {};
    if (auto* rt = of(*p)) return rt->rect();
    if (auto* c = p->getComponent<Canvas>()) return c->rect();
    // A plain node inside a UI tree passes its parent's rectangle on.
    return parentRectOf(*p);
}

Float2 RectTransform::anchorRef(const UiRect& parent) const {
    return parent.min() + mul(lerp(anchorMin_, anchorMax_, pivot_), parent.size());
}

UiRect RectTransform::rectIn(const UiRect& parent) const {
    if (auto* c = ownCanvas()) return c->rect();
    const Float2 size = mul(parent.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::syncWith(const UiRect& parent) const {
    if (ownCanvas()) return;
    const Float2 ref = anchorRef(parent);
    if (!placed_) {
        // First placement: the position set so far (or given to the
        // constructor) is the anchored position.
        Float2 ap = node().localPosition() + lastRef_;
        node().setLocalPosition(ref + ap);
        lastRef_ = ref;
        placed_ = true;
        return;
    }
    if (ref == lastRef_) return;
    node().setLocalPosition(node().localPosition() + (ref - lastRef_));
    lastRef_ = ref;
}

void RectTransform::sync() const {
    if (!node().parent()) return;
    syncWith(parentRectOf(node()));
}

UiRect RectTransform::rect() const { return rectIn(parentRectOf(node())); }

Float2 RectTransform::anchoredPosition() const {
    sync();
    if (!placed_) return node().localPosition() + lastRef_;
    return node().localPosition() - lastRef_;
}

void RectTransform::setAnchoredPosition(Float2 p) {
    sync();
    if (!placed_) {
        // Not in a UI tree yet: remembered until the first placement.
        node().setLocalPosition({});
        lastRef_ = p;
        return;
    }
    node().setLocalPosition(lastRef_ + p);
}

void RectTransform::setAnchors(Float2 min, Float2 max) {
    const Float2 ap = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    placed_ = false;
    node().setLocalPosition({});
    lastRef_ = ap;
    sync();
}

void RectTransform::setPivot(Float2 p) {
    const Float2 ap = anchoredPosition();
    pivot_ = p;
    placed_ = false;
    node().setLocalPosition({});
    lastRef_ = ap;
    sync();
}

void RectTransform::setAnchorsKeepingPlace(Float2 min, Float2 max) {
    sync();
    const UiRect parent = parentRectOf(node());
    // The rectangle's corners in the parent's units stay where they are.
    const UiRect own = rectIn(parent);
    const Float2 pos = node().localPosition();
    const Float2 lo = pos + own.min();
    const Float2 hi = pos + own.max();
    anchorMin_ = min;
    anchorMax_ = max;
    const Float2 size = hi - lo;
    sizeDelta_ = size - mul(parent.size(), max - min);
    lastRef_ = anchorRef(parent);
    placed_ = true;
    node().setLocalPosition(lo + mul(pivot_, size));
}

void RectTransform::stretchToParent() {
    setAnchors({0, 0}, {1, 1});
    sizeDelta_ = {};
    setAnchoredPosition({});
}

void RectTransform::setSize(Float2 s) {
    const Float2 parent = parentRectOf(node()).size();
    sizeDelta_ = s - mul(parent, anchorMax_ - anchorMin_);
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    const Float2 parent = parentRectOf(node()).size();
    if (axis == 0)
        sizeDelta_.x = size - parent.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parent.y * (anchorMax_.y - anchorMin_.y);
}

Canvas* RectTransform::canvas() const {
    for (const Node* n = &node(); n; n = n->parent())
        if (auto* c = n->getComponent<Canvas>()) return c;
    return nullptr;
}

Affine RectTransform::toCanvas() const {
    // Local matrices from below the canvas node down to this node.
    std::vector<const Node*> chain;
    for (const Node* n = &node(); n && !n->getComponent<Canvas>(); n = n->parent()) chain.push_back(n);
    Affine m;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (auto* rt = of(**it)) rt->sync();
        m = m * (*it)->localMatrix();
    }
    return m;
}

Rect RectTransform::screenRectOf(const UiRect& r) const {
    Canvas* c = canvas();
    if (!c) return {};
    const Affine m = toCanvas();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Float2 p : {r.min(), Float2{r.x + r.w, r.y}, r.max(), Float2{r.x, r.y + r.h}}) {
        const Float2 s = c->canvasToScreen(m.apply(p));
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Float2 RectTransform::screenToLocal(Float2 px) const {
    Canvas* c = canvas();
    if (!c) return {};
    return toCanvas().inverse().apply(c->screenToCanvas(px));
}

bool RectTransform::containsScreenPoint(Float2 px) const { return canvas() && rect().contains(screenToLocal(px)); }

void RectTransform::setParent(Node& newParent, bool keepScreenPlace) {
    if (!keepScreenPlace) {
        const Float2 ap = anchoredPosition();
        node().setParent(newParent, false);
        placed_ = false;
        node().setLocalPosition({});
        lastRef_ = ap;
        sync();
        return;
    }
    // Same canvas: canvas units are the common frame. The size stays too.
    const Affine before = toCanvas();
    const Float2 size = rect().size();
    node().setParent(newParent, false);
    setSize(size);
    Affine parentM;
    if (auto* prt = of(newParent))
        parentM = prt->toCanvas();
    else if (!newParent.getComponent<Canvas>())
        for (const Node* n = &newParent; n && !n->getComponent<Canvas>(); n = n->parent()) parentM = n->localMatrix() * parentM;
    const Affine local = parentM.inverse() * before;
    node().setLocalPosition({local.tx, local.ty});
    lastRef_ = anchorRef(parentRectOf(node()));
    placed_ = true;
}

std::string RectTransform::describe() const {
    char buf[160];
    const UiRect r = rect();
    std::snprintf(buf, sizeof buf, "RectTransform %gx%g anchors=(%g,%g)-(%g,%g)", static_cast<double>(r.w), static_cast<double>(r.h),
                  static_cast<double>(anchorMin_.x), static_cast<double>(anchorMin_.y), static_cast<double>(anchorMax_.x),
                  static_cast<double>(anchorMax_.y));
    return buf;
}

} // namespace engine
