// The local ad service against its contract, on the headless platform:
// readiness and the 30-second interval, what is recorded, the rewarded
// countdown and its one callback, the interstitial close event, and the
// pages taking every touch.

#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/Strings.h"
#include "engine/Time.h"
#include "game/services/AdCards.h"
#include "game/services/FakeAdManager.h"
#include "game/services/LocalAdManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class LocalAds : public ::testing::Test {
protected:
    GameHarness h{GameHarness::Options{{540, 960}, 1, false, false}};
    std::unique_ptr<LocalAdManager> ads;
    void SetUp() override {
        h.ads();  // the harness's fake is Instance; this one is tested directly
        ads = std::make_unique<LocalAdManager>(h.app(), true);
    }
    void tapClose() { h.tapScreen(ads->closeButton().center()); }
};

struct PointerProbe : engine::Component {
    int downs = 0;
    void update(float) override { downs += engine::Input::getMouseButtonDown() ? 1 : 0; }
};

} // namespace

TEST_F(LocalAds, IntervalCountsFromTheLastInterstitialOrClosedVideo) {
    EXPECT_TRUE(ads->IsInterReady("game_start", "glimbrook"));  // at launch the interval has passed
    ads->ShowInter("game_start", "glimbrook");
    EXPECT_EQ(ads->page(), LocalAdManager::Page::Inter);
    EXPECT_FALSE(ads->IsInterReady("game_start", "glimbrook"));  // showing
    tapClose();
    h.advance(29.0);
    EXPECT_FALSE(ads->IsInterReady("return_game", "glimbrook"));
    ads->ShowInter("return_game", "glimbrook");  // not ready: nothing happens
    EXPECT_EQ(ads->page(), LocalAdManager::Page::None);
    h.advance(1.1);
    EXPECT_TRUE(ads->IsInterReady("return_game", "glimbrook"));

    // A rewarded video closing starts the interval again.
    ASSERT_TRUE(ads->IsRewardReady("mute", "glimbrook"));
    ads->ShowReward("hint", [](bool) {}, "glimbrook");
    tapClose();
    h.advance(10);
    EXPECT_FALSE(ads->IsInterReady("game_start", "glimbrook"));
    EXPECT_TRUE(ads->IsRewardReady("hint", "glimbrook"));  // videos have no interval
}

TEST_F(LocalAds, RecordsOpportunitiesAndShowsButNotMuteChecks) {
    ads->ShowBanner();
    ads->ShowBanner();  // the banner stays; one show
    ads->IsRewardReady("extra_coin", "glimbrook");
    ads->IsRewardReady("mute", "glimbrook");
    ads->IsInterReady("game_start", "glimbrook");
    ads->ShowReward("extra_coin", [](bool) {}, "glimbrook");
    const std::vector<AdRecord> want = {
        {"show", "banner", "", "glimbrook"},
        {"opportunity", "reward", "extra_coin", "glimbrook"},
        {"opportunity", "inter", "game_start", "glimbrook"},
        {"show", "reward", "extra_coin", "glimbrook"},
    };
    EXPECT_EQ(ads->records(), want);
    EXPECT_TRUE(ads->bannerShown());
}

TEST_F(LocalAds, KeepsOnlyTheLatestRecords) {
    const size_t n = ZEPHADManager::kMaxRecords + 50;
    for (size_t i = 0; i < n; ++i) ads->IsInterReady("game_start_" + std::to_string(i), "glimbrook");
    ASSERT_EQ(ads->records().size(), ZEPHADManager::kMaxRecords);
    EXPECT_EQ(ads->records().front().position, "game_start_50");
    EXPECT_EQ(ads->records().back(), (AdRecord{"opportunity", "inter", "game_start_" + std::to_string(n - 1), "glimbrook"}));
}

TEST_F(LocalAds, RewardOnlyWhenTheVideoRanToTheEnd) {
    std::vector<bool> got;
    ads->ShowReward("doublereward", [&](bool ok) { got.push_back(ok); }, "glimbrook");
    h.advance(4.9);
    EXPECT_GT(ads->rewardLeft(), 0.0);
    tapClose();  // early
    EXPECT_EQ(got, (std::vector<bool>{false}));

    ads->ShowReward("doublereward", [&](bool ok) { got.push_back(ok); }, "glimbrook");
    h.advance(5.0);
    EXPECT_EQ(ads->rewardLeft(), 0.0);
    EXPECT_EQ(got.size(), 1u);  // nothing until the player closes it
    EXPECT_EQ(ads->page(), LocalAdManager::Page::Reward);
    tapClose();
    tapClose();  // a second tap on a closed page does nothing more
    h.advance(1);
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
}

// The pages teach the game's features, a card each, in turn; a show that
// cannot happen uses up no card.
TEST_F(LocalAds, EachPageTeachesTheNextCardInTurn) {
    std::vector<int> cards;
    for (int i = 0; i <= AdCards::kCount; ++i) {
        ads->ShowReward("hint", [](bool) {}, "glimbrook");
        cards.push_back(ads->card());
        tapClose();
        h.frames(1);
    }
    ads->ShowInter("game_start", "glimbrook");  // inside the closed video's interval
    EXPECT_EQ(ads->page(), LocalAdManager::Page::None);
    h.advance(ZEPHADManager::AdInterval + 0.1);
    ads->ShowInter("game_start", "glimbrook");
    ASSERT_EQ(ads->page(), LocalAdManager::Page::Inter);
    cards.push_back(ads->card());
    EXPECT_EQ(cards, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
}

TEST_F(LocalAds, CallbacksComeBetweenFramesNotInsideTheTouch) {
    bool called = false;
    ads->ShowReward("hint", [&](bool) { called = true; }, "glimbrook");
    const auto p = ads->closeButton().center();
    h.app().pushEvent({platform::InputEvent::Kind::PointerDown, p, {}});
    h.app().frame();  // the clock has not moved: the touch is read, no step runs
    EXPECT_FALSE(called);
    EXPECT_EQ(ads->page(), LocalAdManager::Page::None);
    h.frames(1);
    EXPECT_TRUE(called);
}

TEST_F(LocalAds, InterCloseEventOnceAndHandlersMayLeaveInside) {
    int heard = 0;
    engine::Connection c;
    c = ads->OnInterClose.connect([&](ZEPHADManager* sender, const AdEventArgs&) {
        EXPECT_EQ(sender, ads.get());
        ++heard;
        c.disconnect();  // as the play controller does
    });
    ads->ShowInter("game_start", "glimbrook");
    tapClose();
    h.frames(2);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(ads->OnInterClose.empty());
}

TEST_F(LocalAds, PagesTakeEveryTouchAndTheBannerItsOwn) {
    auto& probe = h.root().addChild("probe").addComponent<PointerProbe>();
    ads->ShowBanner();
    h.tapScreen({270, 400});
    EXPECT_EQ(probe.downs, 1);
    h.tapScreen(ads->bannerRect().center());
    EXPECT_EQ(probe.downs, 1);
    ads->ShowReward("hint", [](bool) {}, "glimbrook");
    h.tapScreen({270, 400});
    EXPECT_EQ(probe.downs, 1);
    EXPECT_EQ(ads->page(), LocalAdManager::Page::Reward);
}

TEST(LocalAdsOff, NothingIsEverReadyAndNoCallbackFollows) {
    GameHarness h{GameHarness::Options{{540, 960}, 1, false, false}};
    LocalAdManager ads(h.app(), false);
    ads.ShowBanner();
    EXPECT_FALSE(ads.bannerShown());
    EXPECT_FALSE(ads.IsInterReady("game_start", "glimbrook"));
    EXPECT_FALSE(ads.IsRewardReady("skip", "glimbrook"));
    bool called = false;
    ads.ShowReward("skip", [&](bool) { called = true; }, "glimbrook");
    ads.ShowInter("game_start", "glimbrook");
    h.advance(10);
    EXPECT_FALSE(called);
    EXPECT_EQ(ads.page(), LocalAdManager::Page::None);
    EXPECT_TRUE(h.log().errors().back().find("no callback will follow") != std::string::npos);
}

TEST(FakeAds, RecordsCallsAndHandsOverTheCallback) {
    FakeAdManager ads;
    ads.now = 0;
    EXPECT_EQ(ZEPHADManager::Instance, &ads);
    std::vector<bool> got;
    ASSERT_TRUE(ads.IsRewardReady("mute", "glimbrook"));
    ads.ShowReward("skip", [&](bool b) { got.push_back(b); }, "glimbrook");
    EXPECT_FALSE(ads.IsRewardReady("mute", "glimbrook"));  // one at a time
    ads.finishReward(true);
    ads.finishReward(true);
    EXPECT_EQ(got, (std::vector<bool>{true}));
    EXPECT_FALSE(ads.IsInterReady("game_start", "glimbrook"));  // the closed video started the interval
    ads.now = 30;
    ads.ShowInter("game_start", "glimbrook");
    int closed = 0;
    ads.OnInterClose.connect([&](ZEPHADManager*, const AdEventArgs&) { ++closed; });
    ads.closeInter();
    ads.closeInter();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"IsRewardReady mute glimbrook", "ShowReward skip glimbrook", "IsRewardReady mute glimbrook",
                                                   "IsInterReady game_start glimbrook", "ShowInter game_start glimbrook"}));
}

// Every text of an ad page lies inside its card with a margin, in every
// language: the cards' titles and lines, the rewarded countdown and its
// end, and the house ad's way back.
TEST(LocalAdPages, EveryTextStaysInsideTheCardInEveryLanguage) {
    GameHarness h{GameHarness::Options{{360, 640}, 1, false}};
    h.ads();
    engine::Renderer& r = h.app().renderer();
    TempDir tmp;
    const std::string shot = (tmp / "ad.png").string();
    std::string out;
    std::unique_ptr<LocalAdManager> shown;
    auto check = [&](const std::string& what) {
        const LocalAdManager& ads = *shown;
        r.setTextProbe(true, false);
        EXPECT_TRUE(h.screenshot(shot));
        r.setTextProbe(false, false);
        const engine::Rect card = ads.cardRect();
        const float margin = 0.04f * card.w;
        int seen = 0;
        for (const auto& t : r.drawnTexts()) {
            if (t.layer != ads.overlayOrder()) continue;
            ++seen;
            if (t.px.x < card.x + margin - 0.5f || t.px.x + t.px.w > card.x + card.w - margin + 0.5f)
                out += what + ": \"" + t.text + "\" from x " + std::to_string(static_cast<int>(t.px.x)) + " to " + std::to_string(static_cast<int>(t.px.x + t.px.w)) +
                       ", the card's room " + std::to_string(static_cast<int>(card.x + margin)) + " to " + std::to_string(static_cast<int>(card.x + card.w - margin)) + "\n";
        }
        EXPECT_GE(seen, 5) << what << ": the page's texts were drawn";
    };
    for (const engine::Language& lang : engine::Strings::languages()) {
        ASSERT_TRUE(engine::Strings::setLanguage(lang.code));
        // A new service: at launch a house ad may show at once.
        shown.reset();
        shown = std::make_unique<LocalAdManager>(h.app(), true);
        LocalAdManager& ads = *shown;
        ads.ShowInter("game_start", "glimbrook");
        ASSERT_EQ(ads.page(), LocalAdManager::Page::Inter);
        check(lang.code + " house ad");
        ads.closeAdPage();
        for (int c = 0; c < AdCards::kCount; ++c) {
            ads.setNextCard(c);
            ads.ShowReward("hint", [](bool) {}, "glimbrook");
            h.frames(2);
            check(lang.code + " video, card " + std::to_string(c));
            if (c == 0) {
                h.advance(LocalAdManager::kRewardSeconds);
                check(lang.code + " video run to its end");
            }
            ads.closeAdPage();
            h.frames(1);
        }
    }
    engine::Strings::resetForTest();
    EXPECT_EQ(out, "");
}
