#pragma once
// The bomb's blast where a car was, all over within kSeconds: a white-hot
// flash that swells and fades, a shock ring that runs out, shards of the
// car in its own colour flung out, spinning and falling, a puff of smoke,
// and a short shake of the board. The nodes go away by themselves when
// their tweens end; the board is back where it was.

#include "engine/Color.h"
#include "engine/Node.h"

class BombBlast {
public:
    static constexpr float kSeconds = 0.8f;
    // Drawn over the cars.
    static constexpr int kOrder = 20;
    static constexpr int kSparks = 10;
    static constexpr int kShards = 12;
    // The board's shake: this long, this far at first (board units).
    static constexpr float kShakeSeconds = 0.28f;
    static constexpr float kShakeReach = 0.18f;

    // A blast at a board-local point of `zone` (the cars' parent), sized
    // for a car of `length` board units and coloured `body`; `shaken` (the
    // board the zone lies on, may be null) shakes.
    static engine::Node& play(engine::Node& zone, Float2 at, float length, engine::Color body, engine::Node* shaken);
};
