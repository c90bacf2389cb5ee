// Pictures of the level's end as the player sees it: the finish page with a
// part-filled star bar, the reward box, its coins on the way to the counter
// and the rating prompt, on a tall and a short screen. Written to
// $GLIMBROOK_SHOTS when set (to look at), else to a temporary folder.

#include "platform/sdl/ImageCompare.h"
#include "tests/reward/RewardSession.h"
#include "tests/support/TempDir.h"

#include <cstdlib>

using namespace reward;

namespace {

struct Screen {
    const char* name;
    Int2 size;
};

class RewardShots : public ::testing::TestWithParam<Screen> {};

TEST_P(RewardShots, BarBoxCoinsAndRatingPrompt) {
    const Screen sc = GetParam();
    TempDir tmp;
    const char* env = std::getenv("GLIMBROOK_SHOTS");
    const std::string dir = (env ? env : tmp.path().string()) + "/" + sc.name + "_";
    auto hp = startAt({4, 120, false, sc.size});  // drawn only for the pictures
    GameHarness& h = *hp;
    finish().Show(2, 9, 7);
    h.advance(0.45);
    ASSERT_TRUE(h.screenshot(dir + "finish_burst.png"));
    h.advance(2.55);
    ASSERT_TRUE(h.screenshot(dir + "finish_bar.png"));
    const auto burst = platform::comparePng(dir + "finish_burst.png", dir + "finish_bar.png", 8);
    ASSERT_TRUE(burst.loaded) << burst.error;
    EXPECT_GT(burst.pixelsOver, 5000) << "the burst's pieces show over the card";
    ASSERT_EQ(barLabel(h), "6/10");

    engine::PrefsStore::setInt(FinishPage::kProgressKey, 9);
    finish().Show(3, 12, 7);
    h.advance(1.9 + 0.35);
    ASSERT_TRUE(h.screenshot(dir + "finish_full.png"));
    h.advance(0.5);
    ASSERT_TRUE(h.screenshot(dir + "finish_gift_open.png"));
    h.advance(0.5 + 3.6);
    ASSERT_TRUE(h.find("BoxResultPage")->activeSelf());
    ASSERT_TRUE(h.screenshot(dir + "box.png"));
    ASSERT_TRUE(h.tapNode("BoxResultPage/content/vedio btn"));
    h.ads().finishReward(true);
    h.advance(1.6);
    ASSERT_TRUE(h.screenshot(dir + "box_coins.png"));
    const auto flight = platform::comparePng(dir + "box.png", dir + "box_coins.png", 8);
    ASSERT_TRUE(flight.loaded) << flight.error;
    EXPECT_GT(flight.pixelsOver, 5000) << "the box steps aside for the coins";
    h.advance(2.0);
    ASSERT_EQ(levelLabel(h), "Exercise-2");

    gm().GotoLevel("Welcome", 2);
    h.frames(2);
    finish().Show(3, 8, 8);
    h.advance(0.5);
    ASSERT_TRUE(h.find("RateUs")->activeSelf());
    ASSERT_TRUE(h.screenshot(dir + "rate.png"));
}

INSTANTIATE_TEST_SUITE_P(Screens, RewardShots, ::testing::Values(Screen{"tall", {1080, 1920}}, Screen{"short", {1080, 1600}}, Screen{"notch", {1125, 2436}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
