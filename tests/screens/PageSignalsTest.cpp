// The pages on their own, with no play controller in the scene: each shows
// what it is given and raises its signals, which the scene wiring (in the
// game, game/play/PageWiring) connects to the controller.

#include "engine/Audio.h"
#include "game/board/GameConstant.h"
#include "game/play/GameManager.h"
#include "game/screens/BoxResultPage.h"
#include "game/screens/CoinsController.h"
#include "game/screens/FinishPage.h"
#include "game/screens/FinishScene.h"
#include "game/screens/HomePage.h"
#include "game/screens/PlayPage.h"
#include "game/screens/ReplayPage.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

GameHarness::Options noScene() {
    GameHarness::Options o;
    o.buildScene = false;
    return o;
}

struct FinishButton {
    const char* name;
    const char* button;
    engine::Signal<> FinishPage::*signal;
};

class FinishPageButton : public ::testing::TestWithParam<FinishButton> {};

TEST_P(FinishPageButton, HidesThePageAndRaisesItsSignalOnce) {
    const FinishButton b = GetParam();
    GameHarness h(noScene());
    FinishScene::Build(h.root());
    ASSERT_EQ(GameManager::Instance, nullptr);
    FinishPage& page = *FinishPage::Instance;
    int raised = 0, other = 0;
    for (engine::Signal<> FinishPage::*s : {&FinishPage::onRetry, &FinishPage::onNext, &FinishPage::onShowBest}) {
        if (s != b.signal) {
            (page.*s).connect([&] { ++other; });
            continue;
        }
        (page.*s).connect([&] {
            ++raised;
            EXPECT_FALSE(page.node().activeSelf()) << "hidden before the signal";
        });
    }
    page.Show(1, 9, 7);
    h.advance(2.5);
    ASSERT_TRUE(h.tapNode(std::string("FinishPage/") + b.button));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(engine::Audio::played().back(), "Click");
}

INSTANTIATE_TEST_SUITE_P(Buttons, FinishPageButton,
                         ::testing::Values(FinishButton{"Retry", "retry btn", &FinishPage::onRetry}, FinishButton{"Next", "next btn", &FinishPage::onNext},
                                           FinishButton{"ShowBest", "show best btn", &FinishPage::onShowBest}),
                         [](const auto& info) { return std::string(info.param.name); });

// The replay's page on its own: a tap anywhere on it, or its skip button,
// raises onSkip once; hidden, it raises nothing.
TEST(ReplayPage, ATapAnywhereOrTheSkipButtonRaisesSkip) {
    for (const char* where : {"ReplayPage", "ReplayPage/skip btn", "ReplayPage/top"}) {
        GameHarness h(noScene());
        FinishScene::Build(h.root());
        ReplayPage& page = *ReplayPage::Instance;
        int raised = 0;
        page.onSkip.connect([&] { ++raised; });
        h.tapNode(where);
        EXPECT_EQ(raised, 0) << "hidden, " << where;
        page.Show(2, 9);
        h.frames(1);
        EXPECT_EQ(PageBase::labelText(h.find("ReplayPage/counter")), "Best solution: move 2 of 9");
        ASSERT_TRUE(h.tapNode(where)) << where;
        EXPECT_EQ(raised, 1) << where;
    }
}

// The reward box's no-thanks grant, with and without someone to pay it out.
TEST(BoxResultPage, AGrantWaitsForItsCoinsToLandUnlessNobodyPaysItOut) {
    for (bool handled : {false, true}) {
        SCOPED_TRACE(handled ? "paid out" : "no handler");
        GameHarness h(noScene());
        FinishScene::Build(h.root());
        auto& box = *h.find("BoxResultPage")->getComponent<BoxResultPage>();
        std::vector<std::string> grants;
        std::function<void()> landed;
        if (handled)
            box.onGrant.connect([&](int amount, const std::string& origin, std::function<void()> done) {
                grants.push_back(std::to_string(amount) + " " + origin);
                landed = std::move(done);
            });
        int next = 0;
        box.onNext.connect([&] { ++next; });
        box.Show();
        h.advance(BoxResultPage::kNoThanksDelay + 1);  // the button has grown in
        ASSERT_TRUE(h.tapNode("BoxResultPage/content/noThanks btn"));
        h.frames(1);
        if (handled) {
            EXPECT_EQ(grants, std::vector<std::string>{"30 " + std::string(GameConstant::boxeOpenSingle)});
            EXPECT_EQ(next, 0) << "the page waits for the coins";
            EXPECT_TRUE(box.node().activeSelf());
            ASSERT_TRUE(landed);
            landed();
        }
        EXPECT_EQ(next, 1);
        EXPECT_FALSE(box.node().activeSelf());
    }
}

TEST(HomePage, PlayRaisesThePlaceToContinueWith) {
    GameHarness h(noScene());
    auto& home = h.root().addChild("HomePage").addComponent<HomePage>();
    std::vector<std::string> started;
    home.onPlay.connect([&](const std::string& group, int level) { started.push_back(group + " " + std::to_string(level)); });
    home.OnPlayClick();
    EXPECT_EQ(started, std::vector<std::string>{"Welcome 0"});
    EXPECT_FALSE(home.node().activeSelf());
}

TEST(PlayPage, LeavesTheLevelOnlyWhenAskedAndAllowed) {
    GameHarness h(noScene());
    auto& play = h.root().addChild("PlayPage").addComponent<PlayPage>();
    int left = 0;
    play.onLeave.connect([&] {
        ++left;
        EXPECT_FALSE(play.node().activeSelf());
    });
    play.OnHomeClick();
    EXPECT_EQ(left, 0) << "no one to say it may";
    bool may = false;
    play.canLeave = [&] { return may; };
    play.OnReturnclick();
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(play.node().activeSelf());
    may = true;
    play.OnHomeClick();
    EXPECT_EQ(left, 1);
}

TEST(CoinsController, TheOfferOpensOnlyWhenAllowed) {
    GameHarness h(noScene());
    engine::Node& canvas = h.root().addChild("Canvas");
    engine::Node& offer = canvas.addChild("moreCoinstips");
    offer.setActive(false);
    auto& coins = h.root().addChild("coins").addComponent<CoinsController>();
    coins.moreCoinstips = &offer;
    auto opened = [&] { return canvas.tryFind("moreCoinstips open") != nullptr; };
    coins.canOpenOffer = [] { return false; };
    coins.OnPlusClick();
    EXPECT_FALSE(opened());
    coins.canOpenOffer = [] { return true; };
    coins.OnPlusClick();
    EXPECT_TRUE(opened());
}

} // namespace
