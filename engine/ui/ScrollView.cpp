#include "engine/ui/ScrollView.h"

#include "engine/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float canvasScaleOf(const Node& n) {
    auto* rt = RectTransform::of(n);
    Canvas* c = rt ? rt->canvas() : nullptr;
    return c ? c->scaleFactor() : 1.0f;
}
Float2 lerp(Float2 a, Float2 b, float t) { return a + (b - a) * t; }
} // namespace

// ---- ScrollView -----------------------------------------------------------

ScrollView::ScrollView(const ScrollView& o)
    : Component(o), DragHandler(o), content(o.content), viewport(o.viewport), vertical(o.vertical), horizontal(o.horizontal),
      inertia(o.inertia), decelerationRate(o.decelerationRate), fadeEdges(o.fadeEdges) {}

void ScrollView::remap(const CloneMap& map) {
    if (auto it = map.find(content.get()); it != map.end()) content = NodeRef(it->second);
    if (auto it = map.find(viewport.get()); it != map.end()) viewport = NodeRef(it->second);
}

Node* ScrollView::viewportNode() const { return viewport ? viewport.get() : &node(); }

void ScrollView::limits(Float2& lo, Float2& hi) const {
    Node* c = content.get();
    Node* v = viewportNode();
    auto* crt = c ? RectTransform::of(*c) : nullptr;
    auto* vrt = v ? RectTransform::of(*v) : nullptr;
    if (!crt || !vrt) {
        lo = hi = {};
        return;
    }
    const UiRect vr = vrt->rect();
    const UiRect cr = crt->rect();
    const Float2 ap = crt->anchoredPosition();
    const Float2 offset = c->localPosition() - ap;  // local = anchored + offset
    // In the viewport's units: left and top edges aligned when the content
    // is smaller; otherwise no gap at either end.
    float xLo = vr.x + vr.w - (cr.x + cr.w), xHi = vr.x - cr.x;
    if (cr.w <= vr.w) xLo = xHi;
    float yHi = vr.y - cr.y, yLo = vr.y + vr.h - (cr.y + cr.h);
    if (cr.h <= vr.h) yHi = yLo;
    lo = Float2{xLo, yLo} - offset;
    hi = Float2{xHi, yHi} - offset;
}

void ScrollView::moveTo(Float2 p) {
    Node* c = content.get();
    auto* crt = c ? RectTransform::of(*c) : nullptr;
    if (!crt) return;
    Float2 lo, hi;
    limits(lo, hi);
    const Float2 cur = crt->anchoredPosition();
    Float2 next{horizontal ? std::clamp(p.x, lo.x, hi.x) : cur.x, vertical ? std::clamp(p.y, lo.y, hi.y) : cur.y};
    if (next == cur) return;
    crt->setAnchoredPosition(next);
    onValueChanged.emit(next);
}

void ScrollView::clampContent() {
    Node* c = content.get();
    if (auto* crt = c ? RectTransform::of(*c) : nullptr) {
        Float2 lo, hi;
        limits(lo, hi);
        const Float2 cur = crt->anchoredPosition();
        const Float2 next{std::clamp(cur.x, lo.x, hi.x), std::clamp(cur.y, lo.y, hi.y)};
        if (!(next == cur)) crt->setAnchoredPosition(next);
    }
}

float ScrollView::verticalNormalizedPosition() const {
    Node* c = content.get();
    auto* crt = c ? RectTransform::of(*c) : nullptr;
    if (!crt) return 1;
    Float2 lo, hi;
    limits(lo, hi);
    if (hi.y - lo.y <= 0) return 1;
    return std::clamp((hi.y - crt->anchoredPosition().y) / (hi.y - lo.y), 0.0f, 1.0f);
}

void ScrollView::setVerticalNormalizedPosition(float v) {
    Node* c = content.get();
    auto* crt = c ? RectTransform::of(*c) : nullptr;
    if (!crt) return;
    Float2 lo, hi;
    limits(lo, hi);
    Float2 p = crt->anchoredPosition();
    p.y = hi.y - std::clamp(v, 0.0f, 1.0f) * (hi.y - lo.y);
    crt->setAnchoredPosition(p);
}

void ScrollView::onInitializePotentialDrag(const PointerEvent&) { velocity_ = {}; }

bool ScrollView::wantsDrag(Float2 d) const {
    if (vertical && horizontal) return true;
    if (vertical) return std::abs(d.y) > std::abs(d.x);
    if (horizontal) return std::abs(d.x) >= std::abs(d.y);
    return false;
}

void ScrollView::onBeginDrag(const PointerEvent& e) {
    Node* c = content.get();
    auto* crt = c ? RectTransform::of(*c) : nullptr;
    if (!crt) return;
    dragging_ = true;
    velocity_ = {};
    dragStartContent_ = crt->anchoredPosition();
    dragStartPointer_ = e.position;
}

void ScrollView::onDrag(const PointerEvent& e) {
    if (!dragging_) return;
    const float k = canvasScaleOf(node());
    const Float2 d{(e.position.x - dragStartPointer_.x) / k, -(e.position.y - dragStartPointer_.y) / k};
    moveTo(dragStartContent_ + d);
}

void ScrollView::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollView::onDisable() {
    dragging_ = false;
    velocity_ = {};
    hasPrev_ = false;
}

void ScrollView::update(float dt) {
    Node* c = content.get();
    auto* crt = c ? RectTransform::of(*c) : nullptr;
    if (!crt || dt <= 0) return;
    const Float2 pos = crt->anchoredPosition();
    if (dragging_) {
        if (hasPrev_) velocity_ = lerp(velocity_, (pos - prevPos_) / dt, std::min(1.0f, dt * 10));
    } else if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
        velocity_ = velocity_ * std::pow(decelerationRate, dt);
        if (std::abs(velocity_.x) < 1) velocity_.x = 0;
        if (std::abs(velocity_.y) < 1) velocity_.y = 0;
        const Float2 want = pos + velocity_ * dt;
        moveTo(want);
        const Float2 now = crt->anchoredPosition();
        // Stopped by an end of the list.
        if (std::abs(now.x - want.x) > 0.01f) velocity_.x = 0;
        if (std::abs(now.y - want.y) > 0.01f) velocity_.y = 0;
    } else if (!inertia) {
        velocity_ = {};
    }
    // Held inside the viewport whatever moved it (a resize, a tween).
    if (!dragging_) clampContent();
    prevPos_ = crt->anchoredPosition();
    hasPrev_ = true;
    if (fadeEdges) fadeCutEntries();
}

void ScrollView::fadeCutEntries() {
    Node* c = content.get();
    Node* vp = viewport.get() ? viewport.get() : &node();
    auto* vrt = RectTransform::of(*vp);
    if (!c || !vrt) return;
    const Rect view = vrt->screenRect();
    for (const auto& entry : c->children()) {
        if (!entry->activeSelf()) continue;
        auto* rt = RectTransform::of(*entry);
        if (!rt) continue;
        const Rect r = rt->screenRect();
        if (r.h <= 0) continue;
        const float inside = std::min(r.y + r.h, view.y + view.h) - std::max(r.y, view.y);
        const float share = std::clamp(inside / r.h, 0.0f, 1.0f);
        // Whole entries stay as they are; a cut one fades fast (half cut: a fifth).
        const float k = std::clamp((share - 0.3f) / 0.7f, 0.0f, 1.0f);
        const float alpha = k * k * (3 - 2 * k);
        auto* g = entry->getComponent<CanvasGroup>();
        if (!g) {
            if (alpha >= 1) continue;
            g = &entry->addComponent<CanvasGroup>();
        }
        g->alpha = alpha;
    }
}

// ---- PagedScrollView ------------------------------------------------------

PagedScrollView::PagedScrollView(const PagedScrollView& o)
    : Component(o), DragHandler(o), content(o.content), snapDuration(o.snapDuration), flickSpeed(o.flickSpeed) {}

void PagedScrollView::remap(const CloneMap& map) {
    if (auto it = map.find(content.get()); it != map.end()) content = NodeRef(it->second);
}

int PagedScrollView::pageCount() const {
    Node* c = content.get();
    if (!c) return 0;
    int n = 0;
    for (auto& ch : c->children())
        if (ch->activeSelf() && !ch->isDestroying()) ++n;
    return n;
}

float PagedScrollView::pageWidth() const {
    auto* rt = RectTransform::of(node());
    return rt ? rt->rect().w : 0;
}

float PagedScrollView::contentX() const {
    Node* c = content.get();
    auto* crt = c ? RectTransform::of(*c) : nullptr;
    return crt ? crt->anchoredPosition().x : 0;
}

void PagedScrollView::setContentX(float x) {
    Node* c = content.get();
    auto* crt = c ? RectTransform::of(*c) : nullptr;
    if (!crt) return;
    const float w = pageWidth();
    const int n = pageCount();
    x = std::clamp(x, -static_cast<float>(std::max(0, n - 1)) * w, 0.0f);
    crt->setAnchoredPosition({x, 0});
}

void PagedScrollView::layoutPages() {
    Node* c = content.get();
    auto* crt = c ? RectTransform::of(*c) : nullptr;
    if (!crt) return;
    const float w = pageWidth();
    const int n = pageCount();
    if (!(crt->anchorMin() == Float2{0, 0}) || !(crt->anchorMax() == Float2{0, 1}) || !(crt->pivot() == Float2{0, 0.5f}))  {
        crt->setAnchors({0, 0}, {0, 1});
        crt->setPivot({0, 0.5f});
    }
    if (!(crt->sizeDelta() == Float2{w * static_cast<float>(n), 0})) crt->setSizeDelta({w * static_cast<float>(n), 0});
    int i = 0;
    for (auto& ch : c->children()) {
        if (!ch->activeSelf() || ch->isDestroying()) continue;
        auto* prt = RectTransform::of(*ch);
        if (!prt) prt = &ch->addComponent<RectTransform>();
        if (!(prt->anchorMin() == Float2{0, 0}) || !(prt->anchorMax() == Float2{0, 1}) || !(prt->pivot() == Float2{0, 0.5f})) {
            prt->setAnchors({0, 0}, {0, 1});
            prt->setPivot({0, 0.5f});
        }
        if (!(prt->sizeDelta() == Float2{w, 0})) prt->setSizeDelta({w, 0});
        const Float2 at{static_cast<float>(i) * w, 0};
        if (!(prt->anchoredPosition() == at)) prt->setAnchoredPosition(at);
        ++i;
    }
}

void PagedScrollView::snapTo(int page) {
    const int n = pageCount();
    page = std::clamp(page, 0, std::max(0, n - 1));
    snapFrom_ = contentX();
    snapTo_ = -static_cast<float>(page) * pageWidth();
    snapT_ = 0;
    snapping_ = snapFrom_ != snapTo_;
    if (page != page_) {
        page_ = page;
        onPageChanged.emit(page);
    }
}

void PagedScrollView::goToPage(int page, bool animate) {
    layoutPages();
    if (animate) {
        snapTo(page);
        return;
    }
    snapping_ = false;
    const int n = pageCount();
    page = std::clamp(page, 0, std::max(0, n - 1));
    setContentX(-static_cast<float>(page) * pageWidth());
    if (page != page_) {
        page_ = page;
        onPageChanged.emit(page);
    }
}

bool PagedScrollView::wantsDrag(Float2 d) const { return std::abs(d.x) >= std::abs(d.y); }

void PagedScrollView::onInitializePotentialDrag(const PointerEvent&) {}

void PagedScrollView::onBeginDrag(const PointerEvent& e) {
    layoutPages();
    dragging_ = true;
    snapping_ = false;
    velocity_ = 0;
    dragStartX_ = contentX();
    dragStartPointer_ = e.position.x;
    dragStartPage_ = page_;
    prevX_ = dragStartX_;
}

void PagedScrollView::onDrag(const PointerEvent& e) {
    if (!dragging_) return;
    setContentX(dragStartX_ + (e.position.x - dragStartPointer_) / canvasScaleOf(node()));
}

void PagedScrollView::onEndDrag(const PointerEvent&) {
    if (!dragging_) return;
    dragging_ = false;
    const float w = pageWidth();
    const float x = contentX();
    int target = w > 0 ? static_cast<int>(std::lround(-x / w)) : 0;
    if (std::abs(velocity_) > flickSpeed) target = dragStartPage_ + (velocity_ < 0 ? 1 : -1);
    snapTo(target);
}

void PagedScrollView::start() { goToPage(page_, false); }

void PagedScrollView::update(float dt) {
    layoutPages();
    const float x = contentX();
    if (dragging_ && dt > 0) velocity_ += ((x - prevX_) / dt - velocity_) * std::min(1.0f, dt * 10);
    prevX_ = x;
    if (!snapping_ || dragging_) return;
    snapT_ += snapDuration > 0 ? dt / snapDuration : 1;
    if (snapT_ >= 1) {
        snapping_ = false;
        setContentX(snapTo_);
        return;
    }
    setContentX(snapFrom_ + (snapTo_ - snapFrom_) * easeOutQuad(snapT_));
}

} // namespace engine
