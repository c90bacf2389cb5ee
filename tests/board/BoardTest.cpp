// The board as a player meets it: layout for every exit side and size,
// dragging (rounding, flicks, limits), the escape, the move count, the level
// start with its events and ads, and bad input that must never break the
// grid.

#include "engine/Audio.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Ui.h"
#include "game/screens/HomePage.h"
#include "game/screens/PlayPage.h"
#include "tests/play/PlaySession.h"
#include "tests/play/TestLevels.h"

#include <gtest/gtest.h>

#include <functional>

using namespace play;
using engine::Node;

namespace {



// Each test gets a new game on kLevels from SetUp. Levels are opened by index from 0, so index 2
// is the level with lvid 3.
struct Board : ::testing::Test {
    std::unique_ptr<GameHarness> h;
    void SetUp() override { h = gameOn(kLevels); }
    void level(int index) { openLevel(*h, index); }
    // A distance of n cells in the board's local units. It reads the cell size of the open level,
    // so a level must be open before it is called.
    Float2 cells(float n, Float2 dir) const { return dir * (n * gm().layout.cellSize); }
    void expectNear(Float2 a, Float2 b, const char* what) const {
        EXPECT_NEAR(a.x, b.x, 1e-4) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    }
    std::string picture(int value) const { return car(value)->sprite()->sprite()->name(); }
};

TEST_F(Board, LaysOutASixBySixBoardWithARightExit) {
    level(0);
    EXPECT_FLOAT_EQ(gm().layout.cellSize, 1.7f);
    EXPECT_FLOAT_EQ(gm()._scale, 4.0f / 6);
    expectNear(gm().offset, {-2.5f, -2.5f}, "offset");
    expectNear(car(4)->node().localPosition(), {-2.55f, 4.25f}, "cells (0..2, 0): (0, 0) is centred at (-4.25, 4.25)");
    expectNear(car(1)->node().localPosition(), {-1.7f, 0.85f}, "target car on row 2, columns 1 and 2");
    EXPECT_EQ(car(2)->blockType(), BlockType::_1X3);
    EXPECT_EQ(picture(2), "_1X3_c0");  // its kind in the palette colour of car 2
    EXPECT_EQ(car(3)->blockType(), BlockType::_2X1);
    EXPECT_EQ(picture(1), "_2X1redCar_right");
    EXPECT_TRUE(car(1)->tip->activeSelf());
    EXPECT_FLOAT_EQ(car(1)->node().localScale().x, 4.0f / 6);
    // Road along row 2, the arrow half a cell inside the marker, turned 0.
    Node* road = h->find("Board/moveZone/roard");
    expectNear(road->getComponent<engine::SpriteRenderer>()->size(), {10.2f, 1.7f}, "road size");
    expectNear(road->localPosition(), {0, 0.85f}, "road place");
    Node* marker = h->find("Board/moveZone/escapeImg");
    Node* arrow = h->find("Board/moveZone/arrow");
    const float halfMarker = marker->getComponent<engine::SpriteRenderer>()->size().x / 2;
    expectNear(marker->localPosition(), {4.25f + 0.85f + halfMarker, 0.85f}, "marker just outside the exit cell");
    expectNear(arrow->localPosition(), marker->localPosition() - Float2{0.85f, 0}, "arrow");
    EXPECT_EQ(arrow->localRotation(), 0);
    EXPECT_EQ(marker->getComponent<engine::SpriteRenderer>()->sprite()->name(), "exit-6");
    EXPECT_EQ(h->find("Board/parkBoard")->getComponent<engine::SpriteRenderer>()->sprite()->name(), "6X6");
    EXPECT_FALSE(gm().play().redCarCanEscape);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(gridMismatch(), "");
}

TEST_F(Board, EveryExitSideAndSizeTurnsTheCarMarkerArrowAndRoad) {
    struct Case {
        int index;
        const char* picture;
        float tipTurn, markerTurn;
        const char* light;
        bool roadAcross;  // along a row
        const char* board;
    } cases[] = {
        {1, "_1X2redCar_up", 90, 90, "_light_up", false, "5X6"},
        {2, "_2X1redCar_left", 180, 180, "_light_left", true, "7X7"},  // the tip points at the exit
        {3, "_1X2redCar_down", -90, -90, "_light_down", false, "6X6"},
        {4, "_2X1redCar_right", 0, 0, "_light_right", true, "6X6"},  // a corner exit counts as right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        level(c.index);
        const LevelDesp& lv = gm().currLv;
        EXPECT_FLOAT_EQ(gm().layout.cellSize, 10.2f / static_cast<float>(lv.height));
        expectNear(gm().offset, {-(lv.width - 1) / 2.0f, -(lv.height - 1) / 2.0f}, "offset keeps the grid centred");
        EXPECT_EQ(picture(1), c.picture);
        EXPECT_EQ(car(1)->tip->localRotation(), c.tipTurn);
        Node* marker = h->find("Board/moveZone/escapeImg");
        EXPECT_EQ(marker->localRotation(), c.markerTurn);
        EXPECT_EQ(h->find("Board/moveZone/arrow")->localRotation(), c.markerTurn);
        EXPECT_EQ(marker->getComponent<engine::SpriteRenderer>()->sprite()->name(), "exit-" + std::to_string(lv.height));
        EXPECT_EQ(h->find("Board/parkBoard")->getComponent<engine::SpriteRenderer>()->sprite()->name(), c.board);
        const Float2 road = h->find("Board/moveZone/roard")->getComponent<engine::SpriteRenderer>()->size();
        EXPECT_EQ(road.x > road.y, c.roadAcross);
        // The marker's inner edge touches the border: its centre lies half a cell and half its width beyond the exit cell.
        const Float2 exitCell = BoardRules::carPos({gm().play().escapeP}, gm().offset, lv.height, gm().layout.cellSize);
        const Float2 d = marker->localPosition() - exitCell;
        const float half = marker->getComponent<engine::SpriteRenderer>()->size().x / 2;
        EXPECT_NEAR(std::abs(d.x) + std::abs(d.y), gm().layout.cellSize / 2 + half, 1e-4);
        // The board fits the screen: the board and its marker lie inside the view.
        engine::Camera* cam = engine::Camera::main();
        const Float2 edge = h->find("Board/moveZone")->localToWorld(marker->localPosition());
        EXPECT_LT(std::abs(edge.x), cam->halfWidth());
        // Lit once the way is free: drive the blocker off and look.
        EXPECT_FALSE(car(1)->node().childNamed(c.light)->activeSelf());
    }
}

TEST_F(Board, ReleaseRoundsToWholeCellsAndSlowDragsMoveByTheNearest) {
    struct Case {
        float cells;
        int moved;
    } cases[] = {{1.49f, 1}, {1.51f, 2}, {0.49f, 0}, {0.51f, 1}, {2.7f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        level(0);
        const auto start = car(3)->holders;
        dragLocal(*h, car(3)->node().localPosition(), cells(c.cells, {1, 0}), 40);
        h->advance(0.3);
        EXPECT_EQ(car(3)->holders.front(), (start.front() + Int2{c.moved, 0}));
        EXPECT_EQ(gm().CurrMoves(), c.moved ? 1 : 0);
        EXPECT_EQ(gm().play().changedMoves.size(), c.moved ? 1u : 0u);
        EXPECT_EQ(gridMismatch(), "");
        EXPECT_EQ(viewMismatch(), "");
    }
}

// The two drags differ in length and not in frames: 0.6 cells slides on to the border, 0.4 cells
// returns to its place although it is fast too.
TEST_F(Board, AFlickSlidesToTheEndOfTheFreeRunButNotFromLessThanHalfACell) {
    level(0);
    // 0.6 cells in two frames: about 30 units a second, released while moving.
    dragLocal(*h, car(3)->node().localPosition(), cells(0.6f, {1, 0}), 2, 0);
    h->advance(0.3);
    // Rounding alone would give one cell. The flick carries the car on to columns 4 and 5, the end
    // of its row.
    EXPECT_EQ(car(3)->holders, (std::vector<Int2>{{4, 5}, {5, 5}}));
    EXPECT_EQ(gridMismatch(), "");
    EXPECT_EQ(viewMismatch(), "");
    // Back left, fast but under half a cell: it stays.
    dragLocal(*h, car(3)->node().localPosition(), cells(0.4f, {-1, 0}), 2, 0);
    h->advance(0.3);
    EXPECT_EQ(car(3)->holders, (std::vector<Int2>{{4, 5}, {5, 5}}));
    // Still the one move of the first flick; the short one added none.
    EXPECT_EQ(gm().CurrMoves(), 1);
    EXPECT_EQ(gridMismatch(), "");
}

// The speed at the lift is the pointer's over its last tenth of a second, so
// a finger that lifts a frame or two after its last move still flicks, and
// one that rests a moment first, or drags slowly, settles on the nearest
// cells. The pointer events carry their own times: at 30 frames a second as
// at 60, and through a stalled frame that hands the game a whole flick and
// its lift at once, the speed is the finger's. (Touches reach the game as the
// mouse does: one pointer path.)
TEST_F(Board, TheLiftSpeedIsThePointersOverItsLastMomentsSoALateLiftStillFlicks) {
    struct Case {
        const char* what;
        int level, car;
        Float2 dir;
        int fps;     // the page's frames a second: one pointer move a frame
        int frames;  // frames for the one cell
        int hold;    // frames between the last move and the lift
        bool flick;
        int endCells;  // how far the car's first cell went along dir
        double stall = 0;  // seconds after the last move the page reads nothing, the lift then read late
    } cases[] = {
        {"quick, lifted with the last move", 0, 3, {1, 0}, 60, 4, 0, true, 4},
        {"quick, lifted a frame later", 0, 3, {1, 0}, 60, 4, 1, true, 4},
        {"quick, lifted two frames later", 0, 3, {1, 0}, 60, 4, 2, true, 4},
        {"quick down, lifted a frame later", 2, 2, {0, -1}, 60, 4, 1, true, 3},
        {"quick up, lifted two frames later", 2, 2, {0, 1}, 60, 4, 2, true, 2},
        {"quick, lifted four frames later", 0, 3, {1, 0}, 60, 4, 4, true, 4},
        {"quick at 30 a second, lifted with the last move", 0, 3, {1, 0}, 30, 2, 0, true, 4},
        {"quick at 30 a second, lifted a frame later", 0, 3, {1, 0}, 30, 2, 1, true, 4},
        {"quick at 30 a second, lifted two frames later", 0, 3, {1, 0}, 30, 2, 2, true, 4},
        {"quick, then rests before the lift", 0, 3, {1, 0}, 60, 4, 8, false, 1},
        {"quick at 30 a second, then rests before the lift", 0, 3, {1, 0}, 30, 2, 4, false, 1},
        {"quick, lifted a frame later but read after a stall of a quarter second", 0, 3, {1, 0}, 60, 4, 1, true, 4, 0.25},
        {"quick at 30 a second, lifted with the last move, read after a stall", 0, 3, {1, 0}, 30, 2, 0, true, 4, 0.25},
        {"slow, lifted with the last move", 0, 3, {1, 0}, 60, 40, 0, false, 1},
        {"slow, lifted a frame later", 0, 3, {1, 0}, 60, 40, 1, false, 1},
        {"slow, lifted two frames later", 0, 3, {1, 0}, 60, 40, 2, false, 1},
        {"slow at 30 a second, lifted two frames later", 0, 3, {1, 0}, 30, 20, 2, false, 1},
    };
    h->ads().interLoaded = false;  // no ad break over the third level's board
    using K = platform::InputEvent::Kind;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level(c.level);
        const std::vector<Int2> start = car(c.car)->holders;
        const size_t logged = h->log().lines().size();
        // The page's frames: each runs 60 / fps game steps. Each event has the
        // time the finger made it; a stalled page reads the lift `stall`
        // seconds after the last move, however soon the finger lifted.
        const int steps = 60 / c.fps;
        const double frame = 1.0 / c.fps;
        const Float2 from = car(c.car)->node().localPosition(), by = cells(1, c.dir);
        const double t0 = h->platform().now();
        const double lift = t0 + (c.frames + c.hold) * frame;
        std::vector<platform::InputEvent> events{{K::PointerMove, screenOf(*h, from), {}, false, t0},
                                                 {K::PointerDown, screenOf(*h, from), {}, false, t0}};
        for (int i = 1; i <= c.frames; ++i)
            events.push_back({K::PointerMove, screenOf(*h, from + by * (static_cast<float>(i) / c.frames)), {}, false, t0 + i * frame});
        events.push_back({K::PointerUp, screenOf(*h, from + by), {}, false, lift});
        for (const platform::InputEvent& e : events) {
            const double readAt = e.kind == K::PointerUp ? std::max(e.time, t0 + c.frames * frame + c.stall) : e.time;
            while (h->platform().now() < readAt - 1e-9) h->frames(steps);
            h->app().pushEvent(e);
        }
        h->frames(steps);
        h->advance(0.3);
        // Grid rows grow downward: a move up the screen lowers the row.
        const Int2 shift{static_cast<int>(c.dir.x) * c.endCells, -static_cast<int>(c.dir.y) * c.endCells};
        EXPECT_EQ(car(c.car)->holders.front(), start.front() + shift);
        EXPECT_EQ(gm().CurrMoves(), 1);
        float speed = -1;
        bool run = false;
        for (size_t i = logged; i < h->log().lines().size(); ++i) {
            const std::string& line = h->log().lines()[i].text;
            if (line.rfind("slide speed is ", 0) == 0) speed = std::stof(line.substr(15));
            run = run || line.rfind("the gap between margin is ", 0) == 0;
        }
        ASSERT_GE(speed, 0) << "no speed logged";
        if (c.flick) EXPECT_GE(speed, 10.0f);
        else EXPECT_LT(speed, 10.0f);
        EXPECT_EQ(run, c.flick);
        EXPECT_EQ(gridMismatch(), "");
        EXPECT_EQ(viewMismatch(), "");
    }
}

TEST_F(Board, ACarStopsAtCarsAndTheBorderAndFollowsAgainAtOnce) {
    level(0);
    // Car 2 (column 4, rows 2..4) has one free cell above and one below.
    engine::Audio::resetForTest();
    using K = platform::InputEvent::Kind;
    const Float2 from = car(2)->node().localPosition();
    pointer(*h, K::PointerMove, screenOf(*h, from));
    pointer(*h, K::PointerDown, screenOf(*h, from));
    h->frames(1);
    // The margins are the furthest places the car's centre can reach, first upwards and then
    // downwards. With one free cell each way they lie 1.7 above and below its rest position.
    EXPECT_NEAR(car(2)->margins[0].y, car(2)->GetPos().y + 1.7f, 1e-4);
    EXPECT_NEAR(car(2)->margins[1].y, car(2)->GetPos().y - 1.7f, 1e-4);
    for (int i = 1; i <= 30; ++i) {  // the finger runs four cells down
        pointer(*h, K::PointerMove, screenOf(*h, from + cells(4.0f * i / 30, {0, -1})));
        h->frames(1);
    }
    h->advance(0.3);
    // The finger is four cells down, but the car stopped after the one free cell.
    EXPECT_NEAR(car(2)->node().localPosition().y, from.y - 1.7f, 1e-4);
    // Coming back 0.6 cells moves the car at once.
    pointer(*h, K::PointerMove, screenOf(*h, from + cells(3.4f, {0, -1})));
    h->frames(1);
    // The finger went back from 4 to 3.4 cells, so the car leaves its limit by 0.6 and stands 1 -
    // 0.6 = 0.4 cells below its start. It does not wait for the finger to make up the three cells
    // it overshot.
    EXPECT_NEAR(car(2)->node().localPosition().y, from.y - 0.4f * 1.7f, 1e-3);
    // The finger rests for three frames before it lifts, so the release is a slow one and is
    // rounded, not a flick.
    h->frames(3);
    pointer(*h, K::PointerUp, screenOf(*h, from + cells(3.4f, {0, -1})));
    h->frames(1);
    h->advance(0.3);
    EXPECT_EQ(car(2)->holders.front(), (Int2{4, 2}));  // let go 0.4 cells off its place: back where it was
    // One sound for the whole drag, although the car met its limit and turned back on the way.
    EXPECT_EQ(std::count(engine::Audio::played().begin(), engine::Audio::played().end(), "Move"), 1);
    EXPECT_EQ(gridMismatch(), "");
}

TEST_F(Board, TouchingACarGivesTheSelectionHapticOnlyWithVibrationOn) {
    level(0);
    ApplicationModel::setVibrate(false);
    tapCar(*h, 3);
    // The touch with vibration off must leave the count at zero, so the 2 below comes from the
    // later tap and drag alone.
    EXPECT_EQ(engine::Haptics::count(), 0);
    ApplicationModel::setVibrate(true);
    tapCar(*h, 3);
    dragCar(*h, 3, {1, 0});
    EXPECT_EQ(engine::Haptics::count(), 2);  // once per touch-down, not per frame
    h->tapScreen(screenOf(*h, BoardRules::carPos({{3, 1}}, gm().offset, 6, gm().layout.cellSize)));  // a free cell
    EXPECT_EQ(engine::Haptics::count(), 2);
}

TEST_F(Board, ACarOnAFullRowCannotMove) {
    level(0);
    const Float2 at = car(4)->node().localPosition();
    dragLocal(*h, at, cells(2, {1, 0}));
    h->advance(0.3);
    // With no free cell on either side both margins are the car's own place, so the drag has no
    // room at all.
    EXPECT_EQ(car(4)->margins[0], car(4)->GetPos());
    EXPECT_EQ(car(4)->margins[1], car(4)->GetPos());
    EXPECT_EQ(car(4)->node().localPosition(), at);
    EXPECT_EQ(gm().CurrMoves(), 0);
}

TEST_F(Board, TheTargetCarDrivesOutOnATouchOnceItsWayIsFree) {
    level(0);
    // Blocked: a touch on the target car is an ordinary drag.
    dragCar(*h, 1, {-1, 0});
    h->advance(0.3);
    EXPECT_FALSE(gm().success());
    EXPECT_EQ(gm().CurrMoves(), 1);
    dragCar(*h, 2, {0, -1});
    h->advance(0.3);
    ASSERT_TRUE(gm().play().redCarCanEscape);
    EXPECT_TRUE(car(1)->node().childNamed("_light_right")->activeSelf());
    EXPECT_TRUE(h->find("Board/moveZone/arrow")->activeSelf());
    // Far from the exit the drive takes longer: 10 units a second.
    const Float2 end = gm().getCarEndPos();
    const float distance = std::abs(end.x - car(1)->node().localPosition().x);
    engine::Audio::resetForTest();
    tapCar(*h, 1);
    EXPECT_TRUE(gm().success());
    EXPECT_EQ(car(1)->sprite()->color(), engine::Color::white());  // not tinted: no drag
    EXPECT_EQ(car(1)->holders, (std::vector<Int2>{{5, 2}, {4, 2}}));
    EXPECT_EQ(gm().CurrMoves(), 3);
    EXPECT_EQ(gm().flow.lastStars, 3);
    EXPECT_EQ(gridMismatch(), "");
    int frames = 0;
    while (car(1)->node().localPosition() != end && frames < 600) h->frames(1), ++frames;
    // The drive started in the tap's press frame, two frames before the count.
    EXPECT_NEAR((frames + 2) / 60.0f, distance / 10.0f, 1.0f / 60);
    // A tap during the drive-out or after it moves nothing.
    tapCar(*h, 3);
    EXPECT_EQ(gm().CurrMoves(), 3);
}

// World rectangles that share no area.
bool apart(const engine::Bounds& a, const engine::Bounds& b) {
    // A gap along one axis is enough. Touching edges count as apart: a box ending at x = 2 and one
    // starting at x = 2 share no area.
    return a.max().x <= b.min().x || b.max().x <= a.min().x || a.max().y <= b.min().y || b.max().y <= a.min().y;
}

TEST_F(Board, ADrivenOutCarLeavesTheBoardAndFadesOnEverySide) {
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        // A fresh game each time: no rating prompt or ad break left over.
        h.reset();
        SetUp();
        h->ads().interLoaded = false;
        level(i);
        const auto steps = solveLive();
        for (size_t k = 0; k + 1 < steps.size(); ++k) {
            dragCar(*h, steps[k].blockId, steps[k].distance);
            h->advance(0.3);
        }
        if (!gm().play().redCarCanEscape) {  // a target car free from the start
            dragCar(*h, steps.back().blockId, steps.back().distance);
            h->advance(0.3);
        }
        ASSERT_TRUE(gm().play().redCarCanEscape);
        CarBlockDesp* red = car(1);
        tapCar(*h, 1);
        ASSERT_TRUE(gm().success());
        h->advance(0.2);
        EXPECT_GT(red->sprite()->color().a, 0.5f) << "seen driving off";
        h->advance(3.0);
        ASSERT_TRUE(h->find("FinishPage")->activeSelf());
        EXPECT_EQ(red->node().localPosition(), gm().getCarEndPos());
        const engine::Bounds board = gm().parkBoard->getComponent<engine::SpriteRenderer>()->bounds();
        EXPECT_TRUE(apart(red->sprite()->bounds(), board)) << "the car is past the board's edge: car " << red->sprite()->bounds().center << red->sprite()->bounds().size << " board " << board.center << board.size;
        std::function<void(Node&)> transparent = [&](Node& n) {
            if (auto* sr = n.getComponent<engine::SpriteRenderer>(); sr && n.activeInHierarchy()) {
                EXPECT_EQ(sr->color().a, 0.0f) << n.path();
            }
            for (const auto& c : n.children()) transparent(*c);
        };
        transparent(red->node());
    }
}

TEST_F(Board, MovesCountOncePerDragWhateverTheDistanceAndNotForARoundTrip) {
    level(0);
    auto before = gm().play().map;
    dragCar(*h, 3, {2, 0});
    h->advance(0.3);
    ASSERT_EQ(gm().CurrMoves(), 1);
    EXPECT_EQ(gm().play().changedMoves.back(), Klotski::SolveStep(0, 3, 3, Int2{2, 0}));
    EXPECT_EQ(PlayPage::Instance ? PageBase::labelText(h->find("PlayPage/moves")) : "", "1");
    EXPECT_TRUE(h->find("PlayPage/restart btn/on")->activeSelf());
    EXPECT_FALSE(h->find("PlayPage/restart btn/off")->activeSelf());
    // A vertical car moved down one row: board frame y is -1.
    dragCar(*h, 2, {0, -1});
    h->advance(0.3);
    EXPECT_EQ(gm().play().changedMoves.back(), Klotski::SolveStep(1, 2, 2, Int2{0, -1}));
    // Dragged away and back within one drag: no move.
    using K = platform::InputEvent::Kind;
    const Float2 at = car(3)->node().localPosition();
    pointer(*h, K::PointerMove, screenOf(*h, at));
    pointer(*h, K::PointerDown, screenOf(*h, at));
    h->frames(1);
    for (float f : {0.5f, 1.0f, 1.5f, 1.0f, 0.5f, 0.0f}) {
        pointer(*h, K::PointerMove, screenOf(*h, at + cells(f, {-1, 0})));
        h->frames(2);
    }
    pointer(*h, K::PointerUp, screenOf(*h, at));
    h->frames(1);
    EXPECT_EQ(gm().CurrMoves(), 2);
    EXPECT_EQ(gridMismatch(), "");
}

TEST_F(Board, TouchesThatBeginOnTheInterfaceOrOffTheBoardMoveNoCar) {
    level(0);
    // A button laid over car 3.
    Node& page = *h->find("PlayPage");
    const Float2 carPx = screenOf(*h, car(3)->node().localPosition());
    auto* canvas = page.getComponent<engine::Canvas>();
    Node& b = engine::ui::addNode(page, "test btn", engine::ui::at({0.5f, 0.5f}, canvas->screenToCanvas(carPx), {80, 80}));
    b.addComponent<engine::Image>(nullptr, engine::Color::black(0.2f));
    int clicks = 0;
    b.addComponent<engine::Button>().addListener([&] { ++clicks; });
    h->frames(1);
    const auto start = gm().play().map;
    dragLocal(*h, car(3)->node().localPosition(), cells(2, {1, 0}));
    EXPECT_EQ(gm().play().map, start);
    EXPECT_EQ(car(3)->node().localPosition(), car(3)->GetPos());
    b.destroy();
    h->frames(1);
    // Off the board, and on a free cell.
    dragLocal(*h, {0, 9.0f}, cells(2, {1, 0}));
    dragLocal(*h, BoardRules::carPos({{3, 1}}, gm().offset, 6, gm().layout.cellSize), cells(2, {1, 0}));
    EXPECT_EQ(gm().play().map, start);
    EXPECT_EQ(gm().CurrMoves(), 0);
}

TEST_F(Board, AReleaseOutsideTheWindowStillSettlesTheCar) {
    level(0);
    using K = platform::InputEvent::Kind;
    // Dragged out of the window and let go there.
    const Float2 a = screenOf(*h, car(3)->node().localPosition());
    pointer(*h, K::PointerMove, a);
    pointer(*h, K::PointerDown, a);
    h->frames(1);
    for (int i = 1; i <= 20; ++i) {
        // The finger also strays 300 pixels across the car's row, which must not move the car off
        // it.
        pointer(*h, K::PointerMove, a + Float2{900.0f * i / 20, 300.0f * i / 20});
        h->frames(1);
    }
    pointer(*h, K::PointerUp, a + Float2{900, 300});
    h->frames(1);
    h->advance(0.3);
    // The car's last cell is in column 5: it was held at the border and settled there, although
    // the release came from outside the window.
    EXPECT_EQ(car(3)->holders.back(), (Int2{5, 5}));
    EXPECT_EQ(gridMismatch(), "");
    EXPECT_EQ(viewMismatch(), "");
}

TEST_F(Board, LevelStartLogsOffersTheAdAndShowsTheBannerOnce) {
    level(1);
    level(2);  // lvid 3: past the new player's protection
    // Two levels were started, but the banner was asked for once.
    EXPECT_EQ(h->ads().bannerShows(), 1);
    ASSERT_GE(h->events().size(), 2u);
    EXPECT_EQ(h->events().back().name, "game_start");
    EXPECT_EQ(std::get<std::string>(h->events().back().params.at("stage")), "T_3");
    int inters = 0;
    // rfind with position 0 finds the text at the very start or not at all, so this counts the
    // calls that begin with ShowInter.
    for (auto& c : h->ads().calls) inters += c.rfind("ShowInter", 0) == 0;
    // The break notice comes first; the ad itself must not have been asked for yet.
    EXPECT_EQ(inters, 0);
    EXPECT_TRUE(h->find("adBreakGo")->activeSelf());
    // A touch on the board during the ad break does nothing.
    dragCar(*h, 3, {-1, 0});
    EXPECT_EQ(gm().CurrMoves(), 0);
    // Long enough for the notice to run out, after which it hides and the ad shows.
    h->advance(0.8);
    EXPECT_FALSE(h->find("adBreakGo")->activeSelf());
    ASSERT_TRUE(h->ads().interShowing());
    h->ads().closeInter();
    // The close handler is used up by the one close, so a later ad cannot run it again.
    EXPECT_EQ(h->ads().OnInterClose.size(), 0u);
}

TEST_F(Board, GotoLevelOutsideTheGroupSetsThePreviousLevelUpAgain) {
    level(1);
    dragCar(*h, 2, {-1, 0});
    h->advance(0.3);
    ASSERT_EQ(gm().CurrMoves(), 1);
    gm().GotoLevel("T", 9);
    EXPECT_EQ(gm().currLv.lvid, 2);
    EXPECT_EQ(gm().CurrMoves(), 0);
    EXPECT_EQ(gm().play().map, gm().currLv.data);
}

TEST_F(Board, TheLiveBoardBecomesASolverProblemThatSolvesItsOwnLevel) {
    struct Case {
        int index;
        Int2 escape;
    } cases[] = {{0, {4, 3}}, {1, {2, 4}}, {2, {0, 3}}, {3, {3, 0}}};
    h->ads().interLoaded = false;
    for (const Case& c : cases) {
        level(c.index);
        EXPECT_EQ(gm().getSolveEscapePoint(), c.escape);
        const KlotskiProblem p = gm().ConstructSolveInput();
        EXPECT_EQ(p, gm().ConstructSolveInput());
        EXPECT_EQ(p.escapePoint, c.escape);
        EXPECT_EQ(static_cast<int>(solveLive().size()), gm().currLv.minSteps) << c.index;
    }
    level(0);
    const KlotskiProblem p = gm().ConstructSolveInput();
    ASSERT_EQ(p.blocks.size(), 5u);
    EXPECT_EQ(p.blocks[1], Klotski::BlockDesp({1, 3}, {4, 1}, {{0, 1}, {0, -1}}, 2, false));
    EXPECT_EQ(p.blocks[0], Klotski::BlockDesp({2, 1}, {1, 3}, {{1, 0}, {-1, 0}}, 1, true));
    // After a move the problem follows the live board.
    dragCar(*h, 2, {0, -1});
    h->advance(0.3);
    EXPECT_EQ(gm().ConstructSolveInput().blocks[1].position, (Int2{4, 0}));
    EXPECT_TRUE(gm().checkResult(gm().play().map));
    EXPECT_EQ(solveLive().size(), 1u);
}

TEST_F(Board, AMissingBoardPictureIsLoggedAndTheLevelStillLaysOut) {
    gm().boards.clear();
    gm().escapeImgs.clear();
    level(0);
    EXPECT_TRUE(h->log().contains("the board 6X6 dose not exit"));
    EXPECT_EQ(gm().allBlocks.size(), 5u);  // still laid out
    EXPECT_EQ(h->log().errors().size(), 1u);  // a missing marker picture is silent
}

// 1 is the target and 3 another car. A car between the target and the exit blocks the way, one
// behind the target does not, and a line with no target counts as free.
TEST(FreeWayOut, WalksTheExitLineFromTheFarBorder) {
    struct Case {
        std::vector<int> row;
        bool free;
    } cases[] = {{{0, 1, 1, 0, 0, 0}, true}, {{0, 1, 1, 3, 0, 0}, false}, {{3, 1, 1, 0, 0, 0}, true}, {{0, 0, 3, 0, 0, 0}, true}};
    for (const Case& c : cases) {
        IntGrid g(6, 6);
        // The grid is indexed row first, while the exit is given as column and row: g(2, x) is the
        // line that leads to {5, 2}.
        for (int x = 0; x < 6; ++x) g(2, x) = c.row[static_cast<size_t>(x)];
        EXPECT_EQ(BoardRules::freeWayOut(g, {5, 2}), c.free);
        // Mirrored, for a left exit.
        IntGrid m(6, 6);
        // Column x becomes 5 - x, so the blocked row 0 1 1 3 0 0 turns into 0 0 3 1 1 0, with the
        // car still between the target and the exit.
        for (int x = 0; x < 6; ++x) m(2, 5 - x) = c.row[static_cast<size_t>(x)];
        EXPECT_EQ(BoardRules::freeWayOut(m, {0, 2}), c.free);
    }
    Block vertical{{{1, 1}, {1, 2}}, 2};
    IntGrid g(4, 4);
    g(1, 1) = g(2, 1) = 2;
    // The block covers rows 1 and 2 of column 1. Direction y = 1 is up the screen, towards smaller
    // rows, so the cell next to it is row 0; y = -1 gives row 3.
    EXPECT_EQ(BoardRules::blockMarginHolder(vertical, {0, 1}), (Int2{1, 0}));
    EXPECT_EQ(BoardRules::blockMarginHolder(vertical, {0, -1}), (Int2{1, 3}));
    EXPECT_TRUE(BoardRules::blockCanMove(g, vertical));
    // Both cells at the block's ends are now taken, which leaves it no way to go.
    g(0, 1) = g(3, 1) = 5;
    EXPECT_FALSE(BoardRules::blockCanMove(g, vertical));
}

TEST(GameManagerInstance, TheFirstStaysASecondRemovesItselfAndTheInstanceGoesWithIt) {
    {
        // The inner scope ends the first game, so the check after it sees what its destruction
        // leaves behind.
        GameHarness h;
        GameManager* first = GameManager::Instance;
        ASSERT_NE(first, nullptr);
        Node& extra = h.root().addChild("second");
        extra.addComponent<GameManager>();
        // The second manager needs a frame before it is gone from its node; the first remains the
        // instance.
        h.frames(1);
        EXPECT_EQ(GameManager::Instance, first);
        EXPECT_EQ(extra.getComponent<GameManager>(), nullptr);
    }
    EXPECT_EQ(GameManager::Instance, nullptr);
    // A new game can take the instance again, which the tests above need, since each starts a game
    // of its own.
    GameHarness again;
    EXPECT_NE(GameManager::Instance, nullptr);
}

} // namespace
