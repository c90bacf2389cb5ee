// Undo with its animation and busy flag, restart, skip and bomb.

#include "engine/ui/Button.h"
#include "game/board/CarPalette.h"
#include "game/play/BombBlast.h"
#include "game/screens/PageBase.h"
#include "tests/help/HelpSession.h"
#include "tests/play/TestLevels.h"

using namespace help;

namespace {

std::map<int, std::vector<Int2>> cellsOfCars() {
    std::map<int, std::vector<Int2>> out;
    for (const CarBlockDesp* c : gm().allBlocks) out[c->blockValue] = c->holders;
    return out;
}

// Plays the first n moves of the solution (n below its length).
void playMoves(GameHarness& h, size_t n) {
    const auto steps = solveLive();
    ASSERT_GT(steps.size(), n);
    for (size_t i = 0; i < n; ++i) {
        dragCar(h, steps[i].blockId, steps[i].distance);
        h.advance(0.3);
    }
    ASSERT_EQ(gm().CurrMoves(), static_cast<int>(n));
}

std::vector<int> armedCars() {
    std::vector<int> out;
    for (const CarBlockDesp* c : gm().allBlocks)
        if (c->armedLook()) out.push_back(c->blockValue);
    return out;
}

std::vector<int> carsBut(int value) {
    std::vector<int> out;
    for (const CarBlockDesp* c : gm().allBlocks)
        if (c->blockValue != value) out.push_back(c->blockValue);
    return out;
}

TEST(Undo, StepsBackEveryMoveToTheStartAndRestoresTheCount) {
    auto hp = startGame(true);
    GameHarness& h = *hp;
    const auto start = cellsOfCars();
    std::vector<std::map<int, std::vector<Int2>>> after;
    const auto steps = solveLive();
    const size_t n = std::min<size_t>(4, steps.size() - 1);
    for (size_t i = 0; i < n; ++i) {
        dragCar(h, steps[i].blockId, steps[i].distance);
        h.advance(0.3);
        after.push_back(cellsOfCars());
    }
    ASSERT_EQ(gm().CurrMoves(), static_cast<int>(n));
    engine::Audio::resetForTest();
    for (size_t k = n; k-- > 0;) {
        ASSERT_TRUE(h.tapNode("PlayPage/undo btn"));
        EXPECT_TRUE(gm().isTutorSolving()) << "busy while the car slides back";
        h.advance(0.35);
        EXPECT_FALSE(gm().isTutorSolving());
        EXPECT_EQ(cellsOfCars(), k == 0 ? start : after[k - 1]);
        EXPECT_EQ(gm().CurrMoves(), static_cast<int>(k));
        EXPECT_EQ(gm().play().changedMoves.size(), k);
        EXPECT_EQ(PageBase::labelText(h.find("PlayPage/moves")), std::to_string(k));
        ASSERT_EQ(gridMismatch(), "");
        ASSERT_EQ(viewMismatch(), "");
    }
    EXPECT_EQ(played("Click"), static_cast<int>(n));
    EXPECT_TRUE(h.find("PlayPage/undo btn/off")->activeSelf());
    EXPECT_TRUE(h.find("PlayPage/restart btn/off")->activeSelf());
    // Nothing left: no sound, nothing changes.
    ASSERT_TRUE(h.tapNode("PlayPage/undo btn"));
    EXPECT_EQ(played("Click"), static_cast<int>(n));
    EXPECT_FALSE(gm().isTutorSolving());
}

TEST(Undo, FastPressesTakeOneMoveAtATimeAndTheBoardWaitsForTheCar) {
    auto hp = startGame(true);
    GameHarness& h = *hp;
    playMoves(h, 3);
    const auto steps = gm().play().changedMoves;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(h.tapNode("PlayPage/undo btn"));  // a tap takes two frames, well inside the 0.3 s slide
        ASSERT_EQ(gridMismatch(), "");
    }
    EXPECT_EQ(gm().CurrMoves(), 2) << "presses during the slide are refused";
    h.advance(0.2);
    // A drag during the slide moves nothing.
    ASSERT_TRUE(h.tapNode("PlayPage/undo btn"));
    dragCar(h, steps[0].blockId, steps[0].distance * -1, 4);
    h.advance(0.4);
    EXPECT_EQ(gm().CurrMoves(), 1);
    EXPECT_EQ(gridMismatch(), "");
    EXPECT_EQ(viewMismatch(), "");
    EXPECT_FALSE(gm().isTutorSolving());
    EXPECT_EQ(gm().hints.hintUsetime, 0) << "no free walk-through";
}

TEST(Restart, NeedsAMoveThenLogsTheAttemptAndSetsTheLevelUpAgain) {
    auto hp = startGame(true);
    GameHarness& h = *hp;
    const auto start = cellsOfCars();
    ASSERT_TRUE(h.tapNode("PlayPage/restart btn"));
    EXPECT_EQ(played("Click"), 0);
    EXPECT_TRUE(eventsNamed(h, GameConstant::GameFinish).empty());
    playMoves(h, 2);
    // A coin flight in the air does not mind the restart.
    gm().AddCoins(50, GameConstant::PlusCoin);
    h.advance(0.5);
    ASSERT_TRUE(h.tapNode("PlayPage/restart btn"));
    h.frames(1);
    auto fin = eventsNamed(h, GameConstant::GameFinish);
    ASSERT_EQ(fin.size(), 1u);
    EXPECT_EQ(strParam(fin[0], "result"), "restart");
    EXPECT_EQ(intParam(fin[0], "moves"), 2);
    EXPECT_EQ(intParam(fin[0], "stars"), 0);
    EXPECT_GT(std::get<float>(fin[0]->params.at("time")), 0.5f);
    EXPECT_EQ(h.events().back().name, "game_start");
    EXPECT_EQ(gm().CurrMoves(), 0);
    EXPECT_TRUE(gm().play().changedMoves.empty());
    EXPECT_EQ(cellsOfCars(), start);
    EXPECT_EQ(gridMismatch(), "");
    h.advance(3.0);
    EXPECT_EQ(ApplicationModel::DiamondCnt(), 50);
    EXPECT_EQ(gridMismatch(), "");
}

TEST(Skip, AWatchedVideoFinishesTheLevelWithThreeStarsAndTheMinimum) {
    for (const bool earned : {false, true}) {
        SCOPED_TRACE(earned);
        auto hp = startGame(true);
        GameHarness& h = *hp;
        ApplicationModel::SaveLvMoveRecord(2);  // below the minimum: replaced
        playMoves(h, 1);
        ASSERT_TRUE(h.tapNode("PlayPage/skip btn"));
        auto clicks = eventsNamed(h, GameConstant::VedioButtonClick);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(strParam(clicks[0], "name"), "skip");
        ASSERT_TRUE(h.ads().rewardShowing());
        h.ads().finishReward(earned);
        h.frames(1);
        EXPECT_EQ(gm().success(), earned);
        EXPECT_EQ(h.find("FinishPage")->activeSelf(), earned);
        auto fin = eventsNamed(h, GameConstant::GameFinish);
        ASSERT_EQ(fin.size(), earned ? 1u : 0u);
        if (!earned) continue;
        EXPECT_EQ(strParam(fin[0], "result"), "skip");
        EXPECT_EQ(intParam(fin[0], "stars"), 3);
        EXPECT_EQ(intParam(fin[0], "moves"), 1);
        EXPECT_EQ(ApplicationModel::GetCurrLvMoveRecord(), gm().currLv.minSteps);
        // The card's moves are the board's: a skip makes no moves.
        EXPECT_EQ(PageBase::labelText(h.find("FinishPage/moves")), "1");
        EXPECT_EQ(PageBase::labelText(h.find("PlayPage/moves")), "1");
        EXPECT_EQ(PageBase::labelText(h.find("FinishPage/best")), std::to_string(gm().currLv.minSteps));
        EXPECT_TRUE(active(h, "FinishPage/note"));
        EXPECT_EQ(PageBase::labelText(h.find("FinishPage/note/label")), "Level skipped");
        // Solved: the board and the buttons stop.
        engine::Audio::resetForTest();
        for (const char* b : {"PlayPage/undo btn", "PlayPage/restart btn", "PlayPage/hint btn"}) h.find(b)->getComponent<engine::Button>()->click();
        EXPECT_EQ(played("Click"), 0);
        EXPECT_EQ(gm().CurrMoves(), 1);
        // The idle time runs out under the finish page: no tip on a solved level.
        const int tips = gm().hints.currLvAutoTip;
        h.advance(3.5);
        EXPECT_EQ(gm().hints.currLvAutoTip, tips);
        for (CarBlockDesp* c : gm().allBlocks) EXPECT_FALSE(c->arrowSprite->activeSelf());
        EXPECT_FALSE(gm().hintMask->activeSelf());
    }
}

TEST(Skip, NoVideoReadyStillLogsThePress) {
    auto hp = startGame(true);
    GameHarness& h = *hp;
    h.ads().rewardLoaded = false;
    ASSERT_TRUE(h.tapNode("PlayPage/skip btn"));
    EXPECT_EQ(eventsNamed(h, GameConstant::VedioButtonClick).size(), 1u);
    EXPECT_FALSE(gm().success());
}

TEST(Bomb, AWatchedVideoArmsItAndTheNextTapOnACarBlowsThatCarAway) {
    auto hp = startGame(true, GameConstant::HintPrice);
    GameHarness& h = *hp;
    LocalAds local(h);
    playMoves(h, 1);
    const size_t cars = gm().allBlocks.size();
    ASSERT_EQ(gm().ConstructSolveInput().blocks.size(), cars);

    local.watchBomb(LocalAdManager::kRewardSeconds + 0.1);
    auto clicks = eventsNamed(h, GameConstant::VedioButtonClick);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(strParam(clicks[0], "name"), "bomb_prop");
    // Armed: every car but the target car pulses, and the page says what to do.
    ASSERT_TRUE(gm().props.isBombUsing);
    EXPECT_EQ(armedCars(), carsBut(1));
    ASSERT_TRUE(active(h, "PlayPage/bomb tip"));
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/bomb tip")), "Tap a car to remove it");
    // While armed the button asks for no second video.
    ASSERT_TRUE(h.tapNode("PlayPage/bomb btn"));
    EXPECT_EQ(local.ads.page(), LocalAdManager::Page::None);

    // The target car only shakes, back onto its place, and the bomb waits.
    tapCar(h, 1);
    h.advance(0.3);
    EXPECT_TRUE(gm().props.isBombUsing);
    EXPECT_EQ(gm().allBlocks.size(), cars);
    EXPECT_EQ(viewMismatch(), "");

    // The bomb takes the car of the solution's first move.
    const int victim = solveLive().front().blockId;
    ASSERT_NE(victim, 1);
    const std::vector<Int2> freed = car(victim)->holders;
    engine::Audio::resetForTest();
    const Float2 boardAt = h.find("Board")->localPosition();
    tapCar(h, victim);
    EXPECT_FALSE(gm().props.isBombUsing);
    EXPECT_FALSE(active(h, "PlayPage/bomb tip"));
    EXPECT_TRUE(armedCars().empty());
    EXPECT_EQ(played("Bomb"), 1);
    EXPECT_EQ(car(victim), nullptr);
    EXPECT_EQ(gm().play().car(victim), nullptr);
    for (Int2 p : freed) EXPECT_EQ(gm().play().map.at(p), 0) << p;
    EXPECT_EQ(gridMismatch(), "");
    EXPECT_EQ(gm().ConstructSolveInput().blocks.size(), cars - 1);
    EXPECT_EQ(gm().CurrMoves(), 1) << "the bomb is no move";
    // The car's blast plays out, then its object is gone: shards of the car
    // in its colour fly and the board shakes, all back in place within the
    // blast's time.
    ASSERT_NE(h.find("Board/moveZone/car " + std::to_string(victim)), nullptr);
    h.advance(0.05);
    engine::Node* blast = h.find("Board/moveZone/bomb blast");
    ASSERT_NE(blast, nullptr);
    const uint32_t body = CarPalette::kBody[static_cast<size_t>(CarPalette::colourIndex(victim))];
    int shards = 0;
    for (const auto& c : blast->children())
        if (c->name() == "debris") {
            ++shards;
            const engine::Color tint = c->getComponent<engine::SpriteRenderer>()->color();
            EXPECT_EQ(engine::Color::rgb(body).withAlpha(tint.a), tint) << "a shard of the car, in its colour";
        }
    EXPECT_GT(shards, 0);
    EXPECT_NE(h.find("Board")->localPosition(), boardAt) << "the board shakes";
    h.advance(BombBlast::kSeconds);
    EXPECT_EQ(h.find("Board/moveZone/car " + std::to_string(victim)), nullptr);
    EXPECT_EQ(h.find("Board/moveZone/bomb blast"), nullptr);
    EXPECT_EQ(h.find("Board")->localPosition(), boardAt);

    // Undo does not reach back past the bomb, and its button says so.
    EXPECT_TRUE(h.find("PlayPage/undo btn/off")->activeSelf());
    EXPECT_TRUE(h.find("PlayPage/restart btn/on")->activeSelf());
    ASSERT_TRUE(h.tapNode("PlayPage/undo btn"));
    EXPECT_EQ(played("Click"), 0);
    EXPECT_EQ(gm().CurrMoves(), 1);

    // A second tap is an ordinary touch: nothing more goes.
    tapCar(h, carsBut(1).front());
    h.advance(0.3);
    EXPECT_EQ(gm().allBlocks.size(), cars - 1);
    EXPECT_EQ(played("Bomb"), 1);

    // The hint walks the smaller board through to a free way out.
    const auto solution = solveLive();
    ASSERT_FALSE(solution.empty());
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    ASSERT_TRUE(gm().isTutorSolving());
    EXPECT_EQ(gm().hints.hintSequeue.size(), solution.size() - 1);
    for (int i = 0; i < 20 && gm().isTutorSolving(); ++i) {
        h.advance(0.35);
        CarBlockDesp* c = gm().hints.currTutorCar;
        ASSERT_NE(c, nullptr);
        dragCar(h, c->blockValue, moveToTarget(*c));
        h.advance(0.3);
        ASSERT_EQ(gridMismatch(), "");
    }
    EXPECT_FALSE(gm().isTutorSolving());
    dragCar(h, 1, solution.back().distance);
    h.advance(0.3);
    ASSERT_TRUE(gm().play().redCarCanEscape);
    tapCar(h, 1);
    EXPECT_TRUE(gm().success());
}

TEST(Bomb, ASecondBombNeedsASecondWatchedVideo) {
    auto hp = startGame(true);
    GameHarness& h = *hp;
    LocalAds local(h);
    const size_t cars = gm().allBlocks.size();
    local.watchBomb(LocalAdManager::kRewardSeconds + 0.1);
    ASSERT_TRUE(gm().props.isBombUsing);
    tapCar(h, carsBut(1).front());
    h.advance(0.6);
    ASSERT_EQ(gm().allBlocks.size(), cars - 1);
    // A video closed early arms nothing; a tap then takes nothing.
    local.watchBomb(LocalAdManager::kRewardSeconds - 1);
    EXPECT_FALSE(gm().props.isBombUsing);
    EXPECT_TRUE(armedCars().empty());
    tapCar(h, carsBut(1).front());
    h.advance(0.6);
    EXPECT_EQ(gm().allBlocks.size(), cars - 1);
    // The second video watched to the end: the second bomb.
    local.watchBomb(LocalAdManager::kRewardSeconds + 0.1);
    ASSERT_TRUE(gm().props.isBombUsing);
    EXPECT_EQ(armedCars(), carsBut(1));
    tapCar(h, carsBut(1).back());
    h.advance(0.6);
    EXPECT_EQ(gm().allBlocks.size(), cars - 2);
    EXPECT_EQ(gm().ConstructSolveInput().blocks.size(), cars - 2);
    EXPECT_EQ(gridMismatch(), "");
    EXPECT_EQ(eventsNamed(h, GameConstant::VedioButtonClick).size(), 3u);
}

TEST(Bomb, ATapDuringAWalkThroughStartsItOverOnTheSmallerBoard) {
    auto hp = startGame(true, GameConstant::HintPrice);
    GameHarness& h = *hp;
    LocalAds local(h);
    ASSERT_TRUE(h.tapNode("PlayPage/hint btn"));
    const CarBlockDesp* pointed = nullptr;
    // Past the target car's own steps, to a car the bomb can take.
    for (int i = 0; i < 5; ++i) {
        h.advance(0.35);
        pointed = gm().hints.currTutorCar;
        ASSERT_NE(pointed, nullptr);
        if (!pointed->isRedCar()) break;
        dragCar(h, 1, moveToTarget(*pointed));
        h.advance(0.3);
    }
    ASSERT_FALSE(pointed->isRedCar());
    // The bomb is earned in the middle of the walk-through.
    local.watchBomb(LocalAdManager::kRewardSeconds + 0.1);
    ASSERT_TRUE(gm().props.isBombUsing);
    ASSERT_EQ(gm().hints.currTutorCar, pointed);
    const int victim = pointed->blockValue;
    tapCar(h, victim);
    EXPECT_EQ(car(victim), nullptr);
    // The walk-through now follows the smaller board's solution.
    const auto solution = solveLive();
    ASSERT_GT(solution.size(), 1u) << "more than the target car's own move is left";
    EXPECT_TRUE(gm().isTutorSolving());
    h.advance(0.35);
    ASSERT_NE(gm().hints.currTutorCar, nullptr);
    EXPECT_EQ(gm().hints.currTutorCar->blockValue, solution.front().blockId);
    EXPECT_TRUE(gm().hints.currTutorCar->arrowSprite->activeSelf());
    EXPECT_EQ(gm().hints.hintSequeue.size(), solution.size() - 1);
    EXPECT_EQ(gm().hints.hintUsetime, 2);
}

TEST(Bomb, ASkippedLevelNoLongerShowsTheArmedBomb) {
    auto hp = startGame(true);
    GameHarness& h = *hp;
    ASSERT_TRUE(h.tapNode("PlayPage/bomb btn"));
    h.ads().finishReward(true);
    ASSERT_FALSE(armedCars().empty());
    ASSERT_TRUE(h.tapNode("PlayPage/skip btn"));
    h.ads().finishReward(true);
    h.frames(1);
    ASSERT_TRUE(gm().success());
    EXPECT_TRUE(armedCars().empty());
    EXPECT_FALSE(active(h, "PlayPage/bomb tip"));
    EXPECT_TRUE(gm().props.isBombUsing) << "earned until the level goes";
}

// An armed bomb waits for a tap on a car: no idle tip points at a drag
// meanwhile, and neither a touch nor the keys drive the target car out
// from under it; Enter hands the bomb the chosen car as a tap does.
TEST(Bomb, WhileArmedNoTipShowsAndNeitherTouchNorKeysDriveTheTargetCarOut) {
    auto hp = startGame(true);
    GameHarness& h = *hp;
    const auto steps = solveLive();
    playMoves(h, steps.size() - 1);
    ASSERT_TRUE(gm().play().redCarCanEscape);
    auto key = [&h](const char* k) {
        h.app().pushEvent({platform::InputEvent::Kind::KeyDown, {}, k});
        h.frames(1);
        h.app().pushEvent({platform::InputEvent::Kind::KeyUp, {}, k});
        h.frames(1);
    };
    auto pointers = [] {
        int n = 0;
        for (const CarBlockDesp* c : gm().allBlocks) n += c->arrowSprite->activeSelf() ? 1 : 0;
        return n + (gm().hintMask->activeSelf() ? 1 : 0);
    };
    h.advance(3.05);
    ASSERT_GT(pointers(), 0) << "the idle tip shows";
    const int tipsLeft = gm().hints.currLvAutoTip;

    ASSERT_TRUE(h.tapNode("PlayPage/bomb btn"));
    h.ads().finishReward(true);
    ASSERT_TRUE(gm().props.isBombUsing);
    EXPECT_EQ(pointers(), 0) << "the tip goes with the armed bomb";
    const std::vector<Int2> red = car(1)->holders;
    for (const char* how : {"touch", "Enter", "the arrow out"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "touch") tapCar(h, 1);
        else if (std::string(how) == "Enter") key("Return");
        else {
            for (int i = 0; i < 10 && gm().keys.chosen() != car(1); ++i) key("Tab");
            ASSERT_EQ(gm().keys.chosen(), car(1));
            const Int2 out = BoardRules::exitDirection(BoardRules::exitSide(gm().play().escapeP, gm().play().width));
            key(out.x > 0 ? "Right" : out.x < 0 ? "Left" : out.y > 0 ? "Up" : "Down");
        }
        h.advance(0.5);
        EXPECT_FALSE(gm().success());
        EXPECT_TRUE(gm().props.isBombUsing);
        EXPECT_TRUE(active(h, "PlayPage/bomb tip"));
        ASSERT_NE(car(1), nullptr);
        EXPECT_EQ(car(1)->holders, red);
        EXPECT_FALSE(h.find("FinishPage")->activeSelf());
    }
    // Undo starts the idle wait again, and it stands still while the bomb waits.
    ASSERT_TRUE(h.tapNode("PlayPage/undo btn"));
    h.advance(6);
    EXPECT_EQ(pointers(), 0);
    EXPECT_EQ(gm().hints.currLvAutoTip, tipsLeft);

    // Enter with another car chosen: the bomb takes it.
    for (int i = 0; i < 10 && (!gm().keys.chosen() || gm().keys.chosen()->isRedCar()); ++i) key("Tab");
    ASSERT_NE(gm().keys.chosen(), nullptr);
    const int victim = gm().keys.chosen()->blockValue;
    key("Return");
    EXPECT_EQ(car(victim), nullptr);
    EXPECT_FALSE(gm().props.isBombUsing);
    EXPECT_EQ(gridMismatch(), "");
    // Used, the bomb no longer holds the tips back.
    h.advance(3.05);
    EXPECT_GT(pointers(), 0);
    EXPECT_EQ(gm().hints.currLvAutoTip, tipsLeft - 1);
}

// A board the bomb made smaller can be solved under the level's minimum:
// the stars follow the moves, the stored best never goes below the minimum,
// and the card says the bomb helped.
TEST(Bomb, ASolveBelowTheMinimumKeepsItsStarsButStoresNoBestBelowIt) {
    auto hp = gameOn(kLevels);
    GameHarness& h = *hp;
    openLevel(h, 0);  // car 2 alone stands between the target car and the exit
    const int minSteps = gm().currLv.minSteps;
    ASSERT_EQ(minSteps, 2);
    ASSERT_TRUE(h.tapNode("PlayPage/bomb btn"));
    h.ads().finishReward(true);
    tapCar(h, 2);
    h.advance(0.6);
    ASSERT_TRUE(gm().play().redCarCanEscape);
    tapCar(h, 1);
    h.advance(3);
    ASSERT_TRUE(gm().success());
    ASSERT_TRUE(h.find("FinishPage")->activeSelf());
    EXPECT_EQ(gm().CurrMoves(), 1);
    EXPECT_EQ(ApplicationModel::GetStarNum("T", 0), 3);
    EXPECT_EQ(ApplicationModel::GetCurrLvMoveRecord(), minSteps);
    EXPECT_EQ(PageBase::labelText(h.find("FinishPage/moves")), "1");
    EXPECT_EQ(PageBase::labelText(h.find("FinishPage/best")), "2");
    EXPECT_TRUE(active(h, "FinishPage/note"));
    EXPECT_EQ(PageBase::labelText(h.find("FinishPage/note/label")), "Bomb used");
    h.advance(3);  // the bar fills, then retry shows
    // Played again without the bomb: no note, and the best as it was.
    ASSERT_TRUE(h.find("FinishPage/retry btn")->activeSelf());
    ASSERT_TRUE(h.tapNode("FinishPage/retry btn"));
    dragCar(h, 2, {0, -1});
    h.advance(0.3);
    ASSERT_TRUE(gm().play().redCarCanEscape);
    tapCar(h, 1);
    h.advance(3);
    ASSERT_TRUE(h.find("FinishPage")->activeSelf());
    EXPECT_FALSE(active(h, "FinishPage/note"));
    EXPECT_EQ(PageBase::labelText(h.find("FinishPage/moves")), "2");
    EXPECT_EQ(ApplicationModel::GetCurrLvMoveRecord(), minSteps);
}

TEST(Bomb, OnlyAWatchedVideoArmsTheBomb) {
    for (const bool earned : {false, true}) {
        auto hp = startGame(true);
        GameHarness& h = *hp;
        playMoves(h, 1);
        ASSERT_TRUE(h.tapNode("PlayPage/bomb btn"));
        ASSERT_TRUE(h.ads().rewardShowing());
        h.ads().finishReward(earned);
        EXPECT_EQ(gm().props.isBombUsing, earned);
        ASSERT_TRUE(h.tapNode("PlayPage/restart btn"));
        EXPECT_FALSE(gm().props.isBombUsing) << "a new set-up clears it";
    }
}

} // namespace
