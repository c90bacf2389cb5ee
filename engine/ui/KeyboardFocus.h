#pragma once
// Keyboard focus over the UI's buttons: the buttons a pointer could press
// now (active, interactable, on screen, above the top modal layer) in
// reading order, one of them focused, a ring drawn around it, and a press
// of the focused one. Tab and Shift+Tab (or the arrow keys) move the focus,
// Enter and Space press; the game decides when these keys are the UI's.
//
// The ring is a picture on a canvas of its own above every other, made the
// first time a button takes the focus; a press of the pointer hides it.

#include "engine/ui/Button.h"

#include <string>
#include <vector>

namespace engine {

class KeyboardFocus {
public:
    // Drawing order of the ring's canvas: above every page and popup.
    static constexpr int kRingOrder = 1000;

    struct Layer {
        std::vector<Button*> buttons;  // reading order: rows top to bottom, each left to right
        bool modal = false;            // a modal layer hides what lies below these
    };
    // The buttons the pointer could press now.
    static Layer reachable();

    // The focused button while it is still reachable, else null.
    static Button* focused();
    // Something took the focus and has not lost it yet (cheap: no walk).
    static bool hasFocus();
    static void focus(Button* b);
    // The next (step 1) or previous (-1) reachable button in reading order,
    // wrapping; from no focus the first (or the last). False when none.
    static bool move(int step);
    // The reachable button nearest the focused one in a screen direction
    // (x right, y down); from no focus the first. False when none lies that way.
    static bool moveToward(Float2 dir);
    // Of boxes, the one nearest `from` whose centre lies in direction dir (an
    // axis), those level with it first (in its row for left and right, its
    // column for up and down), else any that way with a step across counting
    // twice a step along; -1 when none lies that way. Any frame will do.
    static int nearestToward(const std::vector<Rect>& boxes, const Rect& from, Float2 dir);
    // Clicks the focused button; false when none is focused.
    static bool press();
    static void clear();

    // Tab and Shift+Tab move the focus in reading order, the arrows to the
    // nearest button that way, Enter and Space press:
    // true when one of them was used this step.
    static bool handleKeys();
    // Puts the ring on the focused button (hidden without one); called
    // every step by whoever drives the keyboard.
    static void updateRing(Node& root);

    // An SVG of a rounded ring of the given size in pixels: the outline
    // drawn by the UI ring and the game's own rings.
    static std::string ringSvg(int width, int height, float stroke, float radius, const char* colour);

    static void resetForTest();
};

} // namespace engine
