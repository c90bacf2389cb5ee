// The finish page's ten-star bar: the earned stars count up on its label,
// the bar and the box icon fill, and then either retry and next come or,
// with ten stars, the reward box opens and the surplus carries over.

#include "tests/reward/RewardSession.h"

#include <cmath>

using namespace reward;

namespace {

constexpr double kFrame = 1.0 / 60;
// Three frames, 0.05 s: room for rounding to whole frames, yet only half the 0.1 s between two
// label steps, so a step that comes one place early or late still fails.
constexpr double kSlack = 3 * kFrame;

// What the page did, in seconds from the finish page's opening.
struct Timeline {
    std::vector<std::pair<double, std::string>> labels;  // each change of "n/10"
    double barMoves = -1, barDone = -1;
    double retryAt = -1, nextAt = -1, boxAt = -1, finishGone = -1;
    float widestWiggle = 0;
    float fillAtHalfSecond = -1;
};

Timeline watch(GameHarness& h, double seconds) {
    Timeline t;
    t.labels.emplace_back(0, barLabel(h));
    const float bar0 = barValue(h);
    engine::Node* label = h.find("FinishPage/progress/progressDesp");
    float lastBar = bar0;
    for (int f = 1; f * kFrame <= seconds; ++f) {
        h.frames(1);
        const double now = f * kFrame;
        if (std::string l = barLabel(h); l != t.labels.back().second) t.labels.emplace_back(now, l);
        const float bar = barValue(h);
        if (t.barMoves < 0 && bar != bar0) t.barMoves = now;
        if (bar != lastBar) t.barDone = now;
        lastBar = bar;
        if (t.retryAt < 0 && h.find("FinishPage/retry btn")->activeSelf()) t.retryAt = now;
        if (t.nextAt < 0 && h.find("FinishPage/next btn")->activeSelf()) t.nextAt = now;
        if (t.boxAt < 0 && h.find("BoxResultPage")->activeSelf()) t.boxAt = now;
        if (t.finishGone < 0 && !h.find("FinishPage")->activeSelf()) t.finishGone = now;
        t.widestWiggle = std::max(t.widestWiggle, std::abs(label->localRotation()));
        if (f == 30) t.fillAtHalfSecond = boxFill(h);
    }
    return t;
}

struct Bar {
    int stored;  // before the level
    int stars;
    std::vector<std::string> labels;  // what the label shows, in order
    // Without a box this is also where the bar ends, 6 meaning 0.6; with a box it is the surplus
    // over ten.
    int storedAfter;
    bool boxOpens;
};

class StarBar : public ::testing::TestWithParam<Bar> {};

TEST_P(StarBar, FillsCountsAndThenOffersTheButtonsOrTheBox) {
    const Bar b = GetParam();
    auto hp = startAt({b.stored});
    GameHarness& h = *hp;
    finish().Show(b.stars, 9, 7);
    const int shownFrom = std::clamp(b.stored, 0, 10);
    EXPECT_FLOAT_EQ(barValue(h), static_cast<float>(shownFrom) / 10);
    EXPECT_EQ(barLabel(h), std::to_string(shownFrom) + "/10");
    // The stars are stored before the bar moves (with the level's result
    // when a level is won); the bar only shows them.
    EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), b.storedAfter) << "stored at once";
    EXPECT_EQ(engine::PrefsStore::getInt(BoxResultPage::kBoxDueKey), b.boxOpens ? 1 : 0) << "a box won is due at once";
    const Timeline t = watch(h, 6.0);

    const double delay = b.stars * 0.41666666 + 0.6666667;
    std::vector<std::string> shown;
    for (const auto& [at, text] : t.labels) shown.push_back(text);
    EXPECT_EQ(shown, b.labels);
    // One step every 0.1 s once the delay has passed, then the wiggle.
    for (size_t i = 1; i < t.labels.size(); ++i) EXPECT_NEAR(t.labels[i].first, delay + 0.1 * static_cast<double>(i), kSlack) << t.labels[i].second;
    EXPECT_NEAR(t.widestWiggle, 10.0f, 0.5f);
    EXPECT_FLOAT_EQ(h.find("FinishPage/progress/progressDesp")->localRotation(), 0.0f);
    const float end = b.boxOpens ? 1.0f : static_cast<float>(b.storedAfter) / 10;
    if (end != static_cast<float>(shownFrom) / 10) {
        EXPECT_NEAR(t.barMoves, delay, kSlack) << "the bar waits for the stars";
        EXPECT_NEAR(t.barDone, delay + 0.5, kSlack);
    }
    EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), b.storedAfter);

    EXPECT_FLOAT_EQ(barValue(h), end);
    EXPECT_FLOAT_EQ(boxFill(h), end);
    const auto shows = eventsNamed(h, GameConstant::GiftBoxeShow);
    if (b.boxOpens) {
        EXPECT_FLOAT_EQ(t.fillAtHalfSecond, 1.0f) << "a full box's icon fills at once";
        EXPECT_NEAR(t.boxAt, delay + 0.5 + 0.75, kSlack);
        EXPECT_NEAR(t.finishGone, t.boxAt, kFrame);
        EXPECT_EQ(shows.size(), 1u);
        EXPECT_TRUE(shows.empty() || shows[0]->params.empty());
        EXPECT_LT(t.retryAt, 0) << "no retry with a full box";
        EXPECT_LT(t.nextAt, 0) << "no next with a full box";
        EXPECT_TRUE(h.find("PlayPage")->activeSelf()) << "the box opens over the play page";
    } else {
        EXPECT_LT(t.fillAtHalfSecond, static_cast<float>(shownFrom) / 10 + 0.01f) << "the icon waits with the bar";
        EXPECT_NEAR(t.retryAt, delay + 0.6, kSlack);
        EXPECT_NEAR(t.nextAt, t.retryAt + 0.3, kSlack);
        EXPECT_LT(t.boxAt, 0);
        EXPECT_TRUE(shows.empty());
    }
}

// Seven plus three is exactly ten and opens the box with 0 left; nine plus three leaves 2. Test
// names cannot hold a minus sign, so a negative start is written as 100 minus its value: -3
// becomes from103plus2.
INSTANTIATE_TEST_SUITE_P(
    Progress, StarBar,
    ::testing::Values(Bar{0, 3, {"0/10", "1/10", "2/10", "3/10"}, 3, false}, Bar{5, 1, {"5/10", "6/10"}, 6, false},
                      Bar{7, 3, {"7/10", "8/10", "9/10", "10/10"}, 0, true}, Bar{9, 3, {"9/10", "10/10"}, 2, true},
                      // A stored value outside 0 to 10 is read within it and clamped when written.
                      Bar{14, 2, {"10/10"}, 2, true}, Bar{-3, 2, {"0/10", "1/10", "2/10"}, 2, false}),
    [](const auto& info) { return "from" + std::to_string(info.param.stored < 0 ? 100 - info.param.stored : info.param.stored) + "plus" + std::to_string(info.param.stars); });

TEST(StarBar, TapsWhileTheBarFillsReachNeitherTheBoardNorTheHiddenButtons) {
    auto hp = startAt({2});
    GameHarness& h = *hp;
    const LevelDesp lv = gm().currLv;
    finish().Show(2, 9, 7);
    h.advance(0.5);
    // Where next and retry will be, and on a car under the page.
    h.tapNode("FinishPage/next btn");
    h.tapNode("FinishPage/retry btn");
    tapCar(h, 2);
    h.advance(0.3);
    EXPECT_EQ(levelLabel(h), "Exercise-1");
    EXPECT_TRUE(h.find("FinishPage")->activeSelf());
    EXPECT_EQ(gm().CurrMoves(), 0);
    EXPECT_EQ(gm().play().map, lv.data);
    h.advance(2.5);
    ASSERT_TRUE(h.tapNode("FinishPage/next btn"));
    h.advance(0.1);
    EXPECT_EQ(levelLabel(h), "Exercise-2");
    EXPECT_FALSE(h.find("FinishPage")->activeSelf());
    EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), 4);
}

TEST(StarBar, ZeroStarsAddNothingButTheWayOnStillComes) {
    auto hp = startAt({4});
    GameHarness& h = *hp;
    finish().Show(0, 9, 7);
    h.advance(0.5);
    EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), 4);
    EXPECT_EQ(barLabel(h), "4/10");
    EXPECT_TRUE(h.find("FinishPage/retry btn")->activeSelf());
    EXPECT_TRUE(h.find("FinishPage/next btn")->activeSelf());
    EXPECT_FALSE(h.find("BoxResultPage")->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(h.find("FinishPage/stars/star" + std::to_string(i))->activeSelf());
}

} // namespace

namespace {

// The level on the board solved as a player would, up to the red car's way
// out; the winning tap is left to the test.
void solveUpToTheWinningMove(GameHarness& h) {
    const auto steps = solveLive();
    ASSERT_FALSE(steps.empty());
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        dragCar(h, steps[i].blockId, steps[i].distance);
        h.advance(0.25);
    }
}

} // namespace

// The winning move stores the bar's new value (and a box it fills) with the
// level's result: the game ending at any moment after it, before the finish
// page's bar has run, loses no star. The page then shows the same step.
TEST(StarBar, TheWinningMoveStoresTheBarAndTheBox) {
    struct Case {
        int stored;
        int barAfter;  // with the level's stars (3 on Exercise-1 solved by the solver)
        int boxDue;
    };
    for (const Case c : {Case{2, 5, 0}, Case{9, 2, 1}}) {
        auto hp = startAt({c.stored});
        GameHarness& h = *hp;
        for (int i = 0; i < 60 && !gm().userCanInput(); ++i) h.frames(6);
        solveUpToTheWinningMove(h);
        EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), c.stored) << "nothing before the win";
        tapCar(h, 1);
        ASSERT_TRUE(gm().success());
        ASSERT_EQ(gm().flow.lastStars, 3);
        EXPECT_FALSE(h.find("FinishPage")->activeSelf()) << "the finish page is not open yet";
        EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), c.barAfter) << "from " << c.stored;
        EXPECT_EQ(engine::PrefsStore::getInt(BoxResultPage::kBoxDueKey), c.boxDue) << "from " << c.stored;
        // The page opens on the bar as it was and counts up to the stored value.
        for (int i = 0; i < 300 && !h.find("FinishPage")->activeSelf(); ++i) h.frames(1);
        ASSERT_TRUE(h.find("FinishPage")->activeSelf());
        EXPECT_EQ(barLabel(h), std::to_string(c.stored) + "/10");
        h.advance(c.boxDue ? 2.8 : 3.0);
        EXPECT_EQ(barLabel(h), c.boxDue ? "10/10" : std::to_string(c.barAfter) + "/10");
        EXPECT_EQ(engine::PrefsStore::getInt(FinishPage::kProgressKey), c.barAfter) << "stored once, not again";
        if (c.boxDue) {
            h.advance(1.0);
            EXPECT_TRUE(h.find("BoxResultPage")->activeSelf());
            EXPECT_EQ(engine::PrefsStore::getInt(BoxResultPage::kBoxDueKey), 1) << "due until granted";
        } else {
            EXPECT_FALSE(h.find("BoxResultPage")->activeSelf());
        }
    }
}
