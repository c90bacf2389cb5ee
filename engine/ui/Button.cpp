#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine {

Button::Button(const Button& o)
    : Component(o), PointerHandler(o), minTouch(o.minTouch), pressedScale(o.pressedScale), pressedTint(o.pressedTint), disabledTint(o.disabledTint),
      interactable_(o.interactable_) {}

UiRect Button::touchRect(const UiRect& r) const {
    const float w = std::max(r.w, minTouch), h = std::max(r.h, minTouch);
    return {r.x - (w - r.w) / 2, r.y - (h - r.h) / 2, w, h};
}

void Button::setInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
}

Color Button::visualTint() const {
    if (!interactable_) return disabledTint;
    return pressed_ ? pressedTint : Color::white();
}

void Button::click() {
    if (interactable_ && isActiveAndEnabled() && CanvasGroup::allowsInput(node())) onClick.emit();
}

void Button::onPointerDown(const PointerEvent&) {
    if (interactable_ && CanvasGroup::allowsInput(node())) pressed_ = true;
}

void Button::onPointerUp(const PointerEvent&) { pressed_ = false; }

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::onPointerCancel() { pressed_ = false; }

void Button::onDisable() {
    pressed_ = false;
    scaleNow_ = 1;
}

void Button::update(float dt) {
    const float target = pressed_ ? pressedScale : 1.0f;
    // About 60 ms to the pressed size and back.
    const float step = dt / 0.06f * std::abs(1.0f - pressedScale);
    if (std::abs(target - scaleNow_) <= step)
        scaleNow_ = target;
    else
        scaleNow_ += target > scaleNow_ ? step : -step;
}

std::string Button::describe() const { return interactable_ ? "Button" : "Button not interactable"; }

} // namespace engine
