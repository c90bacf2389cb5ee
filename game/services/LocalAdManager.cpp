#include "game/services/LocalAdManager.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::Color;
using engine::Rect;

LocalAdManager::LocalAdManager(engine::App& app, bool adsEnabled) : app_(app), enabled_(adsEnabled) {
    app_.addOverlay(this);
    close_ = engine::Sprite::load("close");
    panel_ = engine::Sprite::load("panel");
    carA_ = engine::Sprite::load("_2X1redCar_right");
    carB_ = engine::Sprite::load("_3X1");
    coin_ = engine::Sprite::load("coin");
}

LocalAdManager::~LocalAdManager() {
    *alive_ = false;
    app_.removeOverlay(this);
}

void LocalAdManager::ShowBanner() {
    if (!enabled_ || banner_) return;
    banner_ = true;
    recordShow("banner", "", "glimbrook");
}

bool LocalAdManager::IsInterReady(std::string_view position, std::string_view gameType) {
    recordOpportunity("inter", position, gameType);
    return canShow() && intervalPassed();
}

void LocalAdManager::ShowInter(std::string_view position, std::string_view gameType) {
    if (!canShow() || !intervalPassed()) return;
    recordShow("inter", position, gameType);
    page_ = Page::Inter;
    restartInterval();
}

bool LocalAdManager::IsRewardReady(std::string_view position, std::string_view gameType) {
    if (position != kMute) recordOpportunity("reward", position, gameType);
    return canShow();
}

void LocalAdManager::ShowReward(std::string_view position, std::function<void(bool)> callback, std::string_view gameType) {
    if (!canShow()) {
        // The contract says nothing follows; say so, since a caller that
        // skipped IsRewardReady would wait for ever.
        engine::Log::error("ShowReward at " + std::string(position) + " with no video ready: no callback will follow");
        return;
    }
    recordShow("reward", position, gameType);
    page_ = Page::Reward;
    rewardStart_ = engine::Time::realtimeSinceStartup;
    rewardCallback_ = std::move(callback);
}

double LocalAdManager::rewardLeft() const {
    if (page_ != Page::Reward) return 0;
    return std::max(0.0, kRewardSeconds - (engine::Time::realtimeSinceStartup - rewardStart_));
}

void LocalAdManager::close() {
    std::weak_ptr<bool> alive = alive_;
    if (page_ == Page::Inter) {
        page_ = Page::None;
        engine::MainQueue::post([this, alive] {
            if (auto a = alive.lock(); a && *a) OnInterClose.emit(this, AdEventArgs{});
        });
    } else if (page_ == Page::Reward) {
        const bool earned = rewardLeft() <= 0.0;
        page_ = Page::None;
        restartInterval();
        auto cb = std::move(rewardCallback_);
        rewardCallback_ = nullptr;
        engine::Log::debug(std::string("rewarded video closed, reward ") + (earned ? "earned" : "not earned"));
        if (cb) engine::MainQueue::post([cb = std::move(cb), earned] { cb(earned); });
    }
}

Rect LocalAdManager::closeButton() const {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const float s = std::min(w, h) * 0.11f;
    return {w - s * 1.35f, h * 0.04f, s, s};
}

Rect LocalAdManager::bannerRect() const { return bannerStrip({engine::Screen::width(), engine::Screen::height()}); }

bool LocalAdManager::handlePointer(const platform::InputEvent& e) {
    using Kind = platform::InputEvent::Kind;
    if (page_ != Page::None) {
        // A close button a little larger than drawn, for fingers.
        Rect r = closeButton();
        const float pad = r.w * 0.25f;
        r = {r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
        if (e.kind == Kind::PointerDown && r.contains(e.position)) close();
        return true;  // the page takes every touch
    }
    if (banner_ && bannerRect().contains(e.position)) {
        if (e.kind == Kind::PointerDown) engine::Log::debug("house ad banner tapped");
        return true;
    }
    return false;
}

void LocalAdManager::draw(engine::Painter& p) {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const float u = std::min(w, h / 1.6f) / 100.0f;  // one hundredth of the usable width
    if (banner_ && page_ == Page::None) {
        const Rect b = bannerRect();
        p.fillRect(b, Color::rgb(0x10142e, 0.92f));
        p.fillRect({b.x, b.y, b.w, std::max(2.0f, b.h * 0.04f)}, Color::rgb(0xffc400));
        if (coin_) p.drawSprite(*coin_, {b.x + b.h * 0.25f, b.y + b.h * 0.18f, b.h * 0.64f, b.h * 0.64f});
        // The line shrinks to fit narrow screens.
        const char* line = "Glimbrook \u2014 new puzzles every day";
        const float room = b.w - b.h * 1.1f - b.h * 0.9f;
        float px = b.h * 0.3f;
        const float wide = p.measureText(line, px, true).x;
        if (wide > room && wide > 0) px = std::max(8.0f, px * room / wide);
        p.drawText(line, {b.x + b.h * 1.1f, b.y + b.h * 0.52f}, px, Color::white(), true, {0, 0.5f});
        p.drawText("AD", {b.x + b.w - b.h * 0.3f, b.y + b.h * 0.52f}, b.h * 0.26f, Color::rgb(0xffc400), true, {1, 0.5f});
    }
    if (page_ == Page::None) return;

    p.fillRect({0, 0, w, h}, Color::rgb(0x0d1130, 0.96f));
    const Rect card{w / 2 - 42 * u, h * 0.22f, 84 * u, 84 * u * 1.15f};
    if (panel_) p.drawSprite(*panel_, card, page_ == Page::Inter ? Color::white() : Color::rgb(0x2b3470));
    const Color ink = page_ == Page::Inter ? Color::rgb(0x27305c) : Color::white();
    if (page_ == Page::Inter) {
        p.drawText("HOUSE AD", {w / 2, card.y + 9 * u}, 3.6f * u, Color::rgb(0x5f6896), true);
        p.drawText("Glimbrook", {w / 2, card.y + 21 * u}, 9 * u, ink, true);
        p.drawText("More parking puzzles every week", {w / 2, card.y + 31 * u}, 3.8f * u, ink);
        if (carA_) p.drawSprite(*carA_, {w / 2 - 30 * u, card.y + 44 * u, 40 * u, 20 * u});
        if (carB_) p.drawSprite(*carB_, {w / 2 - 8 * u, card.y + 68 * u, 40 * u, 13.3f * u});
        p.drawText("Tap \u2715 to go back to your game", {w / 2, card.y + card.h - 9 * u}, 3.4f * u, Color::rgb(0x5f6896));
    } else {
        const double left = rewardLeft();
        p.drawText("REWARDED VIDEO", {w / 2, card.y + 9 * u}, 3.6f * u, Color::rgb(0xaab3e6), true);
        if (coin_) p.drawSprite(*coin_, {w / 2 - 20 * u, card.y + 18 * u, 40 * u, 40 * u});
        if (left > 0) {
            const int secs = static_cast<int>(std::ceil(left - 1e-9));
            p.drawText(std::to_string(secs), {w / 2, card.y + 38 * u}, 14 * u, Color::rgb(0x6b4200), true);
            p.drawText("Reward in " + std::to_string(secs) + (secs == 1 ? " second" : " seconds"), {w / 2, card.y + 70 * u}, 5 * u, ink, true);
            p.drawText("Closing now gives no reward", {w / 2, card.y + 80 * u}, 3.4f * u, Color::rgb(0xaab3e6));
            // Progress bar of the countdown.
            const Rect bar{card.x + 10 * u, card.y + 88 * u, card.w - 20 * u, 2.4f * u};
            p.fillRect(bar, Color::rgb(0x171c45));
            const float done = static_cast<float>(1.0 - left / kRewardSeconds);
            p.fillRect({bar.x, bar.y, bar.w * done, bar.h}, Color::rgb(0xffc400));
        } else {
            p.drawText("Reward earned!", {w / 2, card.y + 70 * u}, 6 * u, Color::rgb(0xffe27a), true);
            p.drawText("Tap \u2715 to collect it", {w / 2, card.y + 80 * u}, 3.8f * u, ink);
        }
    }
    if (close_) p.drawSprite(*close_, closeButton());
}
