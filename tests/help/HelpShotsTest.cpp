// Pictures of help as the player sees it: a hint step with its arrow and
// square, the tutorial's overlay, and coins flying to the counter. Written
// to $GLIMBROOK_SHOTS when set (to look at), else to a temporary folder.

#include "platform/sdl/ImageCompare.h"
#include "tests/help/HelpSession.h"
#include "tests/support/TempDir.h"

#include <cstdlib>

using namespace help;

namespace {

std::unique_ptr<GameHarness> drawnGame(bool welcomeDone, int coins) { return startGame(welcomeDone, coins, true); }

std::string shotDir(const TempDir& tmp) {
    const char* env = std::getenv("GLIMBROOK_SHOTS");
    return env ? env : tmp.path().string();
}

TEST(HelpShots, HintStepTutorialOverlayAndCoinFlight) {
    TempDir tmp;
    const std::string dir = shotDir(tmp);
    {
        auto hp = drawnGame(true, 50);
        GameHarness& h = *hp;
        h.advance(0.5);
        ASSERT_TRUE(h.screenshot(dir + "/hint_before.png"));
        ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
        h.advance(0.6);
        ASSERT_TRUE(h.screenshot(dir + "/hint_step.png"));
        const auto diff = platform::comparePng(dir + "/hint_before.png", dir + "/hint_step.png", 8);
        ASSERT_TRUE(diff.loaded) << diff.error;
        EXPECT_GT(diff.pixelsOver, 800) << "the arrow and the square show";
        // Coins in the air over the play page.
        gm().AddCoins(50, GameConstant::PlusCoin);
        h.advance(1.2);
        ASSERT_TRUE(h.screenshot(dir + "/coin_flight.png"));
        const auto fly = platform::comparePng(dir + "/hint_step.png", dir + "/coin_flight.png", 8);
        EXPECT_GT(fly.pixelsOver, 2000) << "ten coins show";
        h.advance(0.85);
        ASSERT_TRUE(h.screenshot(dir + "/coin_arriving.png"));
        h.advance(1.2);
        ASSERT_TRUE(h.screenshot(dir + "/coin_landed.png"));
    }
    {
        auto hp = drawnGame(false, 0);
        GameHarness& h = *hp;
        h.advance(1.5);
        ASSERT_TRUE(h.screenshot(dir + "/tutorial.png"));
        ASSERT_TRUE(gm().hintMask->activeSelf());
    }
    {
        auto hp = drawnGame(true, 10);
        GameHarness& h = *hp;
        ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
        h.frames(2);
        ASSERT_TRUE(h.screenshot(dir + "/tips_dialog.png"));
        ASSERT_TRUE(h.tapNode("PlayPage/tip/bg/close btn"));
        ASSERT_TRUE(h.tapNode("PlayPage/coins/plus btn"));
        h.frames(2);
        ASSERT_TRUE(h.screenshot(dir + "/more_coins.png"));
        ASSERT_TRUE(h.tapNode("Canvas/moreCoinstips open/bg/close btn"));
        // The idle tips of the level are used up: the hint button calls for attention instead.
        gm().hints.currLvAutoTip = 0;
        h.advance(3.5);
        ASSERT_TRUE(h.screenshot(dir + "/hint_attention.png"));
    }
}

} // namespace
