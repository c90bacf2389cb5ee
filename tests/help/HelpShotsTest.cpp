// Pictures of help as the player sees it: a hint step with its arrow and
// square, the tutorial's overlay, coins flying to the counter, and the
// armed bomb with its blast. Written
// to $GLIMBROOK_SHOTS when set (to look at), else to a temporary folder.

#include "game/play/BombBlast.h"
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

// Exercise-1 drawn, settled, and its picture before anything is touched.
std::unique_ptr<GameHarness> drawnLevel(int coins, const std::string& shot) {
    auto h = drawnGame(true, coins);
    h->advance(0.5);
    EXPECT_TRUE(h->screenshot(shot));
    return h;
}

class HelpShots : public ::testing::Test {
protected:
    TempDir tmp;
    const std::string dir = shotDir(tmp);
};

TEST_F(HelpShots, HintStepTutorialOverlayAndCoinFlight) {
    {
        auto hp = drawnLevel(50, dir + "/hint_before.png");
        GameHarness& h = *hp;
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

TEST_F(HelpShots, ArmedBombAndItsBlast) {
    auto hp = drawnLevel(0, dir + "/bomb_before.png");
    GameHarness& h = *hp;
    ASSERT_TRUE(h.tapNode("PlayPage/bomb btn"));
    h.ads().finishReward(true);
    h.advance(0.45);  // the pulse at its warmest
    ASSERT_TRUE(h.screenshot(dir + "/bomb_armed.png"));
    const auto armed = platform::comparePng(dir + "/bomb_before.png", dir + "/bomb_armed.png", 24);
    ASSERT_TRUE(armed.loaded) << armed.error;
    EXPECT_GT(armed.pixelsOver, 5000) << "the cars glow and the line shows";
    const auto steps = solveLive();
    ASSERT_GE(steps.size(), 2u);
    tapCar(h, steps[steps[0].blockId == 1 ? 1 : 0].blockId);
    h.advance(0.12);
    ASSERT_TRUE(h.screenshot(dir + "/bomb_blast.png"));
    h.advance(BombBlast::kSeconds);
    ASSERT_TRUE(h.screenshot(dir + "/bomb_after.png"));
    const auto blast = platform::comparePng(dir + "/bomb_after.png", dir + "/bomb_blast.png", 24);
    EXPECT_GT(blast.pixelsOver, 2000) << "the flash and the sparks";
    const auto gone = platform::comparePng(dir + "/bomb_before.png", dir + "/bomb_after.png", 24);
    EXPECT_GT(gone.pixelsOver, 1000) << "the car is gone";
}

// Each step of the first level's tutorial, its words under the header, on
// a tall and a very tall phone.
TEST_F(HelpShots, TutorialSteps) {
    for (const auto& [name, screen] : {std::pair{"1080x1920", Int2{1080, 1920}}, std::pair{"1125x2436", Int2{1125, 2436}}}) {
        SCOPED_TRACE(name);
        auto hp = startGame(false, 0, false, screen);  // drawn only for the pictures
        GameHarness& h = *hp;
        h.advance(1.0);
        for (int step = 1; gm().isTutorSolving(); ++step) {
            h.advance(0.35 + 0.3);  // the step's pause, then the bands' fade
            const std::string shot = dir + "/tutorial_" + name + "_step" + std::to_string(step) + ".png";
            ASSERT_TRUE(h.screenshot(shot));
            ASSERT_NO_FATAL_FAILURE(followStep(h));
            ASSERT_LT(step, 10) << "the tutorial ends";
        }
    }
}

} // namespace
