// A restless player over the whole game on the shipped catalogue: taps on
// any button that is on screen (lists, pages, popups, the board's buttons,
// the reward box, the rating prompt), drags of cars, videos watched or
// closed early, and pauses, in random order. Some page is always showing,
// the grid matches the cars whenever a level is up, the balance never goes
// below 0 and the star bar stays within its ten stars.

#include "engine/ui/Ui.h"
#include "game/screens/FinishPage.h"
#include "tests/play/PlaySession.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace play;

namespace {

// The paths (from the root) of the buttons a player could press now.
std::vector<std::string> pressable(engine::Node& root) {
    std::vector<std::string> out;
    const size_t rootPart = root.path().size() + 1;
    std::function<void(engine::Node&)> walk = [&](engine::Node& n) {
        if (!n.activeInHierarchy()) return;
        if (auto* b = n.getComponent<engine::Button>(); b && b->interactable()) out.push_back(n.path().substr(rootPart));
        for (const auto& c : n.children()) walk(*c);
    };
    walk(root);
    return out;
}

bool showing(GameHarness& h, const char* page) {
    engine::Node* n = h.find(page);
    return n && n->activeInHierarchy();
}

class RestlessPlayer : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RestlessPlayer, EveryPageAndButtonInAnyOrderKeepsTheGameWhole) {
    // Past the first level: its tutorial holds the board and the leave
    // buttons until its pointed moves are made.
    GameHarness::Options o;
    o.screen = {360, 640};
    o.buildScene = false;
    GameHarness h(o);
    h.ads().interLoaded = false;
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Welcome", 1);
    SceneBuilder::Build(h.root());
    h.frames(2);
    std::mt19937 rng(GetParam());
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::set<std::string> pagesSeen;
    for (int i = 0; i < 150; ++i) {
        const int kind = pick(12);
        const bool playing = showing(h, "PlayPage") && GameManager::Instance && !gm().allBlocks.empty();
        if (kind < 7) {
            const std::vector<std::string> buttons = pressable(h.root());
            ASSERT_FALSE(buttons.empty()) << "nothing to press after action " << i;
            const std::string& b = buttons[static_cast<size_t>(pick(static_cast<int>(buttons.size())))];
            ASSERT_TRUE(h.tapNode(b)) << b;
            h.frames(1);
        } else if (kind < 10 && playing) {
            CarBlockDesp* c = gm().allBlocks[static_cast<size_t>(pick(static_cast<int>(gm().allBlocks.size())))];
            const Int2 d = c->direction.y != 0 ? Int2{0, pick(5) - 2} : Int2{pick(5) - 2, 0};
            if (c->isRedCar() && gm().play().redCarCanEscape) tapCar(h, c->blockValue);
            else dragCar(h, c->blockValue, d, 2 + pick(10));
        } else if (h.ads().rewardShowing()) {
            h.ads().finishReward(pick(2) == 0);
            h.frames(1);
        } else {
            h.advance(0.05 * pick(16));
        }
        // The page on top: pages under it stay active (the play page under the home page).
        const char* pages[] = {"HomePage", "ModelsPage", "LevelsPage", "DailyPage", "PlayPage"};
        std::string page;
        int top = INT32_MIN;
        for (const char* p : pages)
            if (showing(h, p))
                if (auto* canvas = h.find(p)->getComponent<engine::Canvas>(); canvas && canvas->sortingOrder > top) {
                    top = canvas->sortingOrder;
                    page = p;
                }
        ASSERT_FALSE(page.empty()) << "no page on screen after action " << i;
        pagesSeen.insert(page);
        if (page == "PlayPage" && GameManager::Instance && !gm().allBlocks.empty()) {
            ASSERT_EQ(gridMismatch(), "") << "after action " << i;
        }
        ASSERT_GE(ApplicationModel::DiamondCnt(), 0);
        const int stars = engine::PrefsStore::getInt(FinishPage::kProgressKey);
        ASSERT_TRUE(stars >= 0 && stars <= 10) << stars;
    }
    // The walk went round the game, not into one corner of it.
    EXPECT_GE(pagesSeen.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RestlessPlayer, ::testing::Values(12u, 13u, 15u), [](const auto& info) { return "Seed" + std::to_string(info.param); });

} // namespace
