#include "game/screens/CoinsController.h"

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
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
    // A change left showing when the page went would pop up stale now.
    if (change) {
        Tweens::kill(*change);
        change->setActive(false);
        if (auto* rt = changeHomeKept_ ? RectTransform::of(*change) : nullptr) rt->setAnchoredPosition(changeHome_);
    }
    currNumber = ApplicationModel::DiamondCnt();
    PageBase::setLabel(coinNumber, std::to_string(currNumber));
    changed_ = MessageCenter::OnDiamondCntChange.connect([this](int to) { onDiamondCntChange(to); });
}

void CoinsController::onDisable() {
    changed_.disconnect();
    // The node may be going with its children: they are set right when it
    // comes back (onEnable).
    changeLeave_.kill();
    shownChange_ = 0;
    // Only records an opportunity for the extra-coin video.
    if (ZEPHADManager::Instance) ZEPHADManager::Instance->IsRewardReady(GameConstant::PlusCoin, GameConstant::gameName);
}

void CoinsController::onDiamondCntChange(int to) {
    if (currNumber < to) MusicController::PlayMusicByName("flystar");
    PageBase::setLabel(coinNumber, std::to_string(to));
    const int by = to - currNumber;
    currNumber = to;
    showChange(by);
}

void CoinsController::showChange(int by) {
    if (!change || by == 0) return;
    auto* rt = RectTransform::of(*change);
    if (!rt) return;
    if (!changeHomeKept_) {
        changeHome_ = rt->anchoredPosition();
        changeHomeKept_ = true;
    }
    // The coins of one grant land one after another: while a gain shows, the
    // next landing adds to it, so the pill counts up to the grant.
    const bool more = by > 0 && shownChange_ > 0 && change->activeSelf();
    shownChange_ = more ? shownChange_ + by : by;
    Node* label = change->childNamed("label");
    const int size = shownChange_ > 0 ? shownChange_ : -shownChange_;
    PageBase::setLabel(label, (shownChange_ > 0 ? "+" : "\u2212") + std::to_string(size));
    if (auto* t = label ? label->getComponent<Text>() : nullptr) t->setColor(Color::rgb(shownChange_ > 0 ? kGainInk : kLossInk));
    changeLeave_.kill();
    Tweens::kill(*change);
    change->setActive(true);
    rt->setAnchoredPosition(changeHome_);
    if (auto* group = change->getComponent<CanvasGroup>()) group->alpha = 1;
    // A pop on each change, then a hold, then up and away.
    change->setLocalScale(1.2f);
    Tweens::scale(*change, 1.0f, 0.15f).setEase(Ease::OutBack);
    Node* n = change;
    changeLeave_ = Sequence();
    changeLeave_.appendInterval(kChangeHold);
    changeLeave_.append(Tweens::move(*n, {0, 40}, kChangeLeave).setRelative().setEase(Ease::OutQuad));
    changeLeave_.join(Tweens::fade(*n, 0, kChangeLeave).setEase(Ease::InQuad));
    changeLeave_.onComplete([this, n] {
        n->setActive(false);
        shownChange_ = 0;
    });
    changeLeave_.setTarget(n);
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
