#pragma once
// What the layout tests share: the gallery's screen shapes and the checks of
// a page's drawn texts against its other elements and their own boxes.

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Types.h"

#include <string>
#include <vector>

namespace layoutcheck {

struct GalleryShape {
    const char* name;
    Int2 pixels;   // the screen the game lays out
    float perCss;  // its pixels in one CSS pixel (one window point)
};

// The gallery's shapes (scripts/shots --all): three phones at 3, a tablet
// at 2, that tablet's portrait column in landscape at 2, and the desktop
// window as it opens on a 1366 x 768 laptop, the smallest common display.
std::vector<GalleryShape> galleryShapes();

// A label's drawn text or a control's box on a page, in screen pixels.
struct Box {
    const engine::Node* node;
    engine::Rect rect;
    bool button;
};
// The drawn boxes of a page's active labels and controls; what sits in a
// scrolled list counts only where its viewport shows it (clip: null, or
// the screen part already allowed).
void collect(const engine::Node& n, std::vector<Box>& out, const engine::Rect* clip);
// Whether two boxes share more than half a pixel each way.
bool overlaps(const engine::Rect& a, const engine::Rect& b);

// Every collision on a page, one line each ("" when none): a label's drawn
// text (its measured glyphs, not its box) over a button or another label,
// or reaching into the ad banner's strip. What sits in a scrolled list
// counts only where its viewport shows it; a page that is itself a button
// (a tap anywhere) is left out.
std::string collisions(const engine::Node& page, Int2 screen, const std::string& what);

// Every label on a page whose drawn text leaves its own box (past any of
// its edges) by more than `slack` screen pixels, one line each ("" when
// none).
std::string overruns(const engine::Node& page, float slack, const std::string& what);

} // namespace layoutcheck
