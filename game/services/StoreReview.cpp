#include "game/services/StoreReview.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"

#include <utility>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

using namespace engine;

StoreReview::StoreReview() {
    if (!Instance) Instance = this;
}

StoreReview::~StoreReview() {
    if (Instance == this) Instance = nullptr;
}

StoreReview::Store StoreReview::platformStore() {
#if defined(__ANDROID__)
    return Store::GooglePlay;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return Store::AppStore;
#else
    return Store::None;
#endif
}

bool StoreReview::neverAsk() const { return PrefsStore::getInt(kNeverAskKey, 0) != 0; }

void StoreReview::NeverAskAgain() { PrefsStore::setInt(kNeverAskKey, 1); }

bool StoreReview::CanRequestReview() {
    if (neverAsk() || open_ || !prompt) return false;
    if (asked_ && ++chancesSinceAsked_ <= kChancesBetweenPrompts) return false;
    return true;
}

void StoreReview::RequestReview(std::function<void(Answer)> onAnswer) {
    if (open_ || !prompt) return;
    asked_ = true;
    chancesSinceAsked_ = 0;
    open_ = true;
    onAnswer_ = std::move(onAnswer);
    prompt([this](Answer a) { answer(a); });
}

void StoreReview::answer(Answer a) {
    if (!open_) return;
    open_ = false;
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

std::string StoreReview::rateLink() const {
    std::string link = storeLink();
    return link.empty() ? projectPage : link;
}

void StoreReview::openLink(const std::string& url) const {
    Log::debug("open " + url);
    if (App* app = App::current()) app->platform().openUrl(url);
}

void StoreReview::sendFeedback() const {
    if (supportMail) supportMail(supportEmail);
    else openLink("mailto:" + supportEmail);
}
