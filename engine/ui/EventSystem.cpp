#include "engine/ui/EventSystem.h"

#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct PressState {
    bool down = false;
    Float2 pressPos{};
    Float2 lastPos{};
    float threshold = EventSystem::kDragThreshold;
    NodeRef pressNode;
    PointerHandler* press = nullptr;
    std::vector<std::pair<NodeRef, DragHandler*>> candidates;
    NodeRef dragNode;
    DragHandler* drag = nullptr;
};

std::vector<Canvas*>& canvasList() {
    static std::vector<Canvas*> v;
    return v;
}

PressState& state() {
    static PressState s;
    return s;
}

// The component is still on its live, active node.
template <typename T>
bool alive(const NodeRef& ref, T* handler) {
    Node* n = ref.get();
    if (!n || !handler || !n->activeInHierarchy()) return false;
    for (auto& c : n->components())
        if (dynamic_cast<T*>(c.get()) == handler) return c->enabled();
    return false;
}

template <typename T>
std::pair<Node*, T*> nearestHandler(Node* n) {
    for (; n; n = n->parent()) {
        for (auto& c : n->components())
            if (c->enabled())
                if (auto* h = dynamic_cast<T*>(c.get())) return {n, h};
        if (n->getComponent<Canvas>()) break;
    }
    return {nullptr, nullptr};
}

bool blocks(const Node& n) {
    for (auto& c : n.components())
        if (c->enabled())
            if (auto* b = dynamic_cast<const InputBlocker*>(c.get()); b && b->blocksInput()) return true;
    return false;
}

// A button widened for fingers takes its touches itself.
const Button* widenedButton(const Node& n) {
    const Button* b = n.getComponent<Button>();
    return b && b->enabled() && b->minTouch > 0 ? b : nullptr;
}

bool isHitTarget(const Node& n) {
    if (blocks(n) || widenedButton(n)) return true;
    for (auto& c : n.components())
        if (c->enabled())
            if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return true;
    return false;
}

Canvas* canvasOf(const Node* n) {
    for (; n; n = n->parent())
        if (auto* c = n->getComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

} // namespace

void EventSystem::addCanvas(Canvas* c) {
    auto& v = canvasList();
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
}

void EventSystem::removeCanvas(Canvas* c) { std::erase(canvasList(), c); }

const std::vector<Canvas*>& EventSystem::canvases() { return canvasList(); }

std::vector<Node*> EventSystem::raycastAll(Float2 px) {
    std::vector<Node*> out;
    auto order = Canvas::drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Canvas& cv = **it;
        const Float2 p = cv.screenToCanvas(px);
        std::vector<Node*> hits;
        auto visit = [&](Node& n, const ui_detail::NodeState& s) {
            if (!s.raycasts || !isHitTarget(n)) return;
            if (s.clip && !s.clip->contains(px)) return;
            // A node scaled to nothing covers no point (its inverse would map
            // every point onto its pivot).
            if (std::abs(s.m.a * s.m.d - s.m.b * s.m.c) < 1e-12f) return;
            const Button* wide = widenedButton(n);
            if (!(wide ? wide->touchRect(s.rect) : s.rect).contains(s.m.inverse().apply(p))) return;
            hits.push_back(&n);
        };
        ui_detail::walkCanvas(cv, visit);
        for (auto h = hits.rbegin(); h != hits.rend(); ++h) {
            out.push_back(*h);
            if (blocks(**h)) return out;
        }
    }
    return out;
}

bool EventSystem::isPointerOverUI() { return isPointerOverUI(Input::mousePosition()); }

bool EventSystem::isPointerOverUI(Float2 px) {
    for (Node* n : raycastAll(px)) {
        if (blocks(*n)) return true;
        if (nearestHandler<PointerHandler>(n).first || nearestHandler<DragHandler>(n).first) return true;
    }
    return false;
}

bool EventSystem::modalLayerAt(Float2 px) {
    // The hits end at the first modal layer, when there is one.
    const std::vector<Node*> hits = raycastAll(px);
    return !hits.empty() && blocks(*hits.back());
}

bool EventSystem::hitHasButton(Float2 px) {
    for (Node* n : raycastAll(px))
        if (n->getComponentInChildren<Button>()) return true;
    return false;
}

Node* EventSystem::pressedNode() {
    auto& s = state();
    return s.down && alive(s.pressNode, s.press) ? s.pressNode.get() : nullptr;
}

Node* EventSystem::draggingNode() {
    auto& s = state();
    return s.down && alive(s.dragNode, s.drag) ? s.dragNode.get() : nullptr;
}

void EventSystem::resetForTest() { state() = PressState{}; }

void EventSystem::handlePointer(const platform::InputEvent& e) {
    using Kind = platform::InputEvent::Kind;
    auto& s = state();
    PointerEvent ev{e.position, s.pressPos, e.position - s.lastPos};
    switch (e.kind) {
    case Kind::PointerDown: {
        if (s.down && alive(s.dragNode, s.drag)) s.drag->onEndDrag(ev);
        s = PressState{};
        s.down = true;
        s.pressPos = s.lastPos = e.position;
        ev = {e.position, e.position, {}};
        auto hits = raycastAll(e.position);
        if (hits.empty()) return;
        Node* top = hits.front();
        if (Canvas* cv = canvasOf(top)) s.threshold = kDragThreshold * cv->scaleFactor();
        for (Node* n = top; n; n = n->parent()) {
            for (auto& c : n->components())
                if (c->enabled())
                    if (auto* d = dynamic_cast<DragHandler*>(c.get())) s.candidates.push_back({NodeRef(n), d});
            if (n->getComponent<Canvas>()) break;
        }
        auto [pn, ph] = nearestHandler<PointerHandler>(top);
        s.pressNode = NodeRef(pn);
        s.press = ph;
        for (auto& [ref, d] : s.candidates)
            if (alive(ref, d)) d->onInitializePotentialDrag(ev);
        if (alive(s.pressNode, s.press)) s.press->onPointerDown(ev);
        return;
    }
    case Kind::PointerMove: {
        if (!s.down) return;
        s.lastPos = e.position;
        if (!s.drag) {
            const Float2 moved = e.position - s.pressPos;
            if (std::hypot(moved.x, moved.y) < s.threshold) return;
            for (auto& [ref, d] : s.candidates) {
                if (alive(ref, d) && d->wantsDrag(moved)) {
                    s.dragNode = ref;
                    s.drag = d;
                    break;
                }
            }
            if (!s.drag) return;
            // The drag takes the press over: no click follows.
            if (alive(s.pressNode, s.press)) s.press->onPointerCancel();
            s.press = nullptr;
            s.pressNode = NodeRef();
            s.drag->onBeginDrag(ev);
        }
        if (alive(s.dragNode, s.drag)) s.drag->onDrag(ev);
        return;
    }
    case Kind::PointerUp: {
        if (!s.down) return;
        PressState was = s;
        s = PressState{};
        if (was.drag) {
            if (alive(was.dragNode, was.drag)) was.drag->onEndDrag(ev);
            return;
        }
        if (!alive(was.pressNode, was.press)) return;
        was.press->onPointerUp(ev);
        auto hits = raycastAll(e.position);
        if (hits.empty() || !alive(was.pressNode, was.press)) return;
        auto [un, uh] = nearestHandler<PointerHandler>(hits.front());
        if (uh == was.press && un == was.pressNode.get()) was.press->onPointerClick(ev);
        return;
    }
    default: return;
    }
}

} // namespace engine
