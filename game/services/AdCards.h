#pragma once
// What the house ads show: short animated cards, each teaching one thing
// the game offers (the best solution's replay, the dark look, keyboard
// play, the cars' marks, the free tips), instead of advertising anything.
// The ad pages draw a card's words and, in a band of the card, its moving
// picture; the banner shows the cards' one-line forms in turn.

#include "engine/Renderer.h"

namespace AdCards {

inline constexpr int kCount = 5;
// One loop of a card's picture, in seconds.
inline constexpr double kLoopSeconds = 4.0;

// A card's texts as string-table keys (engine::tr turns them into words).
struct Words {
    const char* title;
    const char* line1;
    const char* line2;
    const char* banner;  // the banner's one line
    const char* icon;    // the banner's picture
    const char* iconText = nullptr;  // a letter on it (a key cap's)
};
const Words& words(int card);

// The card's picture over `area` (screen pixels), `t` seconds after the
// page opened.
void drawPicture(engine::Painter& p, int card, const engine::Rect& area, double t);

} // namespace AdCards
