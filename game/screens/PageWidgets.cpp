#include "game/screens/PageWidgets.h"

#include "engine/Screen.h"
#include "game/screens/CanvasScreenAutoFix.h"
#include "game/services/ZEPHADManager.h"

#include <algorithm>

using namespace engine;

namespace pagewidgets {

namespace {
float pageScale() {
    return std::min(static_cast<float>(Screen::width()) / CanvasScreenAutoFix::DEPEND_W,
                    static_cast<float>(Screen::height()) / CanvasScreenAutoFix::DEPEND_H);
}
} // namespace

Float2 pageSize() {
    const float s = pageScale();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

float bannerBand() { return ZEPHADManager::bannerStrip({Screen::width(), Screen::height()}).h / pageScale(); }

Node& oneLine(Node& label) {
    if (auto* t = label.getComponent<Text>()) {
        t->wrap = false;
        t->bestFit = true;
        t->minSize = kTitleMinSize;
    }
    return label;
}

Node& pageNode(Node& root, const std::string& name, int order) {
    Node& page = root.addChild(name);
    page.setActive(false);
    auto& canvas = page.addComponent<Canvas>();
    canvas.sortingOrder = order;
    canvas.setScaleFactor(pageScale());
    page.addComponent<RectTransform>();
    page.addComponent<CanvasScreenAutoFix>();
    return page;
}

Node& uiImage(Node& parent, const std::string& name, const std::string& picture, const RectTransform::Layout& l, Color c) {
    Node& n = ui::addNode(parent, name, l);
    n.addComponent<Image>(picture.empty() ? nullptr : Sprite::load(picture), c);
    return n;
}

Node& uiText(Node& parent, const std::string& name, std::string text, float size, const RectTransform::Layout& l, Color c, bool bold) {
    Node& n = ui::addNode(parent, name, l);
    // A text longer than its box (a long word, a language that says more)
    // shrinks until it fits, down to half its size.
    auto& t = n.addComponent<Text>(std::move(text), size, c, bold);
    t.bestFit = true;
    t.minSize = size * kMinTextScale;
    return n;
}

void underLabel(Node& button, const std::string& label, Color c) {
    if (label.empty()) return;
    uiText(button, "label", label, 30, ui::at({0.5f, 0}, {0, -26}, {240, 44}), c, true);
}

Node& onOffButton(Node& parent, const std::string& name, const std::string& icon, const std::string& label, const RectTransform::Layout& l) {
    // The button itself draws nothing: it is the touch area of both looks.
    Node& b = uiImage(parent, name, "", l, Color::rgb(0xffffff, 0));
    b.addComponent<Button>();
    underLabel(uiImage(b, "on", "btn_" + icon, ui::stretch()), label);
    Node& off = uiImage(b, "off", "btn_" + icon + "_off", ui::stretch());
    underLabel(off, label, Color::rgb(0x9aa0bf));
    off.setActive(false);
    return b;
}

void widenTouchAreas(Node& root) {
    if (auto* b = root.getComponent<Button>(); b && b->minTouch <= 0) b->minTouch = kMinTouch;
    for (const auto& c : root.children()) widenTouchAreas(*c);
}

} // namespace pagewidgets
