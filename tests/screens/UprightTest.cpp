// Screens that are not portrait: the layout the game chooses for a window,
// and a phone held sideways, under whose "Turn your phone upright" screen
// the game stands still.

#include "game/play/GameManager.h"
#include "game/screens/UprightGuard.h"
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
