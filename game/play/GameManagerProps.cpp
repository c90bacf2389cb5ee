// The props of the play page: the bomb and the skip (each a rewarded
// video), the free restart, and the coin grant with its flight.

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "game/board/GameConstant.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/BoxResultPage.h"
#include "game/screens/FinishPage.h"
#include "game/screens/MusicController.h"
#include "game/screens/UIUtils.h"
#include "game/services/StatisticsController.h"
#include "game/services/ZEPHADManager.h"

#include <climits>
#include <memory>

using namespace engine;

void GameManager::OnBombClick() {
    MusicController::PlayMusicByName("Click");
    ZEPHADManager* ads = ZEPHADManager::Instance;
    if (!ads || !ads->IsRewardReady(GameConstant::BombProp, GameConstant::gameName)) return;
    ads->ShowReward(GameConstant::BombProp, [this](bool earned) {
        if (earned) isBombUsing = true;
    }, GameConstant::gameName);
}

void GameManager::OnSkipClick() {
    if (success || isTutorSolving) return;
    MusicController::PlayMusicByName("Click");
    ZEPHADManager* ads = ZEPHADManager::Instance;
    if (ads && ads->IsRewardReady(GameConstant::SkipLevel, GameConstant::gameName)) {
        // The level the video was started for; a reward that arrives after
        // the player left it skips nothing.
        const int lvid = currLv.lvid;
        const std::string group = ApplicationModel::currModelName();
        ads->ShowReward(GameConstant::SkipLevel, [this, lvid, group](bool earned) {
            if (!earned) return;
            if (success || allBlocks.empty() || currLv.lvid != lvid || ApplicationModel::currModelName() != group) {
                Log::debug("the skip video ended after its level was left");
                return;
            }
            MusicController::PlayMusicByName("Victory");
            success = true;
            const int minSteps = currLv.minSteps;
            ApplicationModel::SaveLvMoveRecord(minSteps);
            ApplicationModel::OnFinishLevel(3);
            if (FinishPage::Instance) FinishPage::Instance->Show(3, minSteps, minSteps);
            LogFinish(3, "skip");
        }, GameConstant::gameName);
    }
    if (StatisticsController::Instance)
        StatisticsController::Instance->LogEventWithParam(GameConstant::VedioButtonClick, {{"name", std::string(GameConstant::SkipLevel)}});
}

void GameManager::OnRestartClick() {
    if (changedMoves.empty() || isTutorSolving || success) return;
    MusicController::PlayMusicByName("Click");
    LogFinish(0, "restart");
    InitGame();
}

void GameManager::AddCoins(int count, const std::string& origin, std::function<void()> onFlyCompleted) {
    // The coins granted but not yet landed are kept in the store, so a grant
    // survives the game ending mid-flight (credited at the next start).
    const int granted = std::max(0, count);
    PrefsStore::setInt(kCoinsInFlightKey, ApplicationModel::coinSum(coinsInFlight(), granted));
    auto landed = std::make_shared<int>(0);
    Node* anchor = UIUtils::findByName(node().root(), "_flycoin_anchor");
    UIUtils::FlyDiamond(
        flyCoinPrefab, anchor, count / 5, count,
        [landed](int part) {
            // The balance first: a crash between the two writes credits this part twice, never loses it.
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

int GameManager::coinsInFlight() { return ApplicationModel::storedInt(kCoinsInFlightKey, 0, 0, INT_MAX); }

void GameManager::CreditCoinsInFlight() {
    if (const int due = coinsInFlight(); due > 0) {
        Log::debug("credit " + std::to_string(due) + " coins that were still flying when the game last ended");
        ApplicationModel::setDiamondCnt(ApplicationModel::coinSum(ApplicationModel::DiamondCnt(), due));
    }
    PrefsStore::deleteKey(kCoinsInFlightKey);
    BoxResultPage::ClaimUnopenedBox();
}
