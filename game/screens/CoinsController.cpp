#include "game/screens/CoinsController.h"

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "game/board/GameConstant.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/MessageCenter.h"
#include "game/screens/MusicController.h"
#include "game/screens/PageBase.h"
#include "game/screens/UIUtils.h"
#include "game/services/ZEPHADManager.h"

using namespace engine;

std::string CoinsController::describe() const { return "CoinsController shows " + std::to_string(currNumber); }

void CoinsController::onEnable() {
    currNumber = ApplicationModel::DiamondCnt();
    PageBase::setLabel(coinNumber, std::to_string(currNumber));
    changed_ = MessageCenter::OnDiamondCntChange.connect([this](int to) { onDiamondCntChange(to); });
}

void CoinsController::onDisable() {
    changed_.disconnect();
    // Only records an opportunity for the extra-coin video.
    if (ZEPHADManager::Instance) ZEPHADManager::Instance->IsRewardReady(GameConstant::PlusCoin, GameConstant::gameName);
}

void CoinsController::onDiamondCntChange(int to) {
    if (currNumber < to) MusicController::PlayMusicByName("flystar");
    PageBase::setLabel(coinNumber, std::to_string(to));
    currNumber = to;
}

void CoinsController::OnPlusClick() {
    if (canOpenOffer && !canOpenOffer()) return;
    MusicController::PlayMusicByName("Click");
    Node* canvas = UIUtils::findByName(node().root(), "Canvas");
    if (!moreCoinstips || !canvas) {
        Log::error("the more-coins offer has no template or no Canvas to open on");
        return;
    }
    Node& offer = moreCoinstips->clone(canvas);
    offer.setName("moreCoinstips open");
    offer.setActive(true);
    Node* self = &offer;
    if (Node* close = offer.find("bg/close btn"))
        if (auto* b = close->getComponent<Button>()) b->setListener([self] {
                MusicController::PlayMusicByName("Click");
                self->destroy();
            });
    if (Node* video = offer.find("bg/vedio btn"))
        if (auto* b = video->getComponent<Button>()) b->setListener([self, counter = NodeRef(&node())] {
                MusicController::PlayMusicByName("Click");
                ZEPHADManager* ads = ZEPHADManager::Instance;
                if (!ads || !ads->IsRewardReady("mute", GameConstant::gameName)) return;
                self->destroy();
                ads->ShowReward(GameConstant::PlusCoin, [counter](bool earned) {
                    Node* n = counter.get();
                    auto* c = n ? n->getComponent<CoinsController>() : nullptr;
                    if (earned && c) c->onCoinsEarned.emit(GameConstant::CoinCountFromVedio, GameConstant::PlusCoin);
                }, GameConstant::gameName);
            });
}
