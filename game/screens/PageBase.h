#pragma once
// A full-screen page: one node that lives for the whole run and is switched
// on and off by activation. A page refreshes what it shows when it becomes
// active, so showing it is all it takes to bring it up to date.

#include "engine/Node.h"
#include "engine/ui/EventSystem.h"

#include <string>
#include <string_view>

class PageBase : public engine::Component {
public:
    virtual void Show();
    void Hide();

    // True when the pointer at a screen point is over an interface button
    // (or any widget that takes the pointer, or a modal layer).
    static bool pointerOverButton(Float2 screen);
    // Writes a label's text (a node with a text component); a missing label is skipped.
    static void setLabel(engine::Node* label, std::string_view text);
    static std::string labelText(const engine::Node* label);
    // A group's name in the player's language (the catalogue's own name when the
    // string table has none for it).
    static std::string groupTitle(const std::string& name);
};

// A layer that hides what lies below it from the pointer: the finish
// page's dim and the ad break.
class ModalLayer final : public engine::Component, public engine::InputBlocker {
public:
    const char* typeName() const override { return "ModalLayer"; }
};
