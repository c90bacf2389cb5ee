#pragma once
// The UI toolkit in one include, and a helper that makes a UI node.

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine::ui {

// A child node with a RectTransform laid out as given.
inline Node& addNode(Node& parent, std::string name, const RectTransform::Layout& layout = {}) {
    Node& n = parent.addChild(std::move(name));
    n.addComponent<RectTransform>(layout);
    return n;
}

// Layout shorthands: pinned to a point of the parent (anchor = pivot), or
// stretched over it with margins.
inline RectTransform::Layout at(Float2 anchor, Float2 position, Float2 size) {
    return {anchor, anchor, anchor, position, size};
}
inline RectTransform::Layout stretch(float left = 0, float bottom = 0, float right = 0, float top = 0) {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {(left - right) / 2, (bottom - top) / 2}, {-(left + right), -(bottom + top)}};
}

// A vertical scroll view laid out as given: a masked "Viewport" over it
// (top left pivot) holding the "Content", anchored across the top with a
// top left pivot, as tall as given. The content's local position and
// anchored position are then both zero at the start of the list.
inline ScrollView& addScrollView(Node& parent, std::string name, const RectTransform::Layout& layout, float contentHeight) {
    Node& view = addNode(parent, std::move(name), layout);
    Node& viewport = addNode(view, "Viewport", {{0, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 0}});
    viewport.addComponent<RectMask>();
    viewport.addComponent<Image>(nullptr, Color::white().withAlpha(0));  // catches drags between entries
    Node& content = addNode(viewport, "Content", {{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, contentHeight}});
    auto& sv = view.addComponent<ScrollView>();
    sv.viewport = NodeRef(&viewport);
    sv.content = NodeRef(&content);
    return sv;
}

// A horizontal paged view (masked) over its content, named "content".
inline PagedScrollView& addPagedView(Node& parent, std::string name, const RectTransform::Layout& layout) {
    Node& view = addNode(parent, std::move(name), layout);
    view.addComponent<RectMask>();
    view.addComponent<Image>(nullptr, Color::white().withAlpha(0));
    Node& content = addNode(view, "content", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
    auto& pv = view.addComponent<PagedScrollView>();
    pv.content = NodeRef(&content);
    return pv;
}

} // namespace engine::ui
