#pragma once
// The shipped ad service: our own house ads, drawn by the game, which teach
// the game's features (AdCards) and sell nothing. A banner strip at the
// bottom with the cards' tips in turn; an interstitial is a full-screen
// card with a close button; a rewarded "video" is a full-screen card that
// counts down 5 seconds and grants the reward only when it ran to the end
// (closing it early gives false). Each page shows the next card. Pages take every touch while open. Callbacks and
// OnInterClose are posted to the main queue, so they run between frames.
// With ads off (--no-ads) nothing is ever ready and no banner shows.

#include "engine/Renderer.h"
#include "game/services/AdCards.h"
#include "game/services/ZEPHADManager.h"

#include <cstdint>

#include <memory>
#include <optional>

namespace engine {
class App;
}

class LocalAdManager final : public ZEPHADManager, public engine::Overlay {
public:
    static constexpr double kRewardSeconds = 5.0;
    // The banner's tip changes this often.
    static constexpr double kBannerSeconds = 8.0;
    // The pages' ink, small print, countdown track and "Reward earned!" (the
    // dark look's colour table turns them light on the dark card).
    static constexpr uint32_t kInk = 0x27305c, kSmallPrint = 0x4a5388, kTrack = 0xdde2fb, kEarned = 0x157a3c;

    LocalAdManager(engine::App& app, bool adsEnabled);
    ~LocalAdManager() override;

    void ShowBanner() override;
    bool IsInterReady(std::string_view position, std::string_view gameType) override;
    void ShowInter(std::string_view position, std::string_view gameType) override;
    bool IsRewardReady(std::string_view position, std::string_view gameType) override;
    void ShowReward(std::string_view position, std::function<void(bool)> callback, std::string_view gameType) override;

    bool adPageShown() const override { return page_ != Page::None; }
    void closeAdPage() override {
        if (page_ != Page::None) close();
    }

    enum class Page { None, Inter, Reward };
    Page page() const { return page_; }
    bool bannerShown() const { return banner_; }
    // Seconds of the running video left (0 when it has run to the end).
    double rewardLeft() const;
    // The card the open page shows, and the one the next page will (a
    // test or a gallery may choose it).
    int card() const { return card_; }
    void setNextCard(int card) { nextCard_ = ((card % AdCards::kCount) + AdCards::kCount) % AdCards::kCount; }

    // Screen rectangles (pixels) of the close button as drawn and as it
    // takes a touch, and of the banner.
    engine::Rect closeButton() const;
    engine::Rect closeTouchArea() const;
    engine::Rect bannerRect() const;
    // The open page's card, in pixels: its texts stay inside it.
    engine::Rect cardRect() const;

    int overlayOrder() const override { return 1000; }
    bool handlePointer(const platform::InputEvent& e) override;
    void draw(engine::Painter& p) override;

private:
    bool canShow() const { return enabled_ && page_ == Page::None; }
    void nextCardShown();
    void close();

    engine::App& app_;
    bool enabled_;
    bool banner_ = false;
    Page page_ = Page::None;
    double rewardStart_ = 0;
    std::function<void(bool)> rewardCallback_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<engine::Sprite> close_, panel_;
    int card_ = 0, nextCard_ = 0;
    double shownAt_ = 0;
};
