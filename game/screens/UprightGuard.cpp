#include "game/screens/UprightGuard.h"

#include "engine/Log.h"

UprightGuard::UprightGuard(engine::App& app) : app_(app) {
    if (app_.platform().canAskToTurnUpright()) app_.setPauseCheck([this] { return check(); });
}

UprightGuard::~UprightGuard() {
    if (app_.platform().canAskToTurnUpright()) app_.setPauseCheck(nullptr);
}

bool UprightGuard::check() {
    const platform::ViewShape v = app_.platform().viewShape();
    const bool now = v.sidewaysPhone();
    if (now != sideways_) {
        sideways_ = now;
        app_.platform().showTurnUpright(now);
        engine::Log::debug(now ? "phone held sideways (" + std::to_string(v.points.x) + "x" + std::to_string(v.points.y) + "): game paused"
                               : "phone upright: game goes on");
    }
    return sideways_;
}
