// Hints: the paid walk-through (coins or a video), its arrow and square,
// the re-solve after a wrong move, the last move left to the player, the
// idle tip, and the self-running tutorial of the first level.

#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include "game/screens/PageBase.h"
#include "tests/help/HelpSession.h"

using namespace help;

namespace {

// The solution is read before the button is pressed and then serves as the yardstick: the queue
// length, the first car pointed at and the number of followed steps are all compared with it. The
// game starts with exactly the price, so one coin too many or too few taken would show.
TEST(PaidHint, FiftyCoinsPayAWalkThroughThatLeavesTheLastMoveToThePlayer) {
    auto hp = startGame(true, 50);
    GameHarness& h = *hp;
    const auto solution = solveLive();
    // With a single move there would be no guided step, since the last move is left out, and the
    // steps below would have nothing to follow.
    ASSERT_GE(solution.size(), 2u);
    // The payment is stored and announced before the walk-through starts.
    int paidAt = -1;
    // paidAt starts at -1 so that a message that never came can't be mistaken for one that
    // reported 0 coins. The check right after the tap means the message must arrive during the tap
    // itself.
    engine::ScopedConnection sub = MessageCenter::OnDiamondCntChange.connect([&](int to) {
        paidAt = to;
        EXPECT_EQ(ApplicationModel::DiamondCnt(), to);
        EXPECT_FALSE(gm().isTutorSolving());
    });
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    EXPECT_EQ(paidAt, 0);
    EXPECT_EQ(ApplicationModel::DiamondCnt(), 0);
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/coins/coinNumber")), "0");
    EXPECT_TRUE(gm().isTutorSolving());
    EXPECT_EQ(gm().hints.hintUsetime, 1);
    auto consume = eventsNamed(h, GameConstant::ConsumeCoin);
    ASSERT_EQ(consume.size(), 1u);
    EXPECT_EQ(strParam(consume[0], "product_type"), "hint");
    EXPECT_EQ(intParam(consume[0], "coin_num"), 50);
    EXPECT_EQ(strParam(consume[0], "origin"), "Exercise_0");
    auto tips = eventsNamed(h, GameConstant::HintClick);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(intParam(tips[0], "time"), 1);
    // Both pointers lead into the same event list, so subtracting the address of its first element
    // gives each event's index in the order of logging.
    EXPECT_LT(consume[0] - &h.events()[0], tips[0] - &h.events()[0]) << "consume_coin comes first";
    // One step per move but the last, then the end-of-hint action.
    EXPECT_EQ(gm().hints.hintSequeue.size(), solution.size() - 1);
    // Only the pointed car can be touched.
    const CarBlockDesp* pointed = gm().hints.currTutorCar;
    ASSERT_NE(pointed, nullptr);
    EXPECT_EQ(pointed->blockValue, solution[0].blockId);
    for (CarBlockDesp* other : gm().allBlocks) {
        if (other == pointed) continue;
        // A copy of the cells, not a reference, or the comparison after the drags would compare
        // the car with itself. Both axes are tried because the car's own direction is not looked
        // up, and one car stands for the rest.
        const auto before = other->holders;
        dragCar(h, other->blockValue, {1, 0});
        dragCar(h, other->blockValue, {0, 1});
        EXPECT_EQ(other->holders, before);
        break;
    }
    EXPECT_FALSE(gm().hintMask->getComponent<engine::SpriteRenderer>()->enabled()) << "the mask is not drawn outside the tutorial";
    for (size_t i = 0; i + 1 < solution.size(); ++i) {
        SCOPED_TRACE(i);
        followStep(h);
    }
    EXPECT_FALSE(gm().isTutorSolving());
    EXPECT_EQ(gm().hints.currTutorCar, nullptr);
    EXPECT_FALSE(gm().hintMask->activeSelf());
    EXPECT_TRUE(gm().play().redCarCanEscape);
    EXPECT_FALSE(gm().success()) << "the target car's final move is the player's";
    // With the way out free the hint button does nothing, not even open the dialog.
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    // The coins are at 0 by now, so a press that got past the free-way check would open this
    // dialog. That it stays closed shows the press was dropped before the price was looked at.
    EXPECT_FALSE(h.find("PlayPage/tip")->activeSelf());
    EXPECT_EQ(eventsNamed(h, GameConstant::HintClick).size(), 1u);
    tapCar(h, 1);
    EXPECT_TRUE(gm().success());
}

TEST(PaidHint, FortyNineCoinsOpenTheTipsDialogAndTakeNothing) {
    // Each pass sets up its own game, one coin short of the price, so the event counts below start
    // from nothing both for the video watched to its end and for the one that was not.
    for (const bool earned : {true, false}) {
        SCOPED_TRACE(earned);
        auto hp = startGame(true, 49);
        GameHarness& h = *hp;
        ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
        EXPECT_EQ(ApplicationModel::DiamondCnt(), 49);
        EXPECT_TRUE(h.find("PlayPage/tip")->activeSelf());
        EXPECT_FALSE(h.find("PlayPage/tip/bg/consume coin btn")->activeSelf());
        EXPECT_FALSE(gm().isTutorSolving());
        EXPECT_TRUE(eventsNamed(h, GameConstant::ConsumeCoin).empty());
        auto tips = eventsNamed(h, GameConstant::HintClick);
        ASSERT_EQ(tips.size(), 1u);
        // The event carries the count of hints used so far: 0 here, as the press only opened the
        // dialog, against 1 when the coins paid at once.
        EXPECT_EQ(intParam(tips[0], "time"), 0);
        ASSERT_TRUE(h.tapNode("PlayPage/tip/bg/vedio btn"));
        ASSERT_TRUE(h.ads().rewardShowing());
        auto clicks = eventsNamed(h, GameConstant::VedioButtonClick);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(strParam(clicks[0], "name"), "hint");
        h.ads().finishReward(earned);
        EXPECT_FALSE(h.find("PlayPage/tip")->activeSelf());
        EXPECT_EQ(gm().isTutorSolving(), earned);
        EXPECT_EQ(gm().hints.hintUsetime, earned ? 1 : 0);
        EXPECT_EQ(ApplicationModel::DiamondCnt(), 49);
        if (earned) {
            h.advance(0.35);
            EXPECT_TRUE(gm().hints.currTutorCar->arrowSprite->activeSelf());
        }
    }
}

// The dialog is opened twice and its video button is pressed twice, but only one video is
// finished. A callback left over from the closed dialog or from the refused press would start a
// second walk-through and push the count past 1.
TEST(PaidHint, TheDialogClosesAndTheLatestCallbackAloneRuns) {
    auto hp = startGame(true, 0);
    GameHarness& h = *hp;
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    ASSERT_TRUE(h.tapNode("PlayPage/tip/bg/close btn"));
    EXPECT_FALSE(h.find("PlayPage/tip")->activeSelf());
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    h.ads().rewardLoaded = false;
    ASSERT_TRUE(h.tapNode("PlayPage/tip/bg/vedio btn"));
    EXPECT_TRUE(h.find("PlayPage/tip")->activeSelf()) << "no video: the dialog stays";
    h.ads().rewardLoaded = true;
    ASSERT_TRUE(h.tapNode("PlayPage/tip/bg/vedio btn"));
    h.ads().finishReward(true);
    EXPECT_EQ(gm().hints.hintUsetime, 1);
}

TEST(Walkthrough, AWrongMoveSolvesAgainFromTheNewBoard) {
    // Coins for two hints: the first takes 50, and the 50 left over would be missed if the
    // re-solve were charged as well.
    auto hp = startGame(true, 100);
    GameHarness& h = *hp;
    // A level where a hint's car can go somewhere else than its square.
    const int k = firstLevelWithLongSlide("Exercise");
    ASSERT_GE(k, 0);
    gm().GotoLevel("Exercise", k);
    h.advance(1.0);
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    // Follow the hint until a step's car can go somewhere else than its square.
    CarBlockDesp* c = nullptr;
    Int2 wrong{};
    int followed = 0;
    // The bound of ten keeps the test from running on if no step offers a wrong square; the
    // assertion after the loop then reports it.
    for (; followed < 10 && gm().isTutorSolving(); ++followed) {
        h.advance(0.35);
        c = gm().hints.currTutorCar;
        ASSERT_NE(c, nullptr);
        const Int2 right = moveToTarget(*c);
        const auto range = gm().getMovableSpace(*c);
        const float cw = gm().layout.cellSize;
        const Float2 at = c->GetPos();
        // The ends of the range are turned into whole cells relative to the car. A vertical car
        // has its lower end in range[1], a horizontal one its left end in range[0], hence the
        // swapped indices. With cells of 100, a car at x 250 and a range from 150 to 450, lo is -1
        // and hi is 2; rounding absorbs float error.
        const int lo = static_cast<int>(std::lround(c->direction.y != 0 ? (range[1].y - at.y) / cw : (range[0].x - at.x) / cw));
        const int hi = static_cast<int>(std::lround(c->direction.y != 0 ? (range[0].y - at.y) / cw : (range[1].x - at.x) / cw));
        // Here k is a distance in cells, not the level index above. Zero is no move and the hinted
        // distance is the right one, so both are left out; the last other distance wins. With lo
        // -1, hi 2 and a hint of 1, wrong ends as 2.
        for (int k = lo; k <= hi; ++k) {
            const Int2 m = c->direction.y != 0 ? Int2{0, k} : Int2{k, 0};
            if (k != 0 && m != right) wrong = m;
        }
        // Leaves before the step is carried out, so c is still the pointed car when the wrong drag
        // is made.
        if (wrong != Int2{}) break;
        dragCar(h, c->blockValue, right);
        h.advance(0.3);
        h.frames(1);
    }
    ASSERT_NE(wrong, Int2{}) << "no step's car has a wrong place to go";
    dragCar(h, c->blockValue, wrong);
    h.frames(1);
    ASSERT_EQ(gridMismatch(), "");
    EXPECT_TRUE(gm().isTutorSolving());
    // The re-solve counts as a second use of the hint although only the first one was paid for.
    EXPECT_EQ(gm().hints.hintUsetime, 2);
    (void)followed;
    EXPECT_FALSE(gm().hintBtn->activeSelf());
    EXPECT_EQ(ApplicationModel::DiamondCnt(), 50) << "the re-solve is free";
    // Solved from the board as the wrong move left it, so the queue and the pointed car must match
    // this new solution and not the one the hint started with.
    const auto fresh = solveLive();
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(gm().hints.hintSequeue.size(), fresh.size() - 1);
    ASSERT_NE(gm().hints.currTutorCar, nullptr);
    EXPECT_EQ(gm().hints.currTutorCar->blockValue, fresh[0].blockId);
    for (size_t i = 0; i + 1 < fresh.size(); ++i) followStep(h);
    EXPECT_FALSE(gm().isTutorSolving());
    EXPECT_TRUE(gm().play().redCarCanEscape);
    EXPECT_TRUE(gm().hintBtn->activeSelf()) << "the button comes back after the walk-through";
}

TEST(Walkthrough, BusyBoardRefusesHintUndoRestartSkipAndHome) {
    auto hp = startGame(true, 100);
    GameHarness& h = *hp;
    // Undo and restart do nothing on a board without moves, so one move is made first; otherwise
    // their refusal would prove nothing about the walk-through.
    dragCar(h, solveLive()[0].blockId, solveLive()[0].distance);
    h.advance(0.3);
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    ASSERT_TRUE(gm().isTutorSolving());
    const int moves = gm().CurrMoves();
    const size_t events = h.events().size();
    // Sounds are counted from here, so the press that bought the hint does not enter the count of
    // clicks.
    engine::Audio::resetForTest();
    for (const char* b : {"PlayPage/hint btn", "PlayPage/undo btn", "PlayPage/restart btn", "PlayPage/skip btn", "PlayPage/home btn"}) {
        SCOPED_TRACE(b);
        ASSERT_TRUE(h.tapNode(b));
        h.frames(1);
    }
    // The 50 coins left would pay for another hint, so a second hint press that was accepted would
    // show here.
    EXPECT_EQ(ApplicationModel::DiamondCnt(), 50);
    EXPECT_EQ(gm().CurrMoves(), moves);
    EXPECT_EQ(h.events().size(), events);
    EXPECT_TRUE(h.find("PlayPage")->activeSelf());
    EXPECT_EQ(played("Click"), 0);
    EXPECT_FALSE(h.ads().rewardShowing());
    EXPECT_EQ(gridMismatch(), "");
}

TEST(IdleTip, ShowsTheFirstMoveAfterThreeIdleSecondsThreeTimesThenTheButtonCallsAttention) {
    auto hp = startGame(true, 0);
    GameHarness& h = *hp;
    auto anim = gm().hintBtn->getComponent<engine::Animator>();
    for (int tip = 1; tip <= 4; ++tip) {
        SCOPED_TRACE(tip);
        // 2.9 s lies just short of the three-second wait, and the 0.15 s below carries it to 3.05
        // s, so a tip that comes early or late fails.
        h.advance(2.9);
        for (CarBlockDesp* c : gm().allBlocks) ASSERT_FALSE(c->arrowSprite->activeSelf()) << "too early";
        EXPECT_FALSE(gm().hintMask->activeSelf());
        h.advance(0.15);
        const auto first = solveLive();
        CarBlockDesp* c = car(first[0].blockId);
        if (tip <= 3) {
            // The free tips count down: 2, 1 and 0 are left after the first, second and third. The
            // fourth wait finds none and turns to the button instead.
            EXPECT_EQ(gm().hints.currLvAutoTip, 3 - tip);
            EXPECT_TRUE(c->arrowSprite->activeSelf());
            EXPECT_TRUE(gm().hintMask->activeSelf());
            EXPECT_FALSE(gm().hintMask->getComponent<engine::SpriteRenderer>()->enabled());
            EXPECT_FALSE(gm().isTutorSolving()) << "a tip is no walk-through";
            EXPECT_EQ(gm().hints.currTutorCar, nullptr);
            EXPECT_FALSE(anim->enabled());
        } else {
            EXPECT_EQ(gm().hints.currLvAutoTip, 0);
            EXPECT_FALSE(c->arrowSprite->activeSelf());
            EXPECT_TRUE(anim->enabled());
            EXPECT_TRUE(anim->isPlaying());
            EXPECT_EQ(anim->currentState(), "hint");
            EXPECT_TRUE(gm().hintBtn->childNamed("pop")->activeSelf());
            EXPECT_TRUE(gm().hintBtn->childNamed("light mask")->activeSelf());
        }
        // The player moves a car (out and back keeps the board solvable): the idle time starts over.
        dragCar(h, c->blockValue, first[0].distance);
        h.advance(0.3);
        EXPECT_FALSE(gm().hintMask->activeSelf());
        EXPECT_FALSE(c->arrowSprite->activeSelf());
        // Putting the car back gives each round the same first move. This drag must restart the
        // wait too: counted from the drag out, 0.3 s and 2.9 s would make 3.2 s and the next round
        // would see its tip too early.
        dragCar(h, c->blockValue, first[0].distance * -1);
        if (tip == 4) {
            EXPECT_FALSE(gm().hintBtn->childNamed("pop")->activeSelf()) << "a touch stops the attention animation";
        }
    }
}

// Time under a full-screen ad or a popup is no idle time: the tip waits for
// three seconds of a board the player can see, counted from when it shows again.
TEST(IdleTip, StandsStillWhileAnAdOrAPopupCoversTheBoardAndCountsFromZeroAfter) {
    // Each case knows how to put something over the board and how to take it away; the loop below
    // runs the same timing checks on all three.
    struct Case {
        const char* what;
        std::function<void(GameHarness&, LocalAds&)> cover, uncover;
    };
    auto closeAd = [](GameHarness& h, LocalAds& l) { h.tapScreen(l.ads.closeButton().center()); };
    const Case cases[] = {
        {"the interstitial of a restart",
         [](GameHarness& h, LocalAds& l) {
             // A restart is refused until a move has been made, so the case needs one before its
             // button can lead to the ad.
             const auto first = solveLive();
             dragCar(h, first[0].blockId, first[0].distance);
             h.advance(0.3);
             ASSERT_TRUE(h.tapNode("PlayPage/restart btn"));
             h.advance(1);  // the ad break, then the house ad
             ASSERT_EQ(l.ads.page(), LocalAdManager::Page::Inter);
         },
         closeAd},
        {"a rewarded video",
         [](GameHarness& h, LocalAds& l) {
             ASSERT_TRUE(h.tapNode("PlayPage/bomb btn"));
             ASSERT_EQ(l.ads.page(), LocalAdManager::Page::Reward);
         },
         closeAd},  // closed early: no bomb
        {"the tips dialog",
         [](GameHarness& h, LocalAds&) {
             // The game starts without coins, so the press opens the dialog rather than a paid
             // walk-through.
             ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
             ASSERT_TRUE(active(h, "PlayPage/tip"));
         },
         [](GameHarness& h, LocalAds&) { ASSERT_TRUE(h.tapNode("PlayPage/tip/bg/close btn")); }},
    };
    auto tipShown = [] {
        for (CarBlockDesp* c : gm().allBlocks)
            if (c->arrowSprite->activeSelf()) return true;
        return gm().hintMask->activeSelf();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hp = startGame(true, 0);
        GameHarness& h = *hp;
        LocalAds local(h);
        c.cover(h, local);
        // A failed ASSERT inside the lambda returns only from the lambda, so the test has to stop
        // here by itself.
        if (::testing::Test::HasFatalFailure()) return;
        h.advance(4.5);  // past the idle wait, short of the video's end
        EXPECT_FALSE(tipShown()) << "a tip under the cover";
        EXPECT_EQ(gm().hints.currLvAutoTip, GameConstant::AutoTipCount) << "no free tip used up unseen";
        c.uncover(h, local);
        h.frames(1);
        ASSERT_FALSE(local.ads.adPageShown());
        ASSERT_FALSE(active(h, "PlayPage/tip"));
        // An armed bomb holds the tips back as well, so the timing below means something only if
        // the video closed early gave none.
        ASSERT_FALSE(gm().props.isBombUsing);
        h.advance(2.9);
        EXPECT_FALSE(tipShown()) << "the idle time counts from the uncovering";
        h.advance(0.15);
        EXPECT_TRUE(car(solveLive().front().blockId)->arrowSprite->activeSelf());
        EXPECT_EQ(gm().hints.currLvAutoTip, GameConstant::AutoTipCount - 1);
    }
}

// Unlike a paid hint, the tutorial guides the last move too. The loop therefore runs over the
// whole solution, with a different look of the mask on the final step.
TEST(Tutorial, TheFirstLevelPlaysItsWholeSolutionOverTheMaskThenTheTargetCarLeaves) {
    auto hp = startGame(false, 0);
    GameHarness& h = *hp;
    ASSERT_EQ(ApplicationModel::currModelName(), "Welcome");
    EXPECT_TRUE(gm().isTutorSolving());
    EXPECT_TRUE(gm().hints.isFirstLevel);
    EXPECT_FALSE(gm().hintBtn->activeSelf());
    const auto solution = solveLive();
    ASSERT_GE(solution.size(), 2u);
    // Input waits for the first second.
    dragCar(h, solution[0].blockId, solution[0].distance);
    EXPECT_EQ(gm().CurrMoves(), 0);
    h.advance(1.0);
    ASSERT_NE(gm().hints.currTutorCar, nullptr);
    // One more than after a paid hint: five moves and the end action make six entries, and five
    // remain once the first step is taken out.
    EXPECT_EQ(gm().hints.hintSequeue.size(), solution.size()) << "every move and the end action";
    auto* mask = gm().hintMask->getComponent<engine::SpriteRenderer>();
    for (size_t i = 0; i < solution.size(); ++i) {
        SCOPED_TRACE(i);
        h.advance(0.35);
        CarBlockDesp* c = gm().hints.currTutorCar;
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(mask->enabled());
        // On the last step the mask is still enabled but fully transparent; with five moves that
        // is the step at i = 4.
        EXPECT_FLOAT_EQ(mask->color().a, i + 1 == solution.size() ? 0.0f : 0.7f);
        // The higher number is drawn on top: the square lies under the car and the arrow above
        // both.
        EXPECT_EQ(squareOf()->sortingOrder, 69);
        EXPECT_EQ(c->sprite()->sortingOrder, 70);
        EXPECT_EQ(c->arrowSprite->getComponent<engine::SpriteRenderer>()->sortingOrder, 80);
        followStep(h);
        EXPECT_EQ(c->sprite()->sortingOrder, 0) << "a finished step drops its car back";
    }
    EXPECT_FALSE(gm().isTutorSolving());
    EXPECT_FALSE(gm().hintMask->activeSelf());
    EXPECT_EQ(gm().CurrMoves(), static_cast<int>(solution.size()));
    ASSERT_TRUE(gm().play().redCarCanEscape);
    tapCar(h, 1);
    EXPECT_TRUE(gm().success());
    h.advance(2.0);
    EXPECT_TRUE(h.find("FinishPage")->activeSelf());
    auto fin = eventsNamed(h, GameConstant::GameFinish);
    ASSERT_EQ(fin.size(), 1u);
    EXPECT_EQ(strParam(fin[0], "result"), "success");
}

// Only the sign of the move counts, not its length: two cells right and one cell right turn the
// arrow alike. Down is the unturned picture, as its angle is 0.
TEST(HintArrow, TurnsToTheMoveDirection) {
    EXPECT_EQ(CarBlockDesp::getRotateByDir({2, 0}), 90);
    EXPECT_EQ(CarBlockDesp::getRotateByDir({-1, 0}), -90);
    EXPECT_EQ(CarBlockDesp::getRotateByDir({0, 3}), 180);
    EXPECT_EQ(CarBlockDesp::getRotateByDir({0, -1}), 0);
}

TEST(HintArrow, GlidesHalfACellTowardTheMoveAndStartsAgain) {
    auto hp = startGame(true, 50);
    GameHarness& h = *hp;
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    h.advance(0.35);
    CarBlockDesp* c = gm().hints.currTutorCar;
    ASSERT_NE(c, nullptr);
    engine::Node* a = c->arrowSprite;
    const Int2 d = moveToTarget(*c);
    const float len = std::sqrt(static_cast<float>(d.x * d.x + d.y * d.y));
    // Along the move in the board frame, frame by frame over two rounds.
    std::vector<float> along;
    for (int f = 0; f < 120; ++f) {
        // The arrow is a child of the car, so its position goes through the world into the board's
        // frame, where the move's direction is given; the car's own rotation then drops out.
        const Float2 p = gm().moveZone->worldToLocal(c->node().localToWorld(a->localPosition()));
        // The dot product divided by the move's length is the distance along the move. For a move
        // of {2, 0} and a point at (30, 5) it is 30 * 2 / 2 = 30, so the sideways part has no
        // effect.
        along.push_back((p.x * static_cast<float>(d.x) + p.y * static_cast<float>(d.y)) / len);
        h.frames(1);
    }
    const auto [lo, hi] = std::minmax_element(along.begin(), along.end());
    EXPECT_NEAR(*hi - *lo, 0.5f * gm().layout.cellSize, 0.01f);
    int jumpsBack = 0;
    // While gliding, the value grows from frame to frame; only the return to the start drops it
    // sharply. With cells of 100 the return falls by about 50, well over the limit of 30, while
    // small wobbles stay under it.
    for (size_t i = 1; i < along.size(); ++i) jumpsBack += along[i] < along[i - 1] - 0.3f * gm().layout.cellSize ? 1 : 0;
    EXPECT_EQ(jumpsBack, 1) << "one return to the start in 2 s: a round is 1.3 s";
    c->HideHintArrow(true);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(c->tutorHintAnimation.has_value());
}

} // namespace

#include "tests/play/TestLevels.h"

namespace {

TEST(PaidHint, ALevelThatStartsWithItsWayFreeTakesNoCoins) {
    GameHarness::Options o;
    // The scene is not built with the harness, because the test's levels and the stored coins have
    // to be in place before SceneBuilder::Build runs.
    o.buildScene = false;
    o.drawing = false;
    GameHarness h(o);
    h.ads().interLoaded = false;
    MessageCenter::resetForTest();
    useCatalogue(kLevels);
    engine::PrefsStore::setInt("game_coin", 50);
    SceneBuilder::Build(h.root());
    ApplicationModel::gotoGroupLevel("T", 4);
    gm().InitGame();
    h.frames(2);
    // A solution of one move leaves no step to guide, since a paid hint stops before the last
    // move.
    ASSERT_EQ(solveLive().size(), 1u) << "the red car's one slide";
    ASSERT_TRUE(gm().checkResult(gm().play().map));
    engine::Audio::resetForTest();
    // The handler is called directly. The 50 coins would cover the price, so the hint is refused
    // because of the free way and not for lack of coins.
    gm().OnHintClick();
    EXPECT_EQ(ApplicationModel::DiamondCnt(), 50);
    EXPECT_FALSE(gm().isTutorSolving());
    EXPECT_TRUE(gm().hints.hintSequeue.empty());
    EXPECT_EQ(played("Click"), 0);
    EXPECT_TRUE(eventsNamed(h, GameConstant::HintClick).empty());
    // The walk-through itself stops at once on such a board.
    gm().HintLogic(false);
    EXPECT_TRUE(h.log().contains("the map has solution"));
    EXPECT_FALSE(gm().isTutorSolving());
    EXPECT_TRUE(gm().hints.hintSequeue.empty());
    EXPECT_EQ(gm().hints.currTutorCar, nullptr);
}

} // namespace
