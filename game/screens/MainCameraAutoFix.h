#pragma once
// Keeps the world width of a 16:9 portrait screen on taller screens: when
// the screen's height-to-width ratio is 1.7 or more, the main camera's
// half-height becomes ratio × half-height / (16/9). Acts once, when its node
// starts; a later change of screen size is not followed.

#include "engine/Node.h"

class MainCameraAutoFix final : public engine::Cloneable<MainCameraAutoFix> {
public:
    static constexpr float kThreshold = 1.7f;
    static constexpr float kWideRatio = 1.7777778f;  // 16 / 9

    // The half-height the fitter gives a camera of `halfHeight` on a screen
    // of this size (the scene lays out the board with it before it starts).
    static float fittedHalfHeight(float halfHeight, Int2 screen);

    void start() override;
    const char* typeName() const override { return "MainCameraAutoFix"; }
};
