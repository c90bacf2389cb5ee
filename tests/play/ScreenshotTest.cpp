// Pictures of a level as a player sees it: the start position, a car in the
// middle of a drag, the target car driving out, and the finish page. They
// are written to $GLIMBROOK_SHOTS when set (to look at), else to a
// temporary folder.

#include "game/progress/ApplicationModel.h"
#include "platform/sdl/ImageCompare.h"
#include "tests/play/PlaySession.h"
#include "tests/support/TempDir.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/FinishPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/RatingPage.h"
#include "tests/play/TestLevels.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace play;

TEST(Screenshots, StartMidDragAndFinish) {
    TempDir tmp;
    const char* env = std::getenv("GLIMBROOK_SHOTS");
    const std::string dir = env ? env : tmp.path().string();
    auto at = [&](const char* name) { return dir + "/" + name; };

    GameHarness::Options o;
    o.buildScene = false;
    o.drawing = false;  // drawn only for the pictures
    GameHarness h(o);
    h.ads().interLoaded = false;
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Welcome", ApplicationModel::GetLevelsCount("Welcome"));
    SceneBuilder::Build(h.root());
    ASSERT_TRUE(h.screenshot(at("home.png")));
    ASSERT_TRUE(h.tapNode("HomePage/play btn"));
    h.advance(0.5);
    ASSERT_TRUE(h.screenshot(at("start.png")));

    // Car 12 (the vertical truck right of the target car) half-way down its free run, the finger still on it.
    auto steps = solveLive();
    ASSERT_GE(steps.size(), 2u);
    const Klotski::SolveStep first = steps.front();
    using K = platform::InputEvent::Kind;
    const Float2 from = car(first.blockId)->node().localPosition();
    const Float2 by = Float2{static_cast<float>(first.distance.x), static_cast<float>(first.distance.y)} * (0.6f * gm().layout.cellSize);
    pointer(h, K::PointerMove, screenOf(h, from));
    pointer(h, K::PointerDown, screenOf(h, from));
    h.frames(1);
    for (int i = 1; i <= 12; ++i) {
        pointer(h, K::PointerMove, screenOf(h, from + by * (static_cast<float>(i) / 12)));
        h.frames(1);
    }
    ASSERT_TRUE(h.screenshot(at("drag.png")));
    const auto moved = platform::comparePng(at("start.png"), at("drag.png"), 8);
    ASSERT_TRUE(moved.loaded) << moved.error;
    EXPECT_GT(moved.pixelsOver, 500) << "the dragged car should have moved on screen";
    pointer(h, K::PointerUp, screenOf(h, from + by));
    h.frames(1);
    h.advance(0.3);
    EXPECT_EQ(gm().CurrMoves(), 1);

    for (size_t i = 1; i + 1 < steps.size(); ++i) {
        dragCar(h, steps[i].blockId, steps[i].distance);
        h.advance(0.25);
    }
    ASSERT_TRUE(gm().play().redCarCanEscape);
    ASSERT_TRUE(h.screenshot(at("free.png")));
    tapCar(h, 1);
    h.advance(0.35);
    ASSERT_TRUE(h.screenshot(at("drive_out.png")));
    h.advance(2.65);
    ASSERT_TRUE(h.find("FinishPage")->activeSelf());
    ASSERT_TRUE(h.screenshot(at("finish.png")));
}

// Boards of other sizes with exits on every side, each with its target car
// driven free; the board and its exit marker stay inside the picture.
TEST(Screenshots, EveryExitSideAndSize) {
    TempDir tmp;
    const char* env = std::getenv("GLIMBROOK_SHOTS");
    const std::string dir = env ? env : tmp.path().string();
    GameHarness::Options o;
    o.buildScene = false;
    o.drawing = false;  // drawn only for the pictures
    GameHarness h(o);
    h.ads().interLoaded = false;
    useCatalogue(kLevels);
    SceneBuilder::Build(h.root());
    HomePage::Instance->Hide();
    for (int i = 0; i < 5; ++i) {
        gm().GotoLevel("T", i);
        h.advance(0.2);
        auto steps = solveLive();
        for (size_t k = 0; k + 1 < steps.size(); ++k) {
            dragCar(h, steps[k].blockId, steps[k].distance);
            h.advance(0.25);
        }
        // A target car free from the start lights up only after the first move.
        EXPECT_EQ(gm().play().redCarCanEscape, steps.size() > 1) << i;
        ASSERT_TRUE(h.screenshot(dir + "/side-" + std::to_string(i) + ".png"));
        // The marker's outer edge is on screen.
        engine::Node* marker = h.find("Board/moveZone/escapeImg");
        const Float2 px = h.worldToScreen(marker->worldPosition());
        EXPECT_GE(px.x, 0);
        EXPECT_LE(px.x, 540);
    }
}

// The rating prompt over the finish page covers the card whole, with its
// title, on every screen shape: no part of the card shows cut off around it.
TEST(Screenshots, TheRatingPromptCoversTheFinishCardWhole) {
    TempDir tmp;
    const char* env = std::getenv("GLIMBROOK_SHOTS");
    const std::string dir = env ? env : tmp.path().string();
    const Int2 shapes[] = {{540, 960}, {1170, 2532}, {1080, 2340}, {1290, 2796}, {1640, 2360}, {2532, 1170}};
    for (const Int2 shape : shapes) {
        const std::string name = std::to_string(shape.x) + "x" + std::to_string(shape.y);
        SCOPED_TRACE(name);
        GameHarness::Options o;
        o.buildScene = false;
        o.drawing = false;  // drawn only for the picture
        o.screen = shape;
        GameHarness h(o);
        h.ads().interLoaded = false;
        useCatalogue(kLevels);
        SceneBuilder::Build(h.root());
        openLevel(h, 0);
        // A card with its note (a solve under the minimum after the bomb).
        FinishPage::Instance->Show(3, 1, 2, FinishPage::kBombNote);
        if (shape.x == 1170) {
            h.advance(3);
            ASSERT_TRUE(h.screenshot(dir + "/finish-note-" + name + ".png"));
        }
        h.find("RateUs")->getComponent<RatingPage>()->Open([](StoreReview::Answer) {});
        h.advance(0.5);
        ASSERT_TRUE(h.find("RateUs")->activeInHierarchy());
        const engine::Rect prompt = h.find("RateUs/bg")->getComponent<engine::RectTransform>()->screenRect();
        ASSERT_TRUE(h.find("FinishPage/note")->activeSelf());
        for (const char* part : {"FinishPage/panel", "FinishPage/title", "FinishPage/stars", "FinishPage/note"}) {
            const engine::Rect r = h.find(part)->getComponent<engine::RectTransform>()->screenRect();
            EXPECT_LE(prompt.x, r.x) << part;
            EXPECT_LE(prompt.y, r.y) << part;
            EXPECT_GE(prompt.x + prompt.w, r.x + r.w) << part;
            EXPECT_GE(prompt.y + prompt.h, r.y + r.h) << part;
        }
        if (shape.x == 1170) {
            ASSERT_TRUE(h.screenshot(dir + "/rating-" + name + ".png"));
        }
    }
}
