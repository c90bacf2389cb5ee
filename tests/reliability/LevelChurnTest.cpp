// What the game holds must not grow with the levels played: after a round
// of playing, finishing and leaving levels (finish page, reward box, rating
// prompt, level list, home page), back on the home page the scene has the
// same nodes, the same tweens and timers run and the long-lived signals
// have the same handlers as after the first round, and they keep no more
// disconnected ones than the cars of the level just left. A count, not a
// clock: a pile-up of one handler per car and level shows after a round.

#include "engine/Timers.h"
#include "engine/Tween.h"
#include "game/progress/MessageCenter.h"
#include "game/screens/PageBase.h"
#include "tests/play/PlaySession.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace play;

namespace {

struct Held {
    size_t nodes = 0, tweens = 0, timers = 0, coinSlots = 0, marksSlots = 0;
    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Held& h) {
    return o << "nodes=" << h.nodes << " tweens=" << h.tweens << " timers=" << h.timers << " coin handlers=" << h.coinSlots
             << " marks handlers=" << h.marksSlots;
}

size_t nodesUnder(const engine::Node& n) {
    size_t c = 1;
    for (size_t i = 0; i < n.childCount(); ++i) c += nodesUnder(n.child(i));
    return c;
}

Held held(GameHarness& h) {
    return {nodesUnder(h.root()),
            engine::Tweens::runningCount(),
            engine::Timers::runningCount(),
            MessageCenter::OnDiamondCntChange.size(),
            MessageCenter::OnCarMarksChange.size()};
}

// Handlers a signal holds beyond those connected.
template <typename S>
size_t dead(const S& s) {
    return s.heldCount() - s.size();
}

bool showing(GameHarness& h, const std::string& path) {
    engine::Node* n = h.find(path);
    return n && n->activeInHierarchy();
}

// The level on the board solved with the solver's moves and its target car driven out.
void solveLevel(GameHarness& h) {
    const auto steps = solveLive();
    ASSERT_FALSE(steps.empty());
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        dragCar(h, steps[i].blockId, steps[i].distance);
        h.advance(0.25);
    }
    tapCar(h, 1);
    ASSERT_TRUE(gm().success());
}

// From the finish page to the next level, the box and the rating prompt answered.
void goOn(GameHarness& h) {
    const std::string before = PageBase::labelText(h.find("PlayPage/currlevelInfo"));
    for (int i = 0; i < 300; ++i) {
        h.advance(0.1);
        if (showing(h, "PlayPage") && !showing(h, "FinishPage") && !showing(h, "BoxResultPage") &&
            PageBase::labelText(h.find("PlayPage/currlevelInfo")) != before)
            return;
        if (showing(h, "RateUs")) h.tapNode("RateUs/bg/later btn");
        else if (showing(h, "BoxResultPage/content/noThanks btn")) h.tapNode("BoxResultPage/content/noThanks btn");
        else if (showing(h, "FinishPage/next btn")) h.tapNode("FinishPage/next btn");
    }
    FAIL() << "the finish page did not lead on from " << before;
}

void settle(GameHarness& h) { h.advance(3.0); }

// Home → play → solve → next level; there one move, the level list and the
// level again from it, then home. `cars`: the cars of the level left.
void round(GameHarness& h, size_t& cars) {
    ASSERT_TRUE(h.tapNode("HomePage/play btn"));
    settle(h);
    solveLevel(h);
    goOn(h);
    settle(h);
    const auto steps = solveLive();
    ASSERT_FALSE(steps.empty());
    dragCar(h, steps.front().blockId, steps.front().distance);
    settle(h);
    ASSERT_TRUE(h.tapNode("PlayPage/return btn"));
    settle(h);
    ASSERT_TRUE(showing(h, "LevelsPage"));
    const int index = ApplicationModel::currLevelIndex();
    ASSERT_TRUE(h.tapNode("LevelsPage/scroll/Viewport/Content/lv" + std::to_string(index + 1)));
    settle(h);
    ASSERT_TRUE(showing(h, "PlayPage"));
    cars = gm().allBlocks.size();
    ASSERT_TRUE(h.tapNode("PlayPage/home btn"));
    settle(h);
    ASSERT_TRUE(showing(h, "HomePage"));
}

} // namespace

TEST(LevelChurn, PlayingAndLeavingLevelsHoldsNoMore) {
    GameHarness h(GameHarness::Options{{540, 960}, 1, /*buildScene=*/false, /*drawing=*/false});
    h.ads().interLoaded = false;
    MessageCenter::resetForTest();
    // Past the tutorial level: play continues at Welcome-2.
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Welcome", 1);
    SceneBuilder::Build(h.root());
    h.frames(2);
    size_t cars = 0;
    ASSERT_NO_FATAL_FAILURE(round(h, cars));
    ASSERT_NO_FATAL_FAILURE(round(h, cars));
    const Held first = held(h);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NO_FATAL_FAILURE(round(h, cars)) << "round " << i + 3;
        EXPECT_LE(dead(MessageCenter::OnCarMarksChange), cars) << "round " << i + 3;
    }
    EXPECT_EQ(held(h), first);
    EXPECT_GE(ApplicationModel::GetPassedLevelCount("Welcome"), 9);
}
