#pragma once
// A pressable UI widget. A click (press and release on the same button)
// calls its listeners in the order they were added. While pressed the
// button is drawn slightly smaller and darker; when not interactable it is
// drawn dimmed (with everything under it) and ignores the pointer, though
// it still covers what lies below it.

#include "engine/Signal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <functional>

namespace engine {

class Button final : public Component, public PointerHandler {
public:
    Button() = default;
    Button(const Button& o);  // settings only; listeners are not copied

    Signal<> onClick;
    Connection addListener(std::function<void()> fn) { return onClick.connect(std::move(fn)); }
    void removeListener(Connection& c) { c.disconnect(); }
    void removeAllListeners() { onClick.disconnectAll(); }
    // Replaces every listener with this one.
    void setListener(std::function<void()> fn) {
        removeAllListeners();
        addListener(std::move(fn));
    }

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool pressed() const { return pressed_; }

    // A button drawn smaller than a finger takes a press anywhere in a
    // square of this side (in its own units) centred on it; 0 keeps its
    // own rectangle.
    float minTouch = 0;
    // The rectangle (its own units) that takes a press: r widened to minTouch.
    UiRect touchRect(const UiRect& r) const;

    float pressedScale = 0.93f;
    Color pressedTint{0.85f, 0.85f, 0.85f, 1};
    Color disabledTint{0.55f, 0.55f, 0.55f, 0.8f};

    // Draw-time look: the scale and tint the UI pass applies to the subtree.
    float visualScale() const { return scaleNow_; }
    Color visualTint() const;
    // Presses the button as if tapped (for keyboard shortcuts and tests of
    // handlers): clicks only when interactable and active.
    void click();

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;
    void onPointerCancel() override;
    void onDisable() override;
    void update(float dt) override;

    std::unique_ptr<Component> clone() const override { return std::make_unique<Button>(*this); }
    const char* typeName() const override { return "Button"; }
    std::string describe() const override;

private:
    bool interactable_ = true;
    bool pressed_ = false;
    float scaleNow_ = 1.0f;
};

} // namespace engine
