#pragma once
// The ad service contract. Every call comes from the main thread; every ad
// call passes the game type ("glimbrook") last. Callbacks and OnInterClose
// arrive on the main thread between frames, so callers may touch pages and
// the board from them.
//
// Readiness: no interstitial is ready while fewer than AdInterval seconds
// have passed since the last interstitial was shown or the last rewarded
// video closed (at launch the interval counts as passed). A show that
// cannot happen does nothing, and then no event or callback follows, so a
// caller checks IsRewardReady right before ShowReward.
//
// Readiness checks and shows are recorded as ad opportunities and shows;
// IsRewardReady with the position "mute" records nothing.

#include "engine/Renderer.h"
#include "engine/Signal.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct AdEventArgs {};

struct AdRecord {
    std::string what;      // "opportunity" or "show"
    std::string kind;      // "banner", "inter" or "reward"
    std::string position;  // "" for the banner
    std::string gameType;
    bool operator==(const AdRecord&) const = default;
};

class ZEPHADManager {
public:
    // The first ad service made; cleared when it goes.
    static inline ZEPHADManager* Instance = nullptr;
    static constexpr double AdInterval = 30.0;
    static constexpr const char* kMute = "mute";

    ZEPHADManager();
    virtual ~ZEPHADManager();
    ZEPHADManager(const ZEPHADManager&) = delete;
    ZEPHADManager& operator=(const ZEPHADManager&) = delete;

    virtual void ShowBanner() = 0;
    virtual bool IsInterReady(std::string_view position, std::string_view gameType) = 0;
    virtual void ShowInter(std::string_view position, std::string_view gameType) = 0;
    virtual bool IsRewardReady(std::string_view position, std::string_view gameType) = 0;
    virtual void ShowReward(std::string_view position, std::function<void(bool)> callback, std::string_view gameType) = 0;

    // The strip a banner takes at the bottom of a screen of this size, in
    // pixels (y down): the full width, 7.5% of the height (at least 48).
    // Pages keep their lists and buttons above it.
    static engine::Rect bannerStrip(Int2 screen);

    // A full-screen ad page is open over the game (it takes every touch),
    // and the keyboard's way to close it, as its close button does.
    virtual bool adPageShown() const { return false; }
    virtual void closeAdPage() {}

    // Raised on the main thread when a shown interstitial closes.
    engine::Signal<ZEPHADManager*, const AdEventArgs&> OnInterClose;

    // The latest opportunities and shows, oldest first; a long session keeps
    // only the last kMaxRecords (every one is also a debug line).
    static constexpr size_t kMaxRecords = 256;
    const std::vector<AdRecord>& records() const { return records_; }
    // Seconds until an interstitial may show again (0 when it may now).
    double intervalLeft() const;

protected:
    void recordOpportunity(std::string_view kind, std::string_view position, std::string_view gameType);
    void recordShow(std::string_view kind, std::string_view position, std::string_view gameType);
    bool intervalPassed() const { return intervalLeft() <= 0.0; }
    // Start the interval again: an interstitial was shown or a rewarded video closed.
    void restartInterval();
    // Real seconds since start; the platform clock (simulated headless).
    virtual double clock() const;

private:
    void keep(AdRecord r);
    std::vector<AdRecord> records_;
    double lastAdTime_ = 0;
    bool anyAdYet_ = false;
};
