#include "game/play/PlayProps.h"

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Tween.h"
#include "game/board/GameConstant.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/BoxResultPage.h"
#include "game/screens/FinishPage.h"
#include "game/screens/MusicController.h"
#include "game/screens/UIUtils.h"
#include "game/services/StatisticsController.h"
#include "game/services/ZEPHADManager.h"

#include <algorithm>
#include <climits>
#include <memory>

using namespace engine;

void PlayProps::OnUndoClick() {
    PlayRound& round = gm_.round;
    if (!round.idle() || !round.state().canUndo()) return;
    gm_.hints.hideAll();
    gm_.hints.restartIdleTip();
    MusicController::PlayMusicByName("Click");
    const RoundChange back = round.undo();
    // The car slides back; the board is busy until it has arrived.
    Tween t = gm_.view.show(back, BoardView::Motion::Slide);
    CarBlockDesp* c = gm_.view.car(back.car);
    if (!t.isActive() || !c) return;
    round.setBusy(true);
    Node* n = &c->node();
    const Float2 target = c->lastPlacedPos;
    t.onComplete([this, n, target] {
        n->setLocalPosition(target);
        gm_.round.setBusy(false);
    });
}

void PlayProps::OnBombClick() {
    MusicController::PlayMusicByName("Click");
    if (StatisticsController::Instance)
        StatisticsController::Instance->LogEventWithParam(GameConstant::VedioButtonClick, {{"name", std::string(GameConstant::BombProp)}});
    ZEPHADManager* ads = ZEPHADManager::Instance;
    if (isBombUsing || !ads || !ads->IsRewardReady(GameConstant::BombProp, GameConstant::gameName)) return;
    // The level the video was started for; a reward that arrives after the
    // player left it arms nothing.
    const int lvid = gm_.currLv.lvid;
    const std::string group = ApplicationModel::currModelName();
    ads->ShowReward(GameConstant::BombProp, [this, lvid, group](bool earned) {
        if (!earned) return;
        if (gm_.allBlocks.empty() || gm_.currLv.lvid != lvid || ApplicationModel::currModelName() != group) {
            Log::debug("the bomb video ended after its level was left");
            return;
        }
        // With no car left but the target car there is nothing to take.
        if (std::none_of(gm_.allBlocks.begin(), gm_.allBlocks.end(), [](const CarBlockDesp* c) { return !c->isRedCar(); })) {
            Log::debug("the bomb has no car to take");
            return;
        }
        isBombUsing = true;
        showArmed(!gm_.success());
        gm_.hints.onBombArmed();
    }, GameConstant::gameName);
}

void PlayProps::showArmed(bool on) {
    for (CarBlockDesp* c : gm_.allBlocks)
        if (!c->isRedCar()) c->setArmedLook(on);
    if (gm_.bombTip) gm_.bombTip->setActive(on);
}

void PlayProps::disarm() {
    isBombUsing = false;
    showArmed(false);
}

void PlayProps::bombCar(CarBlockDesp& car) {
    if (!isBombUsing) return;
    if (car.isRedCar()) {
        car.shake();
        return;
    }
    const RoundChange gone = gm_.round.removeCar(car.blockValue);
    if (!gone.done) return;
    disarm();
    MusicController::PlayMusicByName("Bomb");
    if (ApplicationModel::vibrate()) MusicController::SelectionHaptic();
    car.HideHintArrow(true);
    std::erase(gm_.allBlocks, &car);
    car.explode();
    Log::debug("the bomb took car " + std::to_string(car.blockValue) + " off the board");
    gm_.view.show(gone);  // the buttons again: undo now stops at the bomb
    gm_.hints.onBoardChanged();
}

void PlayProps::OnSkipClick() {
    if (!gm_.round.idle()) return;
    MusicController::PlayMusicByName("Click");
    ZEPHADManager* ads = ZEPHADManager::Instance;
    if (ads && ads->IsRewardReady(GameConstant::SkipLevel, GameConstant::gameName)) {
        // The level the video was started for; a reward that arrives after
        // the player left it skips nothing.
        const int lvid = gm_.currLv.lvid;
        const std::string group = ApplicationModel::currModelName();
        ads->ShowReward(GameConstant::SkipLevel, [this, lvid, group](bool earned) {
            if (!earned) return;
            if (gm_.success() || gm_.allBlocks.empty() || gm_.currLv.lvid != lvid || ApplicationModel::currModelName() != group) {
                Log::debug("the skip video ended after its level was left");
                return;
            }
            MusicController::PlayMusicByName("Victory");
            const RoundChange skipped = gm_.round.skip();
            // An armed bomb stays earned until the level goes, but no longer shows.
            showArmed(false);
            if (!skipped.solved) return;
            gm_.flow.finishLevel(*skipped.solved);
        }, GameConstant::gameName);
    }
    if (StatisticsController::Instance)
        StatisticsController::Instance->LogEventWithParam(GameConstant::VedioButtonClick, {{"name", std::string(GameConstant::SkipLevel)}});
}

void PlayProps::OnRestartClick() {
    if (gm_.play().changedMoves.empty() || !gm_.round.idle()) return;
    MusicController::PlayMusicByName("Click");
    gm_.LogFinish(0, "restart");
    gm_.InitGame();
}

void PlayProps::AddCoins(int count, const std::string& origin, std::function<void()> onFlyCompleted) {
    // The coins granted but not yet landed are kept in the store, so a grant
    // survives the game ending mid-flight (credited at the next start).
    const int granted = std::max(0, count);
    PrefsStore::setInt(kCoinsInFlightKey, ApplicationModel::coinSum(coinsInFlight(), granted));
    auto landed = std::make_shared<int>(0);
    Node* anchor = UIUtils::findByName(gm_.node().root(), "_flycoin_anchor");
    UIUtils::FlyDiamond(
        gm_.flyCoinPrefab, anchor, count / 5, count,
        [landed](int part) {
            // The balance and the coins still flying change in one write, so
            // a game ending here neither loses this part nor credits it twice.
            PrefsStore::Batch together;
            ApplicationModel::setDiamondCnt(ApplicationModel::coinSum(ApplicationModel::DiamondCnt(), part));
            *landed += part;
            PrefsStore::setInt(kCoinsInFlightKey, ApplicationModel::coinSum(coinsInFlight(), -part));
        },
        [onFlyCompleted = std::move(onFlyCompleted), origin, count, granted, landed] {
            // A flight that could not start lands nothing: its coins are no longer due.
            if (*landed < granted) PrefsStore::setInt(kCoinsInFlightKey, ApplicationModel::coinSum(coinsInFlight(), -(granted - *landed)));
            if (onFlyCompleted) onFlyCompleted();
            if (StatisticsController::Instance)
                StatisticsController::Instance->LogEventWithParam(GameConstant::CoinObtain,
                                                                  {{"product_type", origin}, {"coin_num", static_cast<int32_t>(count)}});
        });
}

int PlayProps::coinsInFlight() { return ApplicationModel::storedInt(kCoinsInFlightKey, 0, 0, INT_MAX); }

void PlayProps::CreditCoinsInFlight() {
    // One write for the credits and the marks they clear: a game ending in
    // between would credit them again at its next start.
    PrefsStore::Batch together;
    if (const int due = coinsInFlight(); due > 0) {
        Log::debug("credit " + std::to_string(due) + " coins that were still flying when the game last ended");
        ApplicationModel::setDiamondCnt(ApplicationModel::coinSum(ApplicationModel::DiamondCnt(), due));
    }
    PrefsStore::deleteKey(kCoinsInFlightKey);
    BoxResultPage::ClaimUnopenedBox();
}
