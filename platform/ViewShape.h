#pragma once
// The shape of the window (the canvas on the web) and the portrait screen
// the game lays itself out for in it. The game is made for portrait
// screens: a window wider than tall gets a portrait layout centred in it,
// and a phone held sideways (wider than tall and under 600 points high) is
// asked to turn upright instead of showing a column too small to press.

#include "platform/ValueTypes.h"

namespace platform {

struct ViewShape {
    Int2 pixels;  // drawing pixels
    Int2 points;  // window points (CSS pixels on the web)

    // A phone held sideways: wider than tall, and too low for the portrait
    // layout's buttons (every button at least 44 points needs more).
    bool sidewaysPhone() const { return points.x > points.y && points.y < kSidewaysBelow; }

    // The pixel size the game lays itself out for, once, when it opens:
    // the window's own pixels when it is portrait; a phone held sideways
    // gets the upright shape it will have once turned; a wider window (a
    // tablet, a desktop window) a portrait column of its full height, as
    // wide as 3:4 (the squarest shape the pages are made for), centred.
    Int2 portraitLayout() const;

    static constexpr int kSidewaysBelow = 600;
};

// The desktop window's size when it opens, in points, for the logical
// screen the game draws (a phone's shape): that shape, 85 % of the usable
// display's height, but at least kWindowMinHeight where the display has
// room (every button then takes a 44-point finger) and at most
// kWindowMaxHeight (a phone, not a poster, on a large display); always
// inside the usable area with room left for the title bar.
Int2 openingWindowSize(Int2 usable, Int2 logical);
constexpr int kWindowMinHeight = 600;
constexpr int kWindowMaxHeight = 1000;
constexpr int kWindowTitleRoom = 48;

} // namespace platform
