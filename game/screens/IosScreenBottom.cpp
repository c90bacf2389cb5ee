/*
 * Raises its node once at start, if lifts() accepts the screen size.
 */
#include "game/screens/IosScreenBottom.h"

#include "engine/Screen.h"

void IosScreenBottom::start() {
    if (!lifts({engine::Screen::width(), engine::Screen::height()})) return;
    node().setLocalPosition(node().localPosition() + Float2{0, kLift});
}
