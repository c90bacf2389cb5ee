// Screens that are not portrait: the layout the game chooses for a window,
// and a phone held sideways, under whose "Turn your phone upright" screen
// the game stands still.

#include "game/play/GameManager.h"
#include "game/screens/UprightGuard.h"
#include "game/services/LocalAdManager.h"
#include "platform/ViewShape.h"
#include "tests/help/HelpSession.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewShape, PortraitLayoutAndSidewaysPhones) {
    struct Case {
        const char* name;
        Int2 points;
        float ratio;
        bool sideways;
        Int2 layout;
    };
    const Case cases[] = {
        {"phone 390x844", {390, 844}, 3, false, {1170, 2532}},
        {"phone held sideways 844x390", {844, 390}, 3, true, {1170, 2532}},
        {"small phone sideways 780x360", {780, 360}, 3, true, {1080, 2340}},
        {"tablet 820x1180", {820, 1180}, 2, false, {1640, 2360}},
        // Wide but tall enough: a portrait column of the full height, 3:4.
        {"tablet turned 1180x820", {1180, 820}, 2, false, {1230, 1640}},
        {"desktop window 1280x720", {1280, 720}, 1, false, {540, 720}},
        // A window barely wider than 3:4 of its height keeps its own width.
        {"nearly square 820x800", {820, 800}, 1, false, {600, 800}},
        {"square 800x800", {800, 800}, 1, false, {800, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::ViewShape v{{static_cast<int>(c.points.x * c.ratio), static_cast<int>(c.points.y * c.ratio)}, c.points};
        EXPECT_EQ(v.sidewaysPhone(), c.sideways);
        EXPECT_EQ(v.portraitLayout(), c.layout);
    }
}

// The desktop window opens at the game's phone shape, fitted to the display
// with room for the title bar: 85 % of its height, at least tall enough for
// 44-point buttons where the display allows, at most a large phone's size.
TEST(ViewShape, TheDesktopWindowOpensAtAPhoneShapeThatFitsTheDisplay) {
    struct Case {
        const char* name;
        Int2 usable;
        Int2 logical;
        Int2 window;
    } cases[] = {
        {"1280x1024 (Xvfb's usual)", {1280, 1024}, {1080, 1920}, {490, 870}},
        {"1920x1080 with a panel", {1920, 1040}, {1080, 1920}, {497, 884}},
        {"1366x768 laptop with a panel", {1366, 728}, {1080, 1920}, {348, 619}},
        // Too low for 85 % to reach 600 points: as tall as fits.
        {"1024x600 netbook", {1024, 600}, {1080, 1920}, {311, 552}},
        {"800x600", {800, 600}, {1080, 1920}, {311, 552}},
        // Large displays: a phone, not a poster.
        {"2560x1440", {2560, 1440}, {1080, 1920}, {563, 1000}},
        {"3840x2160", {3840, 2160}, {1080, 1920}, {563, 1000}},
        {"a portrait display 1080x1920", {1080, 1920}, {1080, 1920}, {563, 1000}},
        // Narrow before low: the width decides.
        {"a narrow strip 300x1000", {300, 1000}, {1080, 1920}, {285, 507}},
        {"a taller phone's layout", {1920, 1040}, {1170, 2532}, {408, 884}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Int2 w = platform::openingWindowSize(c.usable, c.logical);
        EXPECT_EQ(w, c.window);
        EXPECT_LE(w.y, c.usable.y - platform::kWindowTitleRoom);
        EXPECT_LE(w.x, c.usable.x);
        // The phone's shape, to a point's rounding.
        EXPECT_NEAR(static_cast<float>(w.x) / static_cast<float>(w.y), static_cast<float>(c.logical.x) / static_cast<float>(c.logical.y), 0.003f);
    }
}

bool tipShown() {
    for (CarBlockDesp* c : GameManager::Instance->allBlocks)
        if (c->arrowSprite->activeSelf()) return true;
    return false;
}

// 844 x 390 at device scale 3, as a phone's browser reports it; the game laid out upright.
TEST(Upright, ASidewaysPhoneShowsTheTurnScreenAndTheGameStandsStillUnderIt) {
    auto hp = help::startGame(true, 0, false, {1170, 2532});
    GameHarness& h = *hp;
    const platform::ViewShape upright{{1170, 2532}, {390, 844}}, sideways{{2532, 1170}, {844, 390}};
    h.platform().setViewShape(upright);
    UprightGuard guard(h.app());
    h.advance(1.0);
    EXPECT_FALSE(h.platform().turnUprightShown());
    EXPECT_FALSE(h.app().paused());
    const int moves = GameManager::Instance->CurrMoves();

    h.platform().setViewShape(sideways);
    h.frames(1);
    EXPECT_TRUE(guard.sideways());
    EXPECT_TRUE(h.platform().turnUprightShown());
    EXPECT_TRUE(h.app().paused());
    EXPECT_TRUE(h.log().contains("phone held sideways (844x390): game paused"));
    // Long past the idle tip's 3 s: no tip, and taps reach nothing.
    h.advance(10);
    EXPECT_FALSE(tipShown()) << "the idle time stands still while the phone is sideways";
    EXPECT_TRUE(h.tapNode("PlayPage/home btn"));  // lands on the covered page
    h.advance(0.5);
    EXPECT_TRUE(h.find("PlayPage")->activeSelf()) << "a tap under the turn screen does nothing";
    EXPECT_EQ(GameManager::Instance->CurrMoves(), moves);

    // Upright again: the game goes on where it stood, 1 s into its 3 idle seconds.
    h.platform().setViewShape(upright);
    h.frames(1);
    EXPECT_FALSE(h.platform().turnUprightShown());
    EXPECT_FALSE(h.app().paused());
    EXPECT_TRUE(h.log().contains("phone upright: game goes on"));
    h.advance(1.8);
    EXPECT_FALSE(tipShown());
    h.advance(0.4);
    EXPECT_TRUE(tipShown());
}

// The rewarded video's countdown is the game's: it stands still under the
// turn screen with everything else, and runs on once the phone is upright.
TEST(Upright, TheRewardedVideosCountdownStandsStillWhileThePhoneIsSideways) {
    auto hp = help::startGame(true, 0, false, {1170, 2532});
    GameHarness& h = *hp;
    const platform::ViewShape upright{{1170, 2532}, {390, 844}}, sideways{{2532, 1170}, {844, 390}};
    h.platform().setViewShape(upright);
    UprightGuard guard(h.app());
    help::LocalAds local(h);
    h.advance(0.5);
    ASSERT_TRUE(h.tapNode("PlayPage/bomb btn"));
    ASSERT_EQ(local.ads.page(), LocalAdManager::Page::Reward);
    h.advance(2.0);
    const double left = local.ads.rewardLeft();
    EXPECT_NEAR(left, LocalAdManager::kRewardSeconds - 2.0, 0.05);

    h.platform().setViewShape(sideways);
    h.frames(1);
    ASSERT_TRUE(h.app().paused());
    h.advance(10);
    EXPECT_NEAR(local.ads.rewardLeft(), left, 0.05) << "the countdown ran under the turn screen";
    h.tapScreen(local.ads.closeButton().center());  // under the cover: nothing closes
    EXPECT_EQ(local.ads.page(), LocalAdManager::Page::Reward);

    h.platform().setViewShape(upright);
    h.frames(1);
    ASSERT_FALSE(h.app().paused());
    h.advance(left - 0.5);
    EXPECT_GT(local.ads.rewardLeft(), 0) << "the seconds under the cover did not count";
    h.advance(0.6);
    EXPECT_EQ(local.ads.rewardLeft(), 0);
    h.tapScreen(local.ads.closeButton().center());
    h.frames(2);
    EXPECT_EQ(local.ads.page(), LocalAdManager::Page::None);
    EXPECT_TRUE(h.log().contains("rewarded video closed, reward earned"));
}

// A tablet turned to landscape is no phone: the game plays on, no turn screen.
TEST(Upright, ATabletInLandscapePlaysOn) {
    auto hp = help::startGame(true, 0, false, {1230, 1640});
    GameHarness& h = *hp;
    h.platform().setViewShape({{2360, 1640}, {1180, 820}});
    UprightGuard guard(h.app());
    h.advance(3.2);
    EXPECT_FALSE(h.platform().turnUprightShown());
    EXPECT_FALSE(h.app().paused());
    EXPECT_TRUE(tipShown());
}

} // namespace
