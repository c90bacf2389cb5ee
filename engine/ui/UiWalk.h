#pragma once
// The walk over a canvas shared by drawing and the pointer ray cast: each
// active node in hierarchy order with its matrix to canvas units, its
// rectangle, the clip of the masks above it and the look of the buttons
// above it. Subtrees wholly outside a mask are skipped.

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectMask.h"

#include <algorithm>
#include <optional>
#include <type_traits>

namespace engine::ui_detail {

struct NodeState {
    Affine m;
    UiRect rect;
    std::optional<Rect> clip;
    Color tint = Color::white();
    bool interactable = true;  // no canvas group above turned input off
    bool raycasts = true;      // seen by the pointer
};

inline Rect screenBounds(const Canvas& c, const Affine& m, const UiRect& r) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Float2 p : {r.min(), Float2{r.x + r.w, r.y}, r.max(), Float2{r.x, r.y + r.h}}) {
        const Float2 s = c.canvasToScreen(m.apply(p));
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline std::optional<Rect> intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Calls visit and tells whether the walk goes on: a visitor returning bool
// stops it with false.
template <typename Visit>
bool visitGoesOn(Visit& visit, Node& n, const NodeState& s) {
    if constexpr (std::is_same_v<decltype(visit(n, s)), bool>) {
        return visit(n, s);
    } else {
        visit(n, s);
        return true;
    }
}

// visit(node, state) is called for every visible node, parents first.
// False when a visitor stopped the walk.
template <typename Visit>
bool walkNode(const Canvas& cv, Node& n, const NodeState& parent, Visit& visit) {
    if (!n.activeInHierarchy()) return true;
    NodeState s;
    auto* rt = RectTransform::of(n);
    if (rt) {
        // A canvas inside a canvas is drawn on its own, in its own order.
        if (auto* inner = rt->ownCanvas(); inner && inner->enabled()) return true;
        rt->syncWith(parent.rect);
        s.rect = rt->rectIn(parent.rect);
    } else {
        if (auto* inner = n.getComponent<Canvas>(); inner && inner->enabled()) return true;
        s.rect = parent.rect;
    }
    s.m = parent.m * n.localMatrix();
    s.clip = parent.clip;
    // Wholly outside the mask: skip the subtree (before any other lookup,
    // so long lists cost little per hidden entry).
    if (s.clip && rt && !intersect(*s.clip, screenBounds(cv, s.m, s.rect))) return true;
    s.tint = parent.tint;
    s.interactable = parent.interactable;
    s.raycasts = parent.raycasts;
    if (auto* g = n.getComponent<CanvasGroup>(); g && g->enabled()) {
        s.tint.a *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.raycasts = s.raycasts && g->blocksRaycasts;
    }
    if (auto* b = n.getComponent<Button>(); b && b->enabled()) {
        const float k = b->visualScale();
        if (k != 1.0f) s.m = s.m * Affine::trs({}, 0, {k, k});
        s.tint = s.tint * (s.interactable ? b->visualTint() : b->disabledTint);
    }
    if (n.getComponent<RectMask>()) {
        const Rect own = screenBounds(cv, s.m, s.rect);
        if (s.clip) {
            auto cut = intersect(*s.clip, own);
            if (!cut) return true;
            s.clip = cut;
        } else {
            s.clip = own;
        }
    }
    if (!visitGoesOn(visit, n, s)) return false;
    if (auto* g = n.getComponent<GridLayout>(); g && g->enabled()) g->applyIn(s.rect);
    for (auto& ch : n.children())
        if (!walkNode(cv, *ch, s, visit)) return false;
    return true;
}

template <typename Visit>
void walkCanvas(const Canvas& cv, Visit&& visit) {
    Node& root = cv.node();
    if (!root.activeInHierarchy()) return;
    NodeState s;
    s.rect = cv.rect();
    if (!visitGoesOn(visit, root, s)) return;
    for (auto& ch : root.children())
        if (!walkNode(cv, *ch, s, visit)) return;
}

} // namespace engine::ui_detail
