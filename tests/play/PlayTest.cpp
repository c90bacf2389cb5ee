// A player's session: from the home page into the first level of
// "Exercise", the solver's moves dragged by hand, the target car tapped out,
// the finish page with its stars, and the progress written.

#include "game/progress/ApplicationModel.h"
#include "engine/Audio.h"
#include "engine/SpriteRenderer.h"
#include "game/screens/FinishPage.h"
#include "game/screens/PageBase.h"
#include "game/screens/PlayPage.h"
#include "tests/play/PlaySession.h"

#include <gtest/gtest.h>

using namespace play;

namespace {

// A player who has passed every "Welcome" level (and the Exercise levels
// before `level`): home continues at that level of Exercise.
std::unique_ptr<GameHarness> atExercise(int level = 0) {
    GameHarness::Options o;
    o.buildScene = false;
    o.drawing = false;
    auto h = std::make_unique<GameHarness>(o);
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Welcome", ApplicationModel::GetLevelsCount("Welcome"));
    if (level > 0) continueAt("Exercise", level);
    SceneBuilder::Build(h->root());
    return h;
}

int activeStars(GameHarness& h) {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += h.find("FinishPage/stars/star" + std::to_string(i))->activeSelf() ? 1 : 0;
    return n;
}

const AnalyticsEvent* lastEvent(GameHarness& h, const std::string& name) {
    for (auto it = h.events().rbegin(); it != h.events().rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

struct OverMinimum {
    int over;   // moves before the drive-out, beyond the level's minimum
    int stars;
};

class ExerciseSession : public ::testing::TestWithParam<OverMinimum> {};

TEST_P(ExerciseSession, SolvedByHandGivesTheStarsAndRecordsTheLevel) {
    const auto [over, stars] = GetParam();
    // A level with a slide to split (the extra move of `over` + 1).
    const int k = firstLevelWithLongSlide("Exercise");
    ASSERT_GE(k, 0);
    const std::string name = "Exercise-" + std::to_string(k + 1), stage = "Exercise_" + std::to_string(k + 1);
    auto hp = atExercise(k);
    GameHarness& h = *hp;
    EXPECT_EQ(PageBase::labelText(h.find("HomePage/currProgress")), name);
    ASSERT_TRUE(h.tapNode("HomePage/play btn"));
    h.advance(0.1);
    ASSERT_FALSE(h.find("HomePage")->activeSelf());
    ASSERT_TRUE(h.find("PlayPage")->activeSelf());
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/currlevelInfo")), name);
    const LevelDesp& lv = gm().currLv;
    ASSERT_EQ(gm().allBlocks.size(), static_cast<size_t>(lv.blockCount));
    ASSERT_NE(lastEvent(h, "game_start"), nullptr);
    EXPECT_EQ(std::get<std::string>(lastEvent(h, "game_start")->params.at("stage")), stage);
    EXPECT_TRUE(gm().userCanInput());
    EXPECT_FALSE(gm().play().redCarCanEscape);
    // The level start offers an interstitial: a short ad break, then the ad, which the player closes.
    EXPECT_TRUE(h.find("adBreakGo")->activeSelf());
    h.advance(0.85);
    EXPECT_FALSE(h.find("adBreakGo")->activeSelf());
    ASSERT_TRUE(h.ads().interShowing());
    h.ads().closeInter();

    auto steps = solveLive();
    ASSERT_EQ(static_cast<int>(steps.size()), lv.minSteps);
    // A perfect player drags all but the last move (the target car's slide,
    // which the drive-out replaces), so the minimum plus `over` needs
    // over + 1 moves more: one slide split in two (a long one in two parts,
    // a one-cell one as a step back and a slide one cell longer), then
    // out-and-back pairs of the first car to move.
    int extra = over + 1;
    auto moved = [&](const char* what) {
        h.advance(0.25);
        ASSERT_EQ(gridMismatch(), "") << what;
        ASSERT_EQ(viewMismatch(), "") << what;
    };
    const Klotski::SolveStep first = steps.front();
    const Int2 unit{first.distance.x > 0 ? 1 : first.distance.x < 0 ? -1 : 0, first.distance.y > 0 ? 1 : first.distance.y < 0 ? -1 : 0};
    for (; extra >= 2; extra -= 2) {
        dragCar(h, first.blockId, unit);
        moved("out");
        dragCar(h, first.blockId, -unit);
        moved("back");
    }
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        const Klotski::SolveStep& s = steps[i];
        const int len = std::abs(s.distance.x) + std::abs(s.distance.y);
        const Int2 u{s.distance.x / len, s.distance.y / len};
        if (extra == 1 && len >= 2) {
            dragCar(h, s.blockId, u);
            moved("split");
            dragCar(h, s.blockId, s.distance - u);
            extra = 0;
        } else if (extra == 1) {
            // A one-cell slide: one cell back first, when there is room,
            // then the slide one cell longer.
            const int before = gm().CurrMoves();
            dragCar(h, s.blockId, -u);
            moved("back first");
            if (gm().CurrMoves() == before + 1) {
                dragCar(h, s.blockId, s.distance + u);
                extra = 0;
            } else {
                dragCar(h, s.blockId, s.distance);
            }
        } else {
            dragCar(h, s.blockId, s.distance);
        }
        moved("solution");
    }
    ASSERT_EQ(extra, 0) << "no slide to split";
    const int m = lv.minSteps + over;
    ASSERT_EQ(gm().CurrMoves(), m);
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/moves")), std::to_string(m));
    EXPECT_TRUE(h.find("PlayPage/undo btn/on")->activeSelf());

    // The way out is free: the target car is lit and the exit arrow shows.
    ASSERT_TRUE(gm().play().redCarCanEscape);
    EXPECT_TRUE(h.find("Board/moveZone/arrow")->activeSelf());
    EXPECT_TRUE(car(1)->node().childNamed("_light_right")->activeSelf());

    engine::Audio::resetForTest();
    tapCar(h, 1);
    EXPECT_TRUE(gm().success());
    EXPECT_EQ(gm().CurrMoves(), m + 1);
    EXPECT_EQ(engine::Audio::played(), std::vector<std::string>{"Victory"});
    EXPECT_EQ(ApplicationModel::GetStarNum("Exercise", k), stars);
    EXPECT_EQ(ApplicationModel::GetPassedLevelCount("Exercise"), k + 1);
    EXPECT_EQ(ApplicationModel::GetCurrLvMoveRecord(), m + 1);
    const AnalyticsEvent* fin = lastEvent(h, "game_finish");
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(std::get<std::string>(fin->params.at("stage")), stage);
    EXPECT_EQ(std::get<int32_t>(fin->params.at("moves")), m + 1);
    EXPECT_EQ(std::get<int32_t>(fin->params.at("stars")), stars);
    EXPECT_EQ(std::get<std::string>(fin->params.at("result")), "success");
    EXPECT_GT(std::get<float>(fin->params.at("time")), 0.0f);

    // The car drives out at 10 units a second; the page opens 0.8 s after it left.
    const Float2 end = gm().getCarEndPos();
    int frames = 0;
    while (car(1)->node().localPosition() != end && frames < 600) h.frames(1), ++frames;
    ASSERT_LT(frames, 600);
    EXPECT_EQ(gridMismatch(), "");
    h.advance(0.75);
    EXPECT_FALSE(h.find("FinishPage")->activeSelf());
    h.advance(0.1);
    ASSERT_TRUE(h.find("FinishPage")->activeSelf());
    EXPECT_EQ(activeStars(h), stars);
    EXPECT_EQ(PageBase::labelText(h.find("FinishPage/moves")), std::to_string(m + 1));
    EXPECT_EQ(PageBase::labelText(h.find("FinishPage/best")), std::to_string(lv.minSteps));
    EXPECT_FALSE(h.find("FinishPage/next btn")->activeSelf());

    // Taps while the page opens do not reach the board.
    tapCar(h, 2);
    EXPECT_EQ(gm().CurrMoves(), m + 1);
    // The buttons come once the stars have filled the star bar.
    h.advance(3.0);
    ASSERT_TRUE(h.find("FinishPage/next btn")->activeSelf());
    ASSERT_TRUE(h.tapNode("FinishPage/next btn"));
    h.advance(0.1);
    EXPECT_FALSE(h.find("FinishPage")->activeSelf());
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/currlevelInfo")), "Exercise-" + std::to_string(k + 2));
    EXPECT_EQ(gm().CurrMoves(), 0);
    EXPECT_FALSE(gm().success());
    EXPECT_EQ(PageBase::labelText(h.find("HomePage/currProgress")), name);  // refreshed when home shows again
}

INSTANTIATE_TEST_SUITE_P(Stars, ExerciseSession, ::testing::Values(OverMinimum{0, 3}, OverMinimum{3, 3}, OverMinimum{10, 2}),
                         [](const auto& info) { return "over" + std::to_string(info.param.over); });

TEST(ExerciseSession, RetryPlaysTheSameLevelAgainAndKeepsTheBestMoves) {
    auto hp = atExercise();
    GameHarness& h = *hp;
    h.ads().interLoaded = false;
    h.tapNode("HomePage/play btn");
    h.advance(0.1);
    auto steps = solveLive();
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        dragCar(h, steps[i].blockId, steps[i].distance);
        h.advance(0.25);
    }
    tapCar(h, 1);
    h.advance(4.5);
    ASSERT_TRUE(h.find("FinishPage/retry btn")->activeSelf());
    const int best = ApplicationModel::GetCurrLvMoveRecord();
    EXPECT_EQ(best, static_cast<int>(steps.size()));
    ASSERT_TRUE(h.tapNode("FinishPage/retry btn"));
    h.advance(0.1);
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/currlevelInfo")), "Exercise-1");
    EXPECT_EQ(gm().play().map, gm().currLv.data);
    // A worse second round leaves the best moves as they were.
    dragCar(h, steps[0].blockId, steps[0].distance);
    h.advance(0.25);
    dragCar(h, steps[0].blockId, -steps[0].distance);
    h.advance(0.25);
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        dragCar(h, steps[i].blockId, steps[i].distance);
        h.advance(0.25);
    }
    tapCar(h, 1);
    ASSERT_TRUE(gm().success());
    EXPECT_EQ(ApplicationModel::GetCurrLvMoveRecord(), best);
}

// A held car is picked up, not greyed: its colours as they are, a little
// larger, over a shadow; let go, it is set down again at its own size.
TEST(HeldCar, LiftsOverAShadowKeepingItsColoursAndSettlesBack) {
    auto hp = atExercise();
    GameHarness& h = *hp;
    h.ads().interLoaded = false;
    ASSERT_TRUE(h.tapNode("HomePage/play btn"));
    h.advance(0.5);
    const Klotski::SolveStep first = solveLive().front();
    CarBlockDesp* held = car(first.blockId);
    ASSERT_NE(held, nullptr);
    const Float2 rest = held->node().localScale();
    using K = platform::InputEvent::Kind;
    const Float2 at = screenOf(h, held->node().localPosition());
    pointer(h, K::PointerMove, at);
    pointer(h, K::PointerDown, at);
    h.advance(0.3);
    EXPECT_TRUE(held->lifted());
    EXPECT_EQ(held->sprite()->color(), engine::Color::white()) << "the held car keeps its colours";
    EXPECT_GT(held->node().localScale().x, rest.x * 1.03f);
    engine::Node* shadow = held->node().childNamed("lift shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_GT(shadow->getComponent<engine::SpriteRenderer>()->color().a, 0.2f);
    // No other car is lifted.
    for (const CarBlockDesp* c : gm().allBlocks)
        if (c != held) {
            EXPECT_FALSE(c->lifted()) << c->blockValue;
        }
    pointer(h, K::PointerUp, at);
    h.advance(0.3);
    EXPECT_FALSE(held->lifted());
    EXPECT_NEAR(held->node().localScale().x, rest.x, 1e-5f);
    EXPECT_NEAR(held->node().localScale().y, rest.y, 1e-5f);
    EXPECT_FLOAT_EQ(shadow->getComponent<engine::SpriteRenderer>()->color().a, 0);
    EXPECT_EQ(held->sprite()->color(), engine::Color::white());
}

} // namespace
