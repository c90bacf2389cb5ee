// The reward box: it opens with ten stars, grants 30 coins or 60 after a
// video watched to its end, takes one grant only, and then the game goes on
// to the next level.

#include "tests/reward/RewardSession.h"

#include <algorithm>
#include <optional>

using namespace reward;

namespace {

const std::string kBox = "BoxResultPage/content/";

// Nine stars stored and one more: the box opens 2.33 s after the finish page.
void openBox(GameHarness& h) {
    finish().Show(1, 9, 7);
    h.advance(2.4);
    if (!h.find("BoxResultPage")->activeSelf()) throw std::runtime_error("the box did not open");
}

int coinsInFlight(GameHarness& h) {
    int n = 0;
    for (const auto& ch : h.find("PlayPage/coins")->children()) n += ch->name() == "fly coin" ? 1 : 0;
    return n;
}

struct Box {
    const char* name;
    bool videoReady;
    bool pressVideo;
    std::optional<bool> earned;  // how the video ends, when one plays
    int coins;
    const char* origin;
};

class BoxGrant : public ::testing::TestWithParam<Box> {};

TEST_P(BoxGrant, OneGrantThenTheNextLevel) {
    const Box b = GetParam();
    auto hp = startAt({9, 20});
    GameHarness& h = *hp;
    openBox(h);
    const size_t starts = eventsNamed(h, GameConstant::GameStart).size();
    EXPECT_EQ(PageBase::labelText(h.find(kBox + "reward/coinBase")), "+30");
    EXPECT_NE(std::find(h.ads().records().begin(), h.ads().records().end(), AdRecord{"opportunity", "reward", "doublereward", "glimbrook"}),
              h.ads().records().end());
    // No thanks grows in after 3 seconds; before, a tap there takes nothing.
    EXPECT_FLOAT_EQ(h.find(kBox + "noThanks btn")->localScale().x, 0.0f);
    h.tapNode(kBox + "noThanks btn");
    h.tapNode("BoxResultPage/dim");
    h.advance(2.5);
    EXPECT_EQ(coinsInFlight(h), 0);
    EXPECT_TRUE(h.find("BoxResultPage")->activeSelf());
    h.advance(1.1);
    EXPECT_FLOAT_EQ(h.find(kBox + "noThanks btn")->localScale().x, 1.0f);

    engine::Audio::resetForTest();
    h.ads().rewardLoaded = b.videoReady;
    if (b.pressVideo) {
        ASSERT_TRUE(h.tapNode(kBox + "vedio btn"));
        EXPECT_EQ(h.ads().rewardShowing(), b.videoReady);
        auto clicks = eventsNamed(h, GameConstant::VedioButtonClick);
        ASSERT_EQ(clicks.size(), 1u) << "logged whether or not a video was ready";
        EXPECT_EQ(strParam(clicks[0], "name"), "doublereward");
        if (b.videoReady) {
            // While the video plays the box takes no other press.
            h.tapNode(kBox + "noThanks btn");
            h.tapNode(kBox + "vedio btn");
            h.frames(2);
            EXPECT_EQ(coinsInFlight(h), 0);
            EXPECT_EQ(std::count(h.ads().calls.begin(), h.ads().calls.end(), "ShowReward doublereward glimbrook"), 1) << "one video";
            h.ads().finishReward(*b.earned);
        }
    }
    if (!b.pressVideo || !b.videoReady) {
        ASSERT_TRUE(h.tapNode(kBox + "noThanks btn"));
    }
    h.frames(2);
    EXPECT_EQ(coinsInFlight(h), b.coins / 5);
    // Presses during the flight grant nothing more.
    h.tapNode(kBox + "noThanks btn");
    h.tapNode(kBox + "vedio btn");
    EXPECT_EQ(played("Click"), 0) << "the box's buttons play no click";
    h.advance(3.0);

    EXPECT_EQ(ApplicationModel::DiamondCnt(), 20 + b.coins);
    EXPECT_EQ(engine::PrefsStore::getInt(ApplicationModel::kCoinKey), 20 + b.coins) << "the grant is stored";
    auto obtained = eventsNamed(h, GameConstant::CoinObtain);
    ASSERT_EQ(obtained.size(), 1u);
    EXPECT_EQ(strParam(obtained[0], "product_type"), b.origin);
    EXPECT_EQ(intParam(obtained[0], "coin_num"), b.coins);
    // The leaving step: a click, the next level, the box gone.
    EXPECT_EQ(played("Click"), 1);
    EXPECT_FALSE(h.find("BoxResultPage")->activeSelf());
    EXPECT_FALSE(h.find("FinishPage")->activeSelf());
    EXPECT_EQ(levelLabel(h), "Exercise-2");
    EXPECT_EQ(eventsNamed(h, GameConstant::GameStart).size(), starts + 1);
    EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), 0);
    // Nothing more follows.
    h.advance(4.0);
    EXPECT_EQ(ApplicationModel::DiamondCnt(), 20 + b.coins);
    EXPECT_EQ(eventsNamed(h, GameConstant::CoinObtain).size(), 1u);
    EXPECT_EQ(eventsNamed(h, GameConstant::GameStart).size(), starts + 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, BoxGrant,
                         ::testing::Values(Box{"VideoWatched", true, true, true, 60, "doublereward"},
                                           Box{"VideoClosedEarly", true, true, false, 30, "doublereward"},
                                           Box{"NoThanks", true, false, std::nullopt, 30, "reward"},
                                           Box{"NoVideoReady", false, true, std::nullopt, 30, "reward"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The way a player meets the box: skipped levels give three stars each; the
// tenth opens the box, and the stars beyond ten start the next bar.
TEST(BoxSession, TheSurplusStartsTheNextBar) {
    auto hp = startAt({8});
    GameHarness& h = *hp;
    skipLevel(h);
    ASSERT_TRUE(h.find("FinishPage")->activeSelf());
    h.advance(3.3);
    ASSERT_TRUE(h.find("BoxResultPage")->activeSelf());
    EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), 1);
    EXPECT_TRUE(h.find("PlayPage")->activeSelf());
    h.advance(3.6);
    ASSERT_TRUE(h.tapNode(kBox + "noThanks btn"));
    h.advance(3.0);
    ASSERT_EQ(levelLabel(h), "Exercise-2");
    EXPECT_EQ(ApplicationModel::DiamondCnt(), 30);

    skipLevel(h);
    ASSERT_TRUE(h.find("FinishPage")->activeSelf());
    EXPECT_EQ(barLabel(h), "1/10");
    EXPECT_FLOAT_EQ(barValue(h), 0.1f);
    h.advance(3.0);
    EXPECT_EQ(barLabel(h), "4/10");
    EXPECT_TRUE(h.find("FinishPage/next btn")->activeSelf());
    EXPECT_FALSE(h.find("BoxResultPage")->activeSelf());
    EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), 4);
}

// Each opening is a new box: a second full bar in the same run grants again.
TEST(BoxSession, ASecondBoxInTheSameRunGrantsAgain) {
    auto hp = startAt({9});
    GameHarness& h = *hp;
    for (int round = 1; round <= 2; ++round) {
        engine::PrefsStore::setInt(FinishPage::kProgressKey, 9);
        openBox(h);
        EXPECT_FLOAT_EQ(h.find(kBox + "noThanks btn")->localScale().x, 0.0f) << round;
        EXPECT_FALSE(h.find("BoxResultPage")->getComponent<BoxResultPage>()->clicked) << round;
        h.advance(3.6);
        ASSERT_TRUE(h.tapNode(kBox + "vedio btn"));
        h.ads().finishReward(true);
        h.advance(3.0);
        EXPECT_EQ(ApplicationModel::DiamondCnt(), 60 * round);
        EXPECT_EQ(levelLabel(h), "Exercise-" + std::to_string(round + 1));
    }
}

} // namespace
