#include "game/services/LocalAdManager.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Strings.h"
#include "game/services/AdCards.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::Color;
using engine::Rect;
using engine::tr;

LocalAdManager::LocalAdManager(engine::App& app, bool adsEnabled) : app_(app), enabled_(adsEnabled) {
    app_.addOverlay(this);
    close_ = engine::Sprite::load("close");
    panel_ = engine::Sprite::load("panel");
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
    nextCardShown();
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
    nextCardShown();
    rewardStart_ = app_.activeTime();
    rewardCallback_ = std::move(callback);
}

// Each page shows the next card, so a player meets them all in turn.
void LocalAdManager::nextCardShown() {
    card_ = nextCard_;
    nextCard_ = (nextCard_ + 1) % AdCards::kCount;
    shownAt_ = app_.activeTime();
}

double LocalAdManager::rewardLeft() const {
    if (page_ != Page::Reward) return 0;
    return std::max(0.0, kRewardSeconds - (app_.activeTime() - rewardStart_));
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

// A little larger than drawn, for fingers.
Rect LocalAdManager::closeTouchArea() const {
    const Rect r = closeButton();
    const float pad = r.w * 0.25f;
    return {r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
}

Rect LocalAdManager::cardRect() const {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const float u = std::min(w, h / 1.6f) / 100.0f;
    return {w / 2 - 42 * u, h * 0.22f, 84 * u, 84 * u * 1.15f};
}

Rect LocalAdManager::bannerRect() const { return bannerStrip({engine::Screen::width(), engine::Screen::height()}); }

bool LocalAdManager::handlePointer(const platform::InputEvent& e) {
    using Kind = platform::InputEvent::Kind;
    if (page_ != Page::None) {
        if (e.kind == Kind::PointerDown && closeTouchArea().contains(e.position)) close();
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
    const double now = engine::Time::realtimeSinceStartup;
    if (banner_ && page_ == Page::None) {
        const Rect b = bannerRect();
        p.fillRect(b, Color::rgb(0x10142e, 0.92f));
        p.fillRect({b.x, b.y, b.w, std::max(2.0f, b.h * 0.04f)}, Color::rgb(0xffc400));
        // The cards' tips in turn, one every kBannerSeconds.
        const AdCards::Words& tip = AdCards::words(static_cast<int>(now / kBannerSeconds));
        const Rect iconAt{b.x + b.h * 0.25f, b.y + b.h * 0.18f, b.h * 0.64f, b.h * 0.64f};
        if (auto icon = engine::Sprite::load(tip.icon)) p.drawSprite(*icon, iconAt);
        if (tip.iconText) p.drawText(tip.iconText, {iconAt.x + iconAt.w / 2, iconAt.y + iconAt.h * 0.44f}, iconAt.h * 0.3f, Color::rgb(kInk), true);
        // The line shrinks to fit narrow screens.
        const float room = b.w - b.h * 1.1f - b.h * 0.3f;
        float px = b.h * 0.3f;
        const float wide = p.measureText(tr(tip.banner), px, true).x;
        if (wide > room && wide > 0) px = std::max(8.0f, px * room / wide);
        p.drawText(tr(tip.banner), {b.x + b.h * 1.1f, b.y + b.h * 0.52f}, px, Color::white(), true, {0, 0.5f});
    }
    if (page_ == Page::None) return;

    p.fillRect({0, 0, w, h}, Color::rgb(0x0d1130, 0.96f));
    const Rect card = cardRect();
    if (panel_) p.drawSprite(*panel_, card);
    const AdCards::Words& words = AdCards::words(card_);
    const Color ink = Color::rgb(kInk), small = Color::rgb(kSmallPrint);
    // Centred lines; one too wide for the card (a long title, a longer
    // language) is drawn smaller, keeping a margin on each side.
    const float room = card.w * 0.9f;
    auto line = [&](std::string_view text, float y, float px, Color c, bool bold = false) {
        p.drawText(text, {w / 2, card.y + y * u}, p.fitText(text, px, room, bold), c, bold);
    };
    line(tr(page_ == Page::Inter ? "ad.inter_head" : "ad.reward_head"), 9, 3.4f * u, small, true);
    line(tr(words.title), 18, 5.6f * u, ink, true);
    AdCards::drawPicture(p, card_, {card.x + 8 * u, card.y + 25 * u, card.w - 16 * u, 38 * u}, app_.activeTime() - shownAt_);
    line(tr(words.line1), 69, 3.7f * u, ink);
    line(tr(words.line2), 74.5f, 3.7f * u, ink);
    if (page_ == Page::Inter) {
        line(tr("ad.close_back"), card.h / u - 9, 3.4f * u, small);
    } else if (const double left = rewardLeft(); left > 0) {
        const int secs = static_cast<int>(std::ceil(left - 1e-9));
        line(engine::Strings::plural("ad.reward_in", secs), 81.5f, 4.4f * u, ink, true);
        // The countdown's bar, filling to the reward.
        const Rect bar{card.x + 12 * u, card.y + 85.5f * u, card.w - 24 * u, 2.2f * u};
        p.fillRect(bar, Color::rgb(kTrack));
        const float done = static_cast<float>(1.0 - left / kRewardSeconds);
        p.fillRect({bar.x, bar.y, bar.w * done, bar.h}, Color::rgb(0xffc400));
        line(tr("ad.no_reward"), 91, 3.2f * u, small);
    } else {
        line(tr("ad.earned"), 83, 5.4f * u, Color::rgb(kEarned), true);
        line(tr("ad.collect"), 90, 3.6f * u, ink);
    }
    if (close_) p.drawSprite(*close_, closeButton());
}
