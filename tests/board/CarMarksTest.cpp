// The cars' roof marks, for players who cannot tell the cars' colours
// apart: with the setting on every car of a level carries one, a number
// distinct among the level's cars and a star on the target car; off, none
// shows; a change of the setting shows on the board at once.

#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "game/screens/HomePage.h"
#include "game/screens/SettingPage.h"
#include "tests/play/PlaySession.h"
#include "tests/play/TestLevels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace play;
using engine::Node;

namespace {

constexpr int kTestLevelCount = 5;

bool markShown(const CarBlockDesp* c) { return c->mark && c->mark->activeInHierarchy(); }

std::string markPicture(const CarBlockDesp* c) { return c->mark->getComponent<engine::SpriteRenderer>()->sprite()->name(); }

// The number on the mark, or "" when its label does not show.
std::string markNumber(const CarBlockDesp* c) {
    Node* label = c->mark->childNamed("label");
    if (!label || !label->activeInHierarchy()) return "";
    return label->getComponent<engine::TextRenderer>()->text;
}

int shownMarks() {
    int n = 0;
    for (const CarBlockDesp* c : gm().allBlocks) n += markShown(c) ? 1 : 0;
    return n;
}

TEST(CarMarks, WithTheSettingOnEveryCarOfEveryLevelHasItsOwnMarkAndTheTargetAStar) {
    for (int index = 0; index < kTestLevelCount; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        auto h = gameOn(kLevels);
        ApplicationModel::setCarMarks(true);
        openLevel(*h, index);
        ASSERT_GE(gm().allBlocks.size(), 2u);
        std::set<std::string> numbers;
        int stars = 0;
        for (const CarBlockDesp* c : gm().allBlocks) {
            SCOPED_TRACE("car " + std::to_string(c->blockValue));
            EXPECT_TRUE(markShown(c));
            if (c->isRedCar()) {
                ++stars;
                EXPECT_EQ(markPicture(c), "mark_star");
                EXPECT_EQ(markNumber(c), "") << "the target car's mark is a shape, not a number";
            } else {
                EXPECT_EQ(markPicture(c), "mark_disc");
                EXPECT_EQ(markNumber(c), std::to_string(c->blockValue));
                EXPECT_TRUE(numbers.insert(markNumber(c)).second) << "number used twice";
            }
            // Drawn over the car's body.
            EXPECT_GT(c->mark->getComponent<engine::SpriteRenderer>()->sortingOrder, c->sprite()->sortingOrder);
        }
        EXPECT_EQ(stars, 1);
    }
}

TEST(CarMarks, OffByDefaultNoCarShowsOne) {
    for (int index = 0; index < kTestLevelCount; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        auto h = gameOn(kLevels);
        openLevel(*h, index);
        ASSERT_FALSE(gm().allBlocks.empty());
        EXPECT_EQ(shownMarks(), 0);
    }
}

TEST(CarMarks, TheSwitchInTheSettingsShowsAndHidesThemOnTheBoardAtOnce) {
    auto h = gameOn(kLevels);
    openLevel(*h, 0);
    const int cars = static_cast<int>(gm().allBlocks.size());
    ASSERT_EQ(shownMarks(), 0);
    HomePage::Instance->settingPage->Show();
    ASSERT_TRUE(h->tapNode("SettingPage/bg/marks"));
    EXPECT_EQ(shownMarks(), cars) << "no new level and no frame needed";
    EXPECT_EQ(markPicture(car(1)), "mark_star");
    EXPECT_EQ(markNumber(car(2)), "2");
    ASSERT_TRUE(h->tapNode("SettingPage/bg/marks"));
    EXPECT_EQ(shownMarks(), 0);
}

TEST(CarMarks, AMarkMovesWithItsCarAndRisesWithItOverTheHintMask) {
    auto h = gameOn(kLevels);
    ApplicationModel::setCarMarks(true);
    openLevel(*h, 0);
    // Car 3 (two cells on the bottom row) slides two cells right.
    const Float2 before = car(3)->node().worldPosition();
    dragCar(*h, 3, {2, 0});
    h->frames(30);
    ASSERT_EQ(gridMismatch(), "");
    CarBlockDesp* c = car(3);
    const Float2 markAt = c->mark->worldPosition();
    const Float2 carAt = c->node().worldPosition();
    EXPECT_GT(carAt.x, before.x + 1) << "the car has moved";
    EXPECT_NEAR(markAt.x, carAt.x, 1e-4);
    EXPECT_NEAR(markAt.y, carAt.y, 1e-4);
    c->ShowHintArrow({1, 0}, nullptr, true);
    EXPECT_GT(c->mark->getComponent<engine::SpriteRenderer>()->sortingOrder, c->sprite()->sortingOrder);
    c->HideHintArrow(true);
    EXPECT_GT(c->mark->getComponent<engine::SpriteRenderer>()->sortingOrder, c->sprite()->sortingOrder);
}

} // namespace
