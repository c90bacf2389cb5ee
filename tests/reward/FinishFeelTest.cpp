// How the level's end feels: the celebration that bursts over the finish
// page with one sound, the stars popping in, the box icon that opens when
// the stars make a box, and a tap on the card that finishes the bar at once
// with the way on following on the bar's own timing.

#include "game/screens/FinishPageEffect.h"
#include "tests/reward/RewardSession.h"

#include <cmath>

using namespace reward;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kSlack = 3 * kFrame;

double barDelay(int stars) { return stars * 0.41666666 + 0.6666667; }

engine::Node& effect(GameHarness& h) { return *h.find("FinishPage/finishEff"); }
int pieces(GameHarness& h) { return effect(h).getComponent<FinishPageEffect>()->pieceCount(); }
std::string boxPicture(GameHarness& h) { return h.find("FinishPage/progress/box/boxFill")->getComponent<engine::Image>()->sprite->name(); }

// Frames until the finish page shows; false after `seconds`.
bool waitForFinish(GameHarness& h, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
        if (h.find("FinishPage")->activeSelf()) return true;
        h.frames(1);
    }
    return false;
}

// The level solved by hand (its solution dragged car by car) or skipped by
// video: either way the burst plays with one sound of its moment.
struct Ending {
    const char* name;
    bool skip;
    int victory, confetti;  // times heard by the time the burst is over
};

class Celebration : public ::testing::TestWithParam<Ending> {};

TEST_P(Celebration, BurstsOverTheCardWithOneSoundAndLeavesNothingBehind) {
    const Ending e = GetParam();
    auto hp = startAt({0});
    GameHarness& h = *hp;
    if (e.skip) {
        skipLevel(h);
    } else {
        for (const Klotski::SolveStep& s : solveLive()) {
            dragCar(h, s.blockId, s.distance);
            h.advance(0.3);
        }
        ASSERT_TRUE(gm().success());
    }
    ASSERT_TRUE(waitForFinish(h, 4.0));
    h.frames(1);
    EXPECT_EQ(pieces(h), FinishPageEffect::kPieces) << "the burst starts with the page";
    h.advance(0.5);
    float farthest = 0;
    for (const auto& c : effect(h).children()) farthest = std::max(farthest, std::hypot(c->localPosition().x, c->localPosition().y));
    EXPECT_GT(farthest, 300.0f) << "the pieces fly out over the card";
    h.advance(FinishPageEffect::kSeconds);
    EXPECT_EQ(pieces(h), 0);
    EXPECT_EQ(effect(h).childCount(), 0u) << "every piece is gone once the burst is over";
    EXPECT_EQ(played("Victory"), e.victory);
    EXPECT_EQ(played(FinishPageEffect::kSound), e.confetti);
}

INSTANTIATE_TEST_SUITE_P(Endings, Celebration,
                         // Solved: the chime as the red car leaves, the burst's pop as the card comes.
                         // Skipped: the chime comes with the card and is the burst's sound.
                         ::testing::Values(Ending{"solved", false, 1, 1}, Ending{"skipped", true, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Celebration, LeavingThePageMidBurstTakesThePiecesAlong) {
    auto hp = startAt({0});
    GameHarness& h = *hp;
    finish().Show(2, 9, 7);
    h.advance(0.3);
    ASSERT_GT(pieces(h), 0);
    finish().Hide();
    h.frames(1);
    EXPECT_FALSE(effect(h).activeSelf());
    EXPECT_EQ(effect(h).childCount(), 0u);
}

TEST(FinishStars, PopInOneAfterAnotherBeforeTheBarMoves) {
    auto hp = startAt({0});
    GameHarness& h = *hp;
    finish().Show(3, 9, 7);
    std::vector<double> landed(3, -1);
    for (double t = 0; t < barDelay(3); t += kFrame) {
        h.frames(1);
        for (int i = 0; i < 3; ++i)
            if (landed[i] < 0 && h.find("FinishPage/stars/star" + std::to_string(i))->localScale().x >= 1.0f) landed[i] = t;
    }
    for (int i = 0; i < 3; ++i) EXPECT_GT(landed[i], 0) << "star " << i << " lands before the bar starts";
    EXPECT_LT(landed[0], landed[1]);
    EXPECT_LT(landed[1], landed[2]);
}

struct Gift {
    int stored, stars;
    bool opens;
};

class GiftBox : public ::testing::TestWithParam<Gift> {};

TEST_P(GiftBox, OpensWithAPopWhenTheBarMakesABox) {
    const Gift g = GetParam();
    auto hp = startAt({g.stored});
    GameHarness& h = *hp;
    finish().Show(g.stars, 9, 7);
    const double barDone = barDelay(g.stars) + 0.5;
    h.advance(barDone - 0.1);
    EXPECT_EQ(boxPicture(h), "reward_box") << "closed while the stars gather";
    h.advance(0.1 + 0.1);
    EXPECT_EQ(boxPicture(h), g.opens ? "reward_box_open" : "reward_box");
    EXPECT_EQ(h.find("FinishPage/progress/box/empty")->getComponent<engine::Image>()->sprite->name(), boxPicture(h)) << "its faint copy alike";
    const float scale = h.find("FinishPage/progress/box")->localScale().x;
    if (g.opens) EXPECT_GT(scale, 1.05f) << "the box pops as it opens";
    else EXPECT_FLOAT_EQ(scale, 1.0f);
    // The next finish starts from a closed box.
    finish().Show(1, 9, 7);
    EXPECT_EQ(boxPicture(h), "reward_box");
    EXPECT_FLOAT_EQ(h.find("FinishPage/progress/box")->localScale().x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Bars, GiftBox, ::testing::Values(Gift{7, 3, true}, Gift{9, 1, true}, Gift{2, 3, false}),
                         [](const auto& info) { return "from" + std::to_string(info.param.stored) + "plus" + std::to_string(info.param.stars); });

// A tap on the card while the stars are counted: everything the bar was
// waiting for ends at once, and what comes after the bar keeps its timing
// from that moment.
struct Tap {
    int stored, stars;
    double at;  // seconds after the page opens
    std::string label;  // the label at once after the tap
    bool box;
};

class TapOnCard : public ::testing::TestWithParam<Tap> {};

TEST_P(TapOnCard, FinishesTheBarAtOnceAndTheWayOnFollowsOnTime) {
    const Tap tp = GetParam();
    auto hp = startAt({tp.stored});
    GameHarness& h = *hp;
    finish().Show(tp.stars, 9, 7);
    h.advance(tp.at);
    ASSERT_TRUE(h.tapNode("FinishPage/panel"));
    const float end = tp.box ? 1.0f : static_cast<float>(tp.stored + tp.stars) / 10;
    EXPECT_FLOAT_EQ(barValue(h), end);
    EXPECT_FLOAT_EQ(boxFill(h), end);
    EXPECT_EQ(barLabel(h), tp.label);
    for (int i = 0; i < tp.stars; ++i) EXPECT_FLOAT_EQ(h.find("FinishPage/stars/star" + std::to_string(i))->localScale().x, 1.0f) << i;
    double retryAt = -1, nextAt = -1, boxAt = -1;
    for (int f = 1; f * kFrame <= 3.0; ++f) {
        h.frames(1);
        const double now = f * kFrame;
        if (retryAt < 0 && h.find("FinishPage/retry btn")->activeSelf()) retryAt = now;
        if (nextAt < 0 && h.find("FinishPage/next btn")->activeSelf()) nextAt = now;
        if (boxAt < 0 && h.find("BoxResultPage")->activeSelf()) boxAt = now;
    }
    // The click lands on the tap's second frame, the frame the bar completed.
    if (tp.box) {
        EXPECT_NEAR(boxAt, 0.75, kSlack);
        EXPECT_LT(retryAt, 0);
        EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), tp.stored + tp.stars - 10);
    } else {
        EXPECT_NEAR(retryAt, 0.1, kSlack);
        EXPECT_NEAR(nextAt, retryAt + 0.3, kSlack);
        EXPECT_LT(boxAt, 0);
        EXPECT_EQ(barLabel(h), tp.label) << "the count does not come back";
        EXPECT_FLOAT_EQ(h.find("FinishPage/progress/progressDesp")->localRotation(), 0.0f) << "the wiggle has run";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, TapOnCard,
    // Before the count starts, in the middle of it, and with a box to open.
    ::testing::Values(Tap{0, 3, 0.5, "3/10", false}, Tap{2, 3, 2.05, "5/10", false}, Tap{8, 3, 1.0, "10/10", true}),
    [](const auto& info) { return "from" + std::to_string(info.param.stored) + "at" + std::to_string(static_cast<int>(info.param.at * 100)); });

TEST(TapOnCard, AfterTheBarATapChangesNothing) {
    auto hp = startAt({0});
    GameHarness& h = *hp;
    finish().Show(2, 9, 7);
    h.advance(barDelay(2) + 1.0);
    ASSERT_TRUE(h.find("FinishPage/next btn")->activeSelf());
    ASSERT_TRUE(h.tapNode("FinishPage/panel"));
    h.advance(0.5);
    EXPECT_TRUE(h.find("FinishPage")->activeSelf());
    EXPECT_TRUE(h.find("FinishPage/retry btn")->activeSelf());
    EXPECT_TRUE(h.find("FinishPage/next btn")->activeSelf());
    EXPECT_EQ(barLabel(h), "2/10");
    EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), 2);
}

} // namespace
