/*
 * Widens the main camera's view at start on tall screens, leaving it alone below the threshold or
 * when no camera exists.
 */
#include "game/screens/MainCameraAutoFix.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Screen.h"

#include <algorithm>
#include <cstdio>

float MainCameraAutoFix::fittedHalfHeight(float halfHeight, Int2 screen) {
    const float ratio = static_cast<float>(screen.y) / static_cast<float>(std::max(1, screen.x));
    // On a 1080 by 2400 screen the ratio is 2.22, so a half-height of 10 becomes 12.5.
    return ratio < kThreshold ? halfHeight : ratio * halfHeight / kWideRatio;
}

void MainCameraAutoFix::start() {
    const float ratio = static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
    char buf[64];
    std::snprintf(buf, sizeof buf, "device HW Ratio %g", static_cast<double>(ratio));
    engine::Log::debug(buf);
    if (ratio < kThreshold) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::Log::debug("MainCameraAutoFix: no main camera");
        return;
    }
    // This scales the camera's current value, so running it twice would enlarge the view twice.
    cam->halfHeight = fittedHalfHeight(cam->halfHeight, {engine::Screen::width(), engine::Screen::height()});
}
