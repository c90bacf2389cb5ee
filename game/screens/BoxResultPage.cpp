#include "game/screens/BoxResultPage.h"

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/board/GameConstant.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/MusicController.h"
#include "game/services/StatisticsController.h"
#include "game/services/ZEPHADManager.h"

using namespace engine;

namespace {
constexpr float kGrowSeconds = 0.5f;
// The box steps aside so the coins are seen flying to the counter below it.
constexpr float kStepAsideSeconds = 0.3f;
} // namespace

void BoxResultPage::ClaimUnopenedBox() {
    // The mark is 0 or 1: one box at most is ever due.
    if (ApplicationModel::storedInt(kBoxDueKey, 0, 0, 1) == 0) return;
    Log::debug("a reward box was left unopened: its " + std::to_string(kBaseCount) + " coins are credited");
    // The coins and the mark's removal are one write: a game ending between
    // two writes would credit the box again at the next start.
    PrefsStore::Batch together;
    ApplicationModel::setDiamondCnt(ApplicationModel::coinSum(ApplicationModel::DiamondCnt(), kBaseCount));
    PrefsStore::deleteKey(kBoxDueKey);
}

void BoxResultPage::onEnable() {
    clicked = false;
    if (content)
        if (auto* g = content->getComponent<CanvasGroup>()) g->alpha = 1;
    if (dim)
        if (auto* c = dim->getComponent<Graphic>()) {
            if (dimAlpha_ < 0) dimAlpha_ = c->color().a;
            c->setColor(c->color().withAlpha(dimAlpha_));
        }
    noThanksGrow_.kill();
    if (noThanksBtn) {
        noThanksBtn->setLocalScale(0.0f);
        noThanksGrow_ = Tweens::scale(*noThanksBtn, 1.0f, kGrowSeconds).setDelay(kNoThanksDelay);
    }
    baseCount = kBaseCount;
    setLabel(coinBase, "+" + std::to_string(baseCount));
    if (ZEPHADManager::Instance) ZEPHADManager::Instance->IsRewardReady(GameConstant::BoxOpenCoin, GameConstant::gameName);
}

void BoxResultPage::OnVedioclick() {
    if (clicked) return;
    ZEPHADManager* ads = ZEPHADManager::Instance;
    if (ads && ads->IsRewardReady(ZEPHADManager::kMute, GameConstant::gameName)) {
        clicked = true;
        NodeRef self(&node());
        ads->ShowReward(GameConstant::BoxOpenCoin, [self](bool earned) {
            Node* n = self.get();
            auto* page = n ? n->getComponent<BoxResultPage>() : nullptr;
            if (!page) return;
            // A video closed early still gives the box's base coins.
            page->grant(earned ? page->baseCount * 2 : page->baseCount, GameConstant::BoxOpenCoin);
        }, GameConstant::gameName);
    }
    if (StatisticsController::Instance)
        StatisticsController::Instance->LogEventWithParam(GameConstant::VedioButtonClick, {{"name", std::string(GameConstant::BoxOpenCoin)}});
}

void BoxResultPage::OnNoThanksclick() {
    if (clicked) return;
    clicked = true;
    grant(baseCount, GameConstant::boxeOpenSingle);
}

void BoxResultPage::grant(int amount, const std::string& origin) {
    if (content) Tweens::fade(*content, 0, kStepAsideSeconds);
    if (dim) Tweens::fade(*dim, 0, kStepAsideSeconds);
    if (onGrant.empty()) {
        PrefsStore::deleteKey(kBoxDueKey);
        leave();
        return;
    }
    NodeRef self(&node());
    // The grant goes into the store's coins in flight and the box is no
    // longer due, in one write: stored apart, a game ending between them
    // would credit both the flying coins and the box at the next start.
    PrefsStore::Batch together;
    onGrant.emit(amount, origin, [self] {
        if (Node* n = self.get())
            if (auto* page = n->getComponent<BoxResultPage>()) page->leave();
    });
    PrefsStore::deleteKey(kBoxDueKey);
}

void BoxResultPage::leave() {
    MusicController::PlayMusicByName("Click");
    onNext.emit();
    Hide();
}
