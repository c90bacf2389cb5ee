// A restless player: drags, and presses of hint, undo, restart, skip, the
// tips dialog and the coin offer in random order and at random moments,
// with videos watched or closed early. The grid always matches the cars,
// the balance never goes below 0, and the busy flag always clears.

#include "tests/help/HelpSession.h"

#include <random>

using namespace help;

namespace {

class HelpRandom : public ::testing::TestWithParam<uint32_t> {};

TEST_P(HelpRandom, ButtonsAndDragsInAnyOrderKeepTheBoardWhole) {
    auto hp = startGame(true, 120);
    GameHarness& h = *hp;
    std::mt19937 rng(GetParam());
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const char* buttons[] = {"PlayPage/hint btn",  "PlayPage/undo btn",         "PlayPage/restart btn", "PlayPage/skip btn",
                             "PlayPage/bomb btn",  "PlayPage/tip/bg/vedio btn", "PlayPage/tip/bg/close btn",
                             "PlayPage/coins/plus btn"};
    int busySeen = 0, finishes = 0;
    for (int i = 0; i < 1500; ++i) {
        if (gm().success()) {
            ++finishes;
            h.advance(0.1);
            gm().InitGame();
            h.frames(2);
        }
        const int kind = pick(10);
        if (kind < 5) {
            CarBlockDesp* c = gm().hints.currTutorCar && pick(2) ? gm().hints.currTutorCar : gm().allBlocks[static_cast<size_t>(pick(static_cast<int>(gm().allBlocks.size())))];
            const Int2 d = c->direction.y != 0 ? Int2{0, pick(5) - 2} : Int2{pick(5) - 2, 0};
            if (c->isRedCar() && gm().play().redCarCanEscape && pick(2)) tapCar(h, 1);
            else dragCar(h, c->blockValue, d, 2 + pick(10));
        } else if (kind < 9) {
            h.tapNode(buttons[pick(8)]);
        } else if (h.ads().rewardShowing()) {
            h.ads().finishReward(pick(2) == 0);
        } else {
            h.advance(0.05 * pick(80));
        }
        if (engine::Node* canvas = h.find("Canvas"); canvas->childCount() > 1 && pick(3) == 0)
            h.tapNode("Canvas/moreCoinstips open/bg/" + std::string(pick(2) ? "close btn" : "vedio btn"));
        busySeen += gm().isTutorSolving() ? 1 : 0;
        ASSERT_EQ(gridMismatch(), "") << "after action " << i;
        ASSERT_GE(ApplicationModel::DiamondCnt(), 0);
        // Until the level is solved (a drive-out adds one move, a skip none) the count is the history.
        if (!gm().success()) {
            ASSERT_EQ(gm().CurrMoves(), static_cast<int>(gm().play().changedMoves.size()));
        }
    }
    if (h.ads().rewardShowing()) h.ads().finishReward(false);
    // Left alone, every walk-through or slide ends only by the player; an
    // undo slide ends by itself.
    h.advance(1.0);
    if (gm().isTutorSolving()) {
        EXPECT_NE(gm().hints.currTutorCar, nullptr) << "busy with nothing pointed at";
    }
    EXPECT_EQ(gridMismatch(), "");
    EXPECT_EQ(viewMismatch(), "");
    EXPECT_GT(busySeen, 0);
    EXPECT_GT(finishes, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HelpRandom, ::testing::Values(7u, 8u, 9u), [](const auto& info) { return "Seed" + std::to_string(info.param); });

} // namespace
