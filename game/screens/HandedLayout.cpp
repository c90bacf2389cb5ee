/*
 * Reflects each listed node about its parent's vertical middle, on enable and again when the
 * setting's signal fires, until disable drops the connection.
 */
#include "game/screens/HandedLayout.h"

#include "engine/ui/RectTransform.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/MessageCenter.h"

using namespace engine;

void HandedLayout::apply(bool leftHanded) {
    // The flip is relative to the current layout, so a repeated call with the same hand must not
    // reach it.
    if (leftHanded == mirrored_) return;
    mirrored_ = leftHanded;
    for (const std::string& path : mirrored) {
        Node* n = node().tryFind(path);
        RectTransform* rt = n ? RectTransform::of(*n) : nullptr;
        if (!rt) continue;
        const Float2 min = rt->anchorMin(), max = rt->anchorMax(), pivot = rt->pivot(), at = rt->anchoredPosition();
        // Anchors from 0.1 to 0.3 become 0.7 to 0.9; swapping max and min keeps min the smaller.
        rt->setAnchors({1 - max.x, min.y}, {1 - min.x, max.y});
        rt->setPivot({1 - pivot.x, pivot.y});
        rt->setAnchoredPosition({-at.x, at.y});
    }
}

void HandedLayout::onEnable() {
    apply(ApplicationModel::leftHanded());
    sub_ = MessageCenter::OnLeftHandedChange.connect([this](bool on) { apply(on); });
}

void HandedLayout::onDisable() { sub_.disconnect(); }
