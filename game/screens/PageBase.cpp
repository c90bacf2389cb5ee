#include "game/screens/PageBase.h"

#include "engine/Strings.h"
#include "engine/ui/Text.h"

using namespace engine;

void PageBase::Show() { node().setActive(true); }

void PageBase::Hide() { node().setActive(false); }

bool PageBase::pointerOverButton(Float2 screen) { return EventSystem::hitHasButton(screen) || EventSystem::isPointerOverUI(screen); }

void PageBase::setLabel(Node* label, std::string_view text) {
    if (!label) return;
    if (auto* t = label->getComponent<Text>()) t->setText(std::string(text));
}

std::string PageBase::groupTitle(const std::string& name) {
    const std::string key = "group." + name;
    std::string title = engine::tr(key);
    return title == key ? name : title;
}

std::string PageBase::labelText(const Node* label) {
    if (!label) return {};
    if (auto* t = label->getComponent<Text>()) return t->text;
    return {};
}
