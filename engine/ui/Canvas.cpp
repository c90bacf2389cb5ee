#include "engine/ui/Canvas.h"

#include "engine/App.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Draws every canvas after the world and hands them the pointer events.
class UiOverlay final : public Overlay {
public:
    int overlayOrder() const override { return 0; }
    bool handlePointer(const platform::InputEvent& e) override {
        EventSystem::handlePointer(e);
        return false;
    }
    bool coversScreen(Renderer& r) override {
        // The topmost canvas whose first drawing hides the whole screen:
        // drawing starts there (a page's opaque background hides the
        // world and the pages under it).
        canvases_ = Canvas::drawOrder();
        from_ = 0;
        for (size_t i = canvases_.size(); i-- > 0;) {
            Canvas* c = canvases_[i];
            bool covers = false;
            ui_detail::walkCanvas(*c, [&](Node& n, const ui_detail::NodeState& s) {
                for (auto& comp : n.components()) {
                    if (!comp->enabled()) continue;
                    auto* g = dynamic_cast<Graphic*>(comp.get());
                    if (!g) continue;
                    UiDraw d{r, *c, s.m, s.rect, s.clip, s.tint, c->scaleFactor()};
                    covers = g->coversScreen(d);
                    return false;  // only the first drawing counts
                }
                return true;
            });
            if (covers) {
                from_ = i;
                prepared_ = true;
                return true;
            }
        }
        prepared_ = true;
        return false;
    }
    void layoutWithoutDrawing() override {
        App* app = App::current();
        const bool measure = app && app->textsMeasured();
        for (Canvas* c : Canvas::drawOrder())
            ui_detail::walkCanvas(*c, [&](Node& n, const ui_detail::NodeState& s) {
                if (!measure) return;
                for (auto& comp : n.components())
                    if (auto* g = comp->enabled() ? dynamic_cast<Graphic*>(comp.get()) : nullptr) {
                        UiDraw d{app->renderer(), *c, s.m, s.rect, s.clip, s.tint, c->scaleFactor()};
                        g->measureUi(d);
                    }
            });
    }
    void draw(Painter&) override {
        App* app = App::current();
        if (!app) return;
        if (!prepared_) canvases_ = Canvas::drawOrder();
        for (size_t i = from_; i < canvases_.size(); ++i) {
            Canvas* c = canvases_[i];
            auto visit = [&](Node& n, const ui_detail::NodeState& s) {
                for (auto& comp : n.components()) {
                    if (!comp->enabled()) continue;
                    auto* g = dynamic_cast<Graphic*>(comp.get());
                    if (!g) continue;
                    UiDraw d{app->renderer(), *c, s.m, s.rect, s.clip, s.tint, c->scaleFactor()};
                    g->drawUi(d);
                }
            };
            ui_detail::walkCanvas(*c, visit);
        }
        canvases_.clear();
        from_ = 0;
        prepared_ = false;
    }

private:
    // Set by coversScreen for the draw that follows it.
    std::vector<Canvas*> canvases_;
    size_t from_ = 0;
    bool prepared_ = false;
};

UiOverlay& overlay() {
    static UiOverlay o;
    return o;
}

} // namespace

Canvas::~Canvas() { EventSystem::removeCanvas(this); }

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor_;
    const Int2 s = screenSize();
    const float lw = std::log2(static_cast<float>(s.x) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(s.y) / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

void Canvas::setScaleFactor(float s) {
    if (s > 0) scaleFactor_ = s;
}

Int2 Canvas::screenSize() const { return {Screen::width(), Screen::height()}; }

Float2 Canvas::size() const {
    const Int2 s = screenSize();
    const float k = scaleFactor();
    return {static_cast<float>(s.x) / k, static_cast<float>(s.y) / k};
}

UiRect Canvas::rect() const {
    const Float2 s = size();
    return {-s.x / 2, -s.y / 2, s.x, s.y};
}

Float2 Canvas::canvasToScreen(Float2 p) const {
    const Int2 s = screenSize();
    const float k = scaleFactor();
    return {static_cast<float>(s.x) / 2 + p.x * k, static_cast<float>(s.y) / 2 - p.y * k};
}

Float2 Canvas::screenToCanvas(Float2 px) const {
    const Int2 s = screenSize();
    const float k = scaleFactor();
    return {(px.x - static_cast<float>(s.x) / 2) / k, (static_cast<float>(s.y) / 2 - px.y) / k};
}

std::vector<Canvas*> Canvas::drawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : EventSystem::canvases())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Registration follows enabling, not the tree: order by sortingOrder,
    // then by place in the tree.
    auto treeKey = [](const Canvas* c) {
        std::vector<int> key;
        for (const Node* n = &c->node(); n->parent(); n = n->parent()) key.push_back(n->siblingIndex());
        std::reverse(key.begin(), key.end());
        return key;
    };
    std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return treeKey(a) < treeKey(b);
    });
    return out;
}

void Canvas::onEnable() {
    if (auto* rt = RectTransform::of(node())) rt->forgetCanvas();
    EventSystem::addCanvas(this);
    if (App* app = App::current()) app->addOverlay(&overlay());
}

void Canvas::onDisable() {
    EventSystem::removeCanvas(this);
    if (auto* rt = RectTransform::of(node())) rt->forgetCanvas();
}

std::string Canvas::describe() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Canvas scale=%g order=%d", static_cast<double>(scaleFactor()), sortingOrder);
    return buf;
}

} // namespace engine
