#include "engine/ui/KeyboardFocus.h"

#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace engine {

namespace {

struct FocusState {
    NodeRef node;
    Button* button = nullptr;
};

FocusState& state() {
    static FocusState s;
    return s;
}

bool blocksInput(const Node& n) {
    for (auto& c : n.components())
        if (c->enabled())
            if (auto* b = dynamic_cast<const InputBlocker*>(c.get()); b && b->blocksInput()) return true;
    return false;
}

struct Seen {
    Button* button;
    Rect box;
};

// Rows top to bottom (a button joins a row when its centre lies within
// half the row's height), each row left to right.
void readingOrder(std::vector<Seen>& v) {
    std::stable_sort(v.begin(), v.end(), [](const Seen& a, const Seen& b) { return a.box.center().y < b.box.center().y; });
    size_t i = 0;
    while (i < v.size()) {
        const float rowY = v[i].box.center().y, half = v[i].box.h / 2;
        size_t j = i + 1;
        while (j < v.size() && v[j].box.center().y - rowY < std::max(half, 1.0f)) ++j;
        std::stable_sort(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(j),
                         [](const Seen& a, const Seen& b) { return a.box.center().x < b.box.center().x; });
        i = j;
    }
}

std::vector<Seen> reachableSeen(bool& modal) {
    std::vector<Seen> seen;
    modal = false;
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    for (Canvas* cv : Canvas::drawOrder()) {
        auto visit = [&](Node& n, const ui_detail::NodeState& s) {
            if (s.raycasts && blocksInput(n)) {
                // Whatever was drawn before a modal layer is out of reach.
                seen.clear();
                modal = true;
            }
            auto* b = n.getComponent<Button>();
            if (!b || !b->enabled() || !b->interactable() || !s.interactable || !s.raycasts) return;
            if (std::abs(s.m.a * s.m.d - s.m.b * s.m.c) < 1e-12f) return;
            Rect box = ui_detail::screenBounds(*cv, s.m, s.rect);
            auto on = ui_detail::intersect(box, screen);
            if (on && s.clip) on = ui_detail::intersect(*on, *s.clip);
            if (!on) return;
            seen.push_back({b, box});
        };
        ui_detail::walkCanvas(*cv, visit);
    }
    readingOrder(seen);
    return seen;
}

} // namespace

KeyboardFocus::Layer KeyboardFocus::reachable() {
    Layer l;
    for (const Seen& s : reachableSeen(l.modal)) l.buttons.push_back(s.button);
    return l;
}

Button* KeyboardFocus::focused() {
    FocusState& f = state();
    if (!f.node.get()) return nullptr;
    for (Button* b : reachable().buttons)
        if (b == f.button && &b->node() == f.node.get()) return b;
    return nullptr;
}

bool KeyboardFocus::hasFocus() { return state().node.get() != nullptr; }

void KeyboardFocus::focus(Button* b) {
    state() = b ? FocusState{NodeRef(&b->node()), b} : FocusState{};
}

void KeyboardFocus::clear() { state() = FocusState{}; }

bool KeyboardFocus::move(int step) {
    const std::vector<Button*> all = reachable().buttons;
    if (all.empty()) {
        clear();
        return false;
    }
    const Button* now = focused();
    auto it = std::find(all.begin(), all.end(), now);
    const int n = static_cast<int>(all.size());
    int i = 0;
    if (it == all.end()) i = step >= 0 ? 0 : n - 1;
    else i = ((static_cast<int>(it - all.begin()) + step) % n + n) % n;
    focus(all[static_cast<size_t>(i)]);
    return true;
}

int KeyboardFocus::nearestToward(const std::vector<Rect>& boxes, const Rect& from, Float2 dir) {
    const Float2 c = from.center();
    // Overlap across the direction: shared rows for a step along x, columns along y.
    auto level = [&](const Rect& r) {
        return dir.x != 0 ? r.y < from.y + from.h && from.y < r.y + r.h : r.x < from.x + from.w && from.x < r.x + r.w;
    };
    int best = -1;
    bool bestLevel = false;
    float bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Float2 v = boxes[i].center() - c;
        const float ahead = v.x * dir.x + v.y * dir.y;
        if (ahead <= 1e-3f) continue;
        const bool lv = level(boxes[i]);
        const float score = ahead + 2 * std::abs(v.x * dir.y - v.y * dir.x);
        if (best < 0 || (lv && !bestLevel) || (lv == bestLevel && score < bestScore)) best = static_cast<int>(i), bestLevel = lv, bestScore = score;
    }
    return best;
}

namespace {

// A list or paged view around the button, scrolled one step that way: a
// vertical list by about a row for up and down, a paged view by a page for
// left and right. False when there is none or it is at its end.
bool scrollToward(Button& b, Float2 dir) {
    for (Node* n = &b.node(); n; n = n->parent()) {
        if (auto* sv = n->getComponent<ScrollView>(); sv && sv->enabled() && sv->vertical && dir.y != 0) {
            Node* content = sv->content.get();
            auto* crt = content ? RectTransform::of(*content) : nullptr;
            auto* brt = RectTransform::of(b.node());
            if (!crt || !brt) return false;
            const Float2 was = crt->anchoredPosition();
            // Down the screen is up the content: its anchored y grows.
            crt->setAnchoredPosition(was + Float2{0, dir.y * 1.5f * brt->size().y});
            sv->stopMovement();
            sv->clampContent();
            if (crt->anchoredPosition() == was) return false;
            sv->onValueChanged.emit(crt->anchoredPosition());  // the player's own scroll, as a drag is
            return true;
        }
        if (auto* pv = n->getComponent<PagedScrollView>(); pv && pv->enabled() && dir.x != 0) {
            const int to = pv->currentPage() + (dir.x > 0 ? 1 : -1);
            if (to < 0 || to >= pv->pageCount()) return false;
            pv->goToPage(to, false);
            return true;
        }
    }
    return false;
}

} // namespace

bool KeyboardFocus::moveToward(Float2 dir) {
    bool modal = false;
    std::vector<Seen> all = reachableSeen(modal);
    Button* now = focused();
    auto it = std::find_if(all.begin(), all.end(), [&](const Seen& s) { return s.button == now; });
    if (it == all.end()) return move(1);
    auto boxesOf = [](const std::vector<Seen>& v) {
        std::vector<Rect> boxes;
        for (const Seen& s : v) boxes.push_back(s.box);  // the focused one lies nowhere ahead of itself
        return boxes;
    };
    int i = nearestToward(boxesOf(all), it->box, dir);
    if (i < 0) {
        // At the edge of a list: it scrolls on, and the focus goes to what
        // came into view (after a page turn, the button where this one was).
        const Rect was = it->box;
        if (!scrollToward(*now, dir)) return false;
        all = reachableSeen(modal);
        it = std::find_if(all.begin(), all.end(), [&](const Seen& s) { return s.button == now; });
        if (it != all.end()) {
            i = nearestToward(boxesOf(all), it->box, dir);
        } else {
            float bestD = 0;
            for (size_t k = 0; k < all.size(); ++k) {
                const Float2 d = all[k].box.center() - was.center();
                const float d2 = d.x * d.x + d.y * d.y;
                if (i < 0 || d2 < bestD) i = static_cast<int>(k), bestD = d2;
            }
        }
        if (i < 0) return false;
    }
    focus(all[static_cast<size_t>(i)].button);
    return true;
}

bool KeyboardFocus::press() {
    Button* b = focused();
    if (!b) return false;
    b->click();
    return true;
}

bool KeyboardFocus::handleKeys() {
    if (Input::getMouseButtonDown()) clear();
    if (Input::getKeyDown("Tab")) return move(Input::shiftHeld() ? -1 : 1);
    if (Input::getKeyDown("Right")) return moveToward({1, 0});
    if (Input::getKeyDown("Left")) return moveToward({-1, 0});
    if (Input::getKeyDown("Down")) return moveToward({0, 1});
    if (Input::getKeyDown("Up")) return moveToward({0, -1});
    if (Input::getKeyDown("Return") || Input::getKeyDown("Keypad Enter") || Input::getKeyDown("Space")) return press();
    return false;
}

std::string KeyboardFocus::ringSvg(int w, int h, float stroke, float radius, const char* colour) {
    // A dark halo under the coloured line keeps it visible on light and dark pictures.
    const float halo = stroke * 1.8f, inset = halo / 2;
    char buf[640];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\">"
                  "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"none\" stroke=\"#14163c\" "
                  "stroke-opacity=\"0.75\" stroke-width=\"%.1f\"/>"
                  "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.1f\"/>"
                  "</svg>",
                  w, h, static_cast<double>(inset), static_cast<double>(inset), static_cast<double>(static_cast<float>(w) - halo),
                  static_cast<double>(static_cast<float>(h) - halo), static_cast<double>(radius), static_cast<double>(halo),
                  static_cast<double>(inset), static_cast<double>(inset), static_cast<double>(static_cast<float>(w) - halo),
                  static_cast<double>(static_cast<float>(h) - halo), static_cast<double>(radius), colour, static_cast<double>(stroke));
    return buf;
}

void KeyboardFocus::updateRing(Node& root) {
    Node* ringCanvas = root.childNamed("KeyboardFocus");
    Button* b = hasFocus() ? focused() : nullptr;
    if (!b) {
        if (ringCanvas && ringCanvas->activeSelf()) ringCanvas->setActive(false);
        return;
    }
    if (!ringCanvas) {
        ringCanvas = &root.addChild("KeyboardFocus");
        ringCanvas->addComponent<RectTransform>();
        ringCanvas->addComponent<Canvas>().sortingOrder = kRingOrder;
        Node& ring = ringCanvas->addChild("ring");
        ring.addComponent<RectTransform>();
        ring.addComponent<Image>().raycastTarget = false;
    }
    ringCanvas->setActive(true);
    Node* ring = ringCanvas->childNamed("ring");
    auto* cv = ringCanvas->getComponent<Canvas>();
    auto* rt = ring ? RectTransform::of(*ring) : nullptr;
    auto* img = ring ? ring->getComponent<Image>() : nullptr;
    if (!cv || !rt || !img) return;
    const Rect box = RectTransform::of(b->node()) ? RectTransform::of(b->node())->screenRect() : Rect{};
    // A line of about 0.5 % of the screen's height, a little outside the button.
    const float stroke = std::max(3.0f, 0.005f * static_cast<float>(Screen::height()));
    const float pad = stroke * 2.5f;
    const int w = static_cast<int>(std::lround(box.w + 2 * pad)), h = static_cast<int>(std::lround(box.h + 2 * pad));
    static std::map<std::pair<int, int>, SpritePtr> rings;
    SpritePtr& pic = rings[{w, h}];
    if (!pic) pic = Sprite::fromSvg("focus ring " + std::to_string(w) + "x" + std::to_string(h), ringSvg(w, h, stroke, stroke * 4, "#ffd23f"));
    img->sprite = pic;
    const float k = cv->scaleFactor();
    rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->setSizeDelta({static_cast<float>(w) / k, static_cast<float>(h) / k});
    rt->setAnchoredPosition(cv->screenToCanvas(box.center()));
}

void KeyboardFocus::resetForTest() { clear(); }

} // namespace engine
