#pragma once
// The bomb's blast where a car was: a bright flash that swells and fades
// and a ring of sparks that fly out and fade, made of the glow picture.
// The nodes go away by themselves when their tweens end.

#include "engine/Node.h"

class BombBlast {
public:
    static constexpr float kSeconds = 0.45f;
    // Drawn over the cars.
    static constexpr int kOrder = 20;
    static constexpr int kSparks = 10;

    // A blast at a board-local point of `board`, sized for a car of
    // `length` board units.
    static engine::Node& play(engine::Node& board, Float2 at, float length);
};
