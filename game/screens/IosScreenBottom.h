#pragma once
// Lifts a bottom-anchored interface element by 100 units on notched
// screens, recognised as at least twice as tall as wide (integer division
// of height by width). Acts once, when its node starts.

#include "engine/Node.h"

class IosScreenBottom final : public engine::Cloneable<IosScreenBottom> {
public:
    static constexpr float kLift = 100.0f;

    // Whether a screen of this size gets the lift.
    static bool lifts(Int2 screen) { return screen.x > 0 && screen.y / screen.x >= 2; }

    void start() override;
    const char* typeName() const override { return "IosScreenBottom"; }
};
