// Thousands of random touches on several levels: drags of every length and
// speed, flicks, presses off the board, releases outside the window, taps
// on the target car. After every release the live grid matches the cars,
// and once settled every car stands on its cells.

#include "game/screens/HomePage.h"
#include "tests/play/PlaySession.h"
#include "tests/play/TestLevels.h"

#include <gtest/gtest.h>

#include <random>

using namespace play;

namespace {

struct Levels {
    const char* name;
    const char* catalogue;  // null: the shipped one
    const char* group;
    int count;
};

class RandomPlay : public ::testing::TestWithParam<Levels> {};

TEST_P(RandomPlay, TheGridAlwaysMatchesTheCars) {
    const Levels L = GetParam();
    GameHarness::Options o;
    o.buildScene = false;
    o.drawing = false;
    GameHarness h(o);
    h.ads().interLoaded = false;
    if (L.catalogue) useCatalogue(L.catalogue);
    SceneBuilder::Build(h.root());
    HomePage::Instance->Hide();

    std::mt19937 rng(20261223);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    using K = platform::InputEvent::Kind;
    int releases = 0, moves = 0, escapes = 0;
    for (int lv = 0; lv < L.count; ++lv) {
        gm().GotoLevel(L.group, lv);
        h.frames(70);  // past the first level's pause
        for (int i = 0; i < 1500; ++i) {
            if (gm().success()) {
                ++escapes;
                h.advance(0.1);
                ASSERT_EQ(gridMismatch(), "");
                gm().InitGame();
                h.frames(2);
            }
            const int before = gm().CurrMoves();
            const int kind = pick(10);
            CarBlockDesp* c = gm().allBlocks[static_cast<size_t>(pick(static_cast<int>(gm().allBlocks.size())))];
            const Float2 axis = c->direction.y != 0 ? Float2{0, 1} : Float2{1, 0};
            if (kind < 6) {  // a drag along the car's axis, slow or flicked
                dragLocal(h, c->node().localPosition(), axis * (uni(-4, 4) * gm().layout.cellSize), 1 + pick(12), pick(3));
            } else if (kind == 6) {  // across its axis, crooked
                dragLocal(h, c->node().localPosition() + Float2{uni(-0.8f, 0.8f), uni(-0.8f, 0.8f)}, {uni(-6, 6), uni(-6, 6)}, 1 + pick(6), 0);
            } else if (kind == 7) {  // anywhere, on or off the board
                dragLocal(h, {uni(-8, 8), uni(-10, 10)}, {uni(-8, 8), uni(-8, 8)}, 1 + pick(8), pick(2));
            } else if (kind == 8) {  // out of the window, let go there
                const Float2 a = screenOf(h, c->node().localPosition());
                pointer(h, K::PointerMove, a);
                pointer(h, K::PointerDown, a);
                h.frames(1);
                const Float2 far{uni(-2000, 2000), uni(-2000, 2000)};
                pointer(h, K::PointerMove, far);
                pointer(h, K::PointerUp, far);
                h.frames(1);
            } else {  // a tap, now and then on the target car
                tapCar(h, pick(3) == 0 ? 1 : c->blockValue);
            }
            ++releases;
            ASSERT_EQ(gridMismatch(), "") << "level " << lv << " touch " << i;
            ASSERT_GE(gm().CurrMoves(), before);
            moves += gm().CurrMoves() - before;
            if (i % 50 == 0 && !gm().success()) {  // (a car driving out is not on its cells yet)
                h.advance(0.25);
                ASSERT_EQ(viewMismatch(), "") << "level " << lv << " touch " << i;
            }
        }
    }
    // Random touches move a car about one time in ten on the shipped
    // Exercise levels (tight boards); this only catches touches that never
    // move one.
    EXPECT_GT(moves, releases / 20) << "the random touches should move cars";
    RecordProperty("moves", moves);
    RecordProperty("escapes", escapes);
}

INSTANTIATE_TEST_SUITE_P(Levels, RandomPlay,
                         ::testing::Values(Levels{"shipped", nullptr, "Exercise", 4}, Levels{"sizes", kLevels, "T", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
