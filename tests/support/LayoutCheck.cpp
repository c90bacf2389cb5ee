/*
 * Walks a page's node tree and turns what is drawn into screen rectangles, then reports layout
 * trouble as text, one line per finding. The collision check first gathers boxes, cut to what
 * scrolled lists show, and compares them in pairs and with the banner strip. The overrun check
 * walks the tree by itself and compares each label's drawn text with its own box. An inactive node
 * ends the walk for its whole subtree in both.
 */
#include "tests/support/LayoutCheck.h"

#include "engine/ui/Ui.h"
#include "game/screens/CoinsController.h"
#include "game/services/ZEPHADManager.h"
#include "platform/ViewShape.h"

#include <algorithm>

using engine::Node;
using engine::Rect;
using engine::RectTransform;

namespace layoutcheck {

namespace {

std::string show(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + ")";
}

} // namespace

// Overlap by more than a pixel's rounding.
bool overlaps(const Rect& a, const Rect& b) {
    // Negative when the boxes are apart. A box ending at 100.4 beside one starting at 100 shares
    // 0.4 and does not count.
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

namespace {

// Cuts r down to the part inside clip. When nothing is left, touching edges included, it returns
// false and leaves r as it was. A box with y 0 and height 50, cut by a clip starting at y 30,
// keeps y 30 and height 20.
bool intersect(Rect& r, const Rect& clip) {
    const float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
    const float x1 = std::min(r.x + r.w, clip.x + clip.w), y1 = std::min(r.y + r.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return false;
    r = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

} // namespace

void collect(const Node& n, std::vector<Box>& out, const Rect* clip) {
    if (!n.activeSelf()) return;
    Rect viewport;
    if (n.name() == "Viewport")
        if (auto* rt = RectTransform::of(n)) {
            // A nested viewport is cut by the outer one, and if nothing of it shows, its subtree
            // is skipped. The clip then points at this call's local, which stays alive while the
            // children are visited.
            viewport = rt->screenRect();
            if (clip && !intersect(viewport, *clip)) return;
            clip = &viewport;
        }
    if (auto* rt = RectTransform::of(n)) {
        Rect r;
        bool have = false, button = false;
        // Text is tested first, so a node with drawn text counts as a label even if it is also a
        // button. One with nothing drawn can still count as a button.
        if (auto* t = n.getComponent<engine::Text>(); t && t->drawnRect()) {
            r = rt->screenRectOf(*t->drawnRect());
            have = true;
        } else if (n.getComponent<engine::Button>() || n.getComponent<CoinsController>()) {
            // Buttons, and the coin counter's pill (a picture that holds a button).
            r = rt->screenRect();
            have = button = true;
        }
        // intersect() shrinks r, so the stored box is only the visible part.
        if (have && (!clip || intersect(r, *clip))) out.push_back({&n, r, button});
    }
    for (const auto& c : n.children()) collect(*c, out, clip);
}

namespace {

// Starts at the parent, so a node is not its own ancestor.
bool isAncestor(const Node* a, const Node* n) {
    for (const Node* p = n->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// Whether a node lies inside a scrolled list (its box may be cut by the view).
bool inList(const Node& n) {
    for (const Node* p = n.parent(); p; p = p->parent())
        if (p->name() == "Viewport") return true;
    return false;
}

void overrunsUnder(const Node& n, float slack, const std::string& what, std::string& out) {
    if (!n.activeSelf()) return;
    // Text in a scrolled list is left out here, though its children are still visited.
    if (auto* t = n.getComponent<engine::Text>(); t && t->drawnRect() && !inList(n))
        if (auto* rt = RectTransform::of(n)) {
            const Rect box = rt->screenRect();
            const Rect drawn = rt->screenRectOf(*t->drawnRect());
            const bool leaves = drawn.x < box.x - slack || drawn.y < box.y - slack || drawn.x + drawn.w > box.x + box.w + slack ||
                             drawn.y + drawn.h > box.y + box.h + slack;
            if (leaves)
                out += what + ": " + n.path() + " \"" + t->text + "\" drawn " + show(drawn) + " in its box " + show(box) + " (" +
                       std::to_string(t->lines().size()) + (t->lines().size() == 1 ? " line)\n" : " lines)\n");
        }
    for (const auto& c : n.children()) overrunsUnder(*c, slack, what, out);
}

} // namespace

std::vector<GalleryShape> galleryShapes() {
    const Int2 logical{1080, 1920};
    const Int2 window = platform::openingWindowSize({1366, 768 - 40}, logical);
    return {{"phone390x844", {1170, 2532}, 3},   {"phone360x780", {1080, 2340}, 3}, {"phone430x932", {1290, 2796}, 3},
            {"tablet820x1180", {1640, 2360}, 2}, {"tablet1180x820", {1230, 1640}, 2},
            {"desktop", logical, static_cast<float>(logical.y) / static_cast<float>(window.y)}};
}

std::string collisions(const Node& page, Int2 screen, const std::string& what) {
    std::vector<Box> boxes;
    collect(page, boxes, nullptr);
    // The ancestor test below would already skip the page's pairs, but a full-screen page that is
    // a button would still be reported as reaching into the banner.
    std::erase_if(boxes, [&](const Box& b) { return b.node == &page; });
    const float bannerTop = ZEPHADManager::bannerStrip(screen).y;
    std::string out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        if (a.rect.y + a.rect.h > bannerTop + 0.5f) out += what + ": " + a.node->path() + " " + show(a.rect) + " reaches into the banner\n";
        // Starting at i + 1 reports each pair once and never compares a box with itself.
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            if (a.button && b.button) continue;  // level tiles touch their neighbours in no way a player sees as text
            // A button's own label lies on it by design, so parent and descendant pairs are no
            // collision.
            if (isAncestor(a.node, b.node) || isAncestor(b.node, a.node)) continue;
            if (overlaps(a.rect, b.rect))
                out += what + ": " + a.node->path() + " " + show(a.rect) + " overlaps " + b.node->path() + " " + show(b.rect) + "\n";
        }
    }
    return out;
}

std::string overruns(const Node& page, float slack, const std::string& what) {
    std::string out;
    overrunsUnder(page, slack, what, out);
    return out;
}

} // namespace layoutcheck
