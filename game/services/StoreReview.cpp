#include "game/services/StoreReview.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "game/screens/MusicController.h"

#include <utility>

using namespace engine;

StoreReview::StoreReview() {
    if (!Instance) Instance = this;
}

StoreReview::~StoreReview() {
    if (Instance == this) Instance = nullptr;
}

bool StoreReview::neverAsk() const { return PrefsStore::getInt(kNeverAskKey, 0) != 0; }

void StoreReview::NeverAskAgain() { PrefsStore::setInt(kNeverAskKey, 1); }

bool StoreReview::CanRequestReview() {
    if (neverAsk() || node().activeSelf()) return false;
    if (asked_ && ++chancesSinceAsked_ <= kChancesBetweenPrompts) return false;
    return true;
}

void StoreReview::RequestReview(std::function<void(Answer)> onAnswer) {
    if (node().activeSelf()) return;
    asked_ = true;
    chancesSinceAsked_ = 0;
    onAnswer_ = std::move(onAnswer);
    node().setActive(true);
}

void StoreReview::answer(Answer a) {
    if (!node().activeSelf()) return;
    MusicController::PlayMusicByName("Click");
    node().setActive(false);
    if (auto fn = std::exchange(onAnswer_, {})) fn(a);
}

std::string StoreReview::storeLink() const {
    switch (store) {
    case Store::AppStore:
        return "https://apps.apple.com/app/id" + appStoreId + "?action=write-review";
    case Store::GooglePlay:
        return "market://details?id=" + applicationId;
    case Store::None:
        break;
    }
    return {};
}

void StoreReview::openLink(const std::string& url) const {
    Log::debug("open " + url);
    if (App* app = App::current()) app->platform().openUrl(url);
}

void StoreReview::sendFeedback() const {
    if (supportMail) supportMail(supportEmail);
    else openLink("mailto:" + supportEmail);
}
