#pragma once
// A phone held sideways shows no game: the platform's "Turn your phone
// upright" screen covers it and the game stands still underneath (no idle
// time, tweens, timers or taps) until the phone is upright again. Only on
// platforms that can show that screen (the web page); a desktop window
// that is wide gets the portrait layout centred instead (ViewShape).

#include "engine/App.h"

class UprightGuard {
public:
    explicit UprightGuard(engine::App& app);
    ~UprightGuard();
    UprightGuard(const UprightGuard&) = delete;
    UprightGuard& operator=(const UprightGuard&) = delete;

    bool sideways() const { return sideways_; }

private:
    bool check();

    engine::App& app_;
    bool sideways_ = false;
};
