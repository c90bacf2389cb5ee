#include "game/screens/PageWidgets.h"

#include "engine/Screen.h"
#include "game/screens/CanvasScreenAutoFix.h"

#include <algorithm>

using namespace engine;

namespace pagewidgets {

Node& pageNode(Node& root, const std::string& name, int order) {
    Node& page = root.addChild(name);
    page.setActive(false);
    auto& canvas = page.addComponent<Canvas>();
    canvas.sortingOrder = order;
    canvas.setScaleFactor(std::min(static_cast<float>(Screen::width()) / 1080.0f, static_cast<float>(Screen::height()) / 1920.0f));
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
    n.addComponent<Text>(std::move(text), size, c, bold);
    return n;
}

Node& onOffButton(Node& parent, const std::string& name, const std::string& label, const RectTransform::Layout& l) {
    Node& b = uiImage(parent, name, "round_button", l);
    b.addComponent<Button>();
    uiText(b, "on", label, 34, ui::stretch(), Color::white(), true);
    uiText(b, "off", label, 34, ui::stretch(), Color::rgb(0xffffff, 0.45f), true).setActive(false);
    return b;
}

} // namespace pagewidgets
