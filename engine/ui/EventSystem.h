#pragma once
// Pointer events for the UI. A press goes to the top raycast target under
// the pointer and from there to the nearest handler on it or above it; a
// release over the same handler is a click. Once the pointer has moved more
// than a few units, the nearest drag handler above the pressed object that
// wants a drag in that direction takes it over, and the press is cancelled
// (no click): so a mostly vertical drag on a list entry scrolls the list
// and a mostly horizontal one turns the page around it.
//
// Game code asks isPointerOverUI() (is the pointer over a widget that takes
// input, or over a modal layer) and raycastAll() (the objects hit, top
// first) so a touch meant for a button never reaches the board. Canvases
// see every pointer event; the events still reach Input as well.

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <vector>

namespace engine {

class Canvas;

struct PointerEvent {
    Float2 position{};       // screen pixels
    Float2 pressPosition{};  // where the press began
    Float2 delta{};          // since the previous event of this press
};

// Something that takes presses (buttons, sliders).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    // The press went to a drag instead; no up and no click follow.
    virtual void onPointerCancel() {}
};

// Something that takes drags (scroll views, sliders).
class DragHandler {
public:
    virtual ~DragHandler() = default;
    // The pointer went down on it or below it (a scroll view stops).
    virtual void onInitializePotentialDrag(const PointerEvent&) {}
    // Whether it takes a drag that has moved this far from the press.
    virtual bool wantsDrag(Float2 /*screenDelta*/) const { return true; }
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

// A layer that hides whatever lies below it from the pointer (popups).
class InputBlocker {
public:
    virtual ~InputBlocker() = default;
    virtual bool blocksInput() const { return true; }
};

class EventSystem {
public:
    // Movement (UI units of the reference layout) before a press is a drag.
    static constexpr float kDragThreshold = 18.0f;

    // Over a widget that takes input (or a modal layer) at the pointer's
    // position (Input::mousePosition) or at a screen point.
    static bool isPointerOverUI();
    static bool isPointerOverUI(Float2 screenPx);
    // The raycast targets under a screen point, top first, down to the
    // first modal layer.
    static std::vector<Node*> raycastAll(Float2 screenPx);
    // Whether one of the objects hit has a Button on itself or on a child.
    static bool hitHasButton(Float2 screenPx);
    // Whether a modal layer (a popup, a full-screen page) lies over a screen point.
    static bool modalLayerAt(Float2 screenPx);

    // The node holding the press now, the drag handler's node, or null.
    static Node* pressedNode();
    static Node* draggingNode();

    // Pointer events from the main loop (the canvases' overlay).
    static void handlePointer(const platform::InputEvent& e);
    static void resetForTest();

    // Canvases register themselves while enabled.
    static void addCanvas(Canvas* c);
    static void removeCanvas(Canvas* c);
    static const std::vector<Canvas*>& canvases();
};

} // namespace engine
