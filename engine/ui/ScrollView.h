#pragma once
// A scrolled list: the content node (a child of the viewport, usually taller
// than it) follows the pointer along the enabled axes, keeps moving with
// inertia after a flick and is held inside the viewport (no overscroll;
// anything else that moves it past an end, a tween say, is clamped at the
// next step): a short content stays at the top left. The viewport is the
// scroll view's own node unless set; give it a RectMask so nothing outside
// is drawn (ui::addScrollView builds the whole set). Anchor the content at the top (anchors y = 1,
// pivot y = 1) for a list that scrolls down: its anchored y then runs from
// 0 (top) to content height − viewport height.

#include "engine/Signal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollView final : public Component, public DragHandler {
public:
    ScrollView() = default;
    ScrollView(const ScrollView& o);

    NodeRef content;
    NodeRef viewport;  // null: this node
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    // An entry of the list that the viewport's top or bottom edge cuts
    // fades with the share of it still inside (a canvas group on it), so
    // the list's edge reads soft instead of a hard line through half an entry.
    bool fadeEdges = false;

    Signal<Float2> onValueChanged;  // the content's anchored position

    Float2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    void stopMovement() { velocity_ = {}; }
    // 1 at the top, 0 at the bottom.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);
    // Puts the content back inside the viewport.
    void clampContent();

    void onInitializePotentialDrag(const PointerEvent&) override;
    bool wantsDrag(Float2 d) const override;
    void onBeginDrag(const PointerEvent&) override;
    void onDrag(const PointerEvent&) override;
    void onEndDrag(const PointerEvent&) override;
    void update(float dt) override;
    void onDisable() override;

    std::unique_ptr<Component> clone() const override { return std::make_unique<ScrollView>(*this); }
    void remap(const CloneMap& map) override;
    const char* typeName() const override { return "ScrollView"; }

private:
    Node* viewportNode() const;
    // How far the content may move: the anchored position's range.
    void limits(Float2& lo, Float2& hi) const;
    void fadeCutEntries();
    void moveTo(Float2 anchored);

    bool dragging_ = false;
    Float2 dragStartContent_{};
    Float2 dragStartPointer_{};
    Float2 velocity_{};
    Float2 prevPos_{};
    bool hasPrev_ = false;
};

// A horizontal list of pages, each as wide as the view, that snaps to a
// whole page when let go; a quick flick turns one page. Raises
// onPageChanged with the new page as soon as a snap heads for another page.
// The pages are the active children of the content node; the view sizes and
// places them.
class PagedScrollView final : public Component, public DragHandler {
public:
    PagedScrollView() = default;
    PagedScrollView(const PagedScrollView& o);

    NodeRef content;
    float snapDuration = 0.3f;
    float flickSpeed = 500.0f;  // UI units a second

    Signal<int> onPageChanged;

    int currentPage() const { return page_; }
    int pageCount() const;
    void goToPage(int page, bool animate = true);
    bool snapping() const { return snapping_; }
    // Sizes and places the pages (the view does it every step).
    void layoutPages();

    bool wantsDrag(Float2 d) const override;
    void onInitializePotentialDrag(const PointerEvent&) override;
    void onBeginDrag(const PointerEvent&) override;
    void onDrag(const PointerEvent&) override;
    void onEndDrag(const PointerEvent&) override;
    void start() override;
    void update(float dt) override;

    std::unique_ptr<Component> clone() const override { return std::make_unique<PagedScrollView>(*this); }
    void remap(const CloneMap& map) override;
    const char* typeName() const override { return "PagedScrollView"; }

private:
    float pageWidth() const;
    float contentX() const;
    void setContentX(float x);
    void snapTo(int page);

    int page_ = 0;
    bool dragging_ = false;
    float dragStartX_ = 0;
    float dragStartPointer_ = 0;
    int dragStartPage_ = 0;
    float velocity_ = 0;
    float prevX_ = 0;
    bool snapping_ = false;
    float snapFrom_ = 0, snapTo_ = 0, snapT_ = 0;
};

} // namespace engine
