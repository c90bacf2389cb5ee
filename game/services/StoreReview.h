#pragma once
// The store-review service: whether the game may ask for a rating now, the
// ask itself and "never ask again", which is kept in the progress store. Its
// settings name the store, the app's ids there and the support address. The
// prompt (an in-game dialog: rate, feedback, later, no thanks) is a page the
// scene hands in as a callback; the service knows no page.

#include "engine/Node.h"
#include "game/services/GameLinks.h"

#include <functional>
#include <string>

class StoreReview final : public engine::Component {
public:
    enum class Answer { Refuse, Postpone, Feedback, Rate };
    enum class Store { None, AppStore, GooglePlay };

    // The first service made; cleared when it goes.
    static inline StoreReview* Instance = nullptr;
    static constexpr const char* kNeverAskKey = "rate_never_ask";
    // After a prompt the player put off, this many chances pass before the next.
    static constexpr int kChancesBetweenPrompts = 3;

    StoreReview();
    ~StoreReview() override;

    // The store of the platform the game was built for: the App Store on
    // iOS, Google Play on Android, none on the desktop and the web.
    static Store platformStore();

    // Settings, from GameLinks.
    Store store = platformStore();
    std::string appStoreId = GameLinks::AppStoreId;
    std::string applicationId = GameLinks::ApplicationId;
    std::string supportEmail = GameLinks::SupportEmail;
    std::string projectPage = GameLinks::ProjectPageUrl;
    // Sends the support mail to an address; without one a plain mail link opens.
    std::function<void(const std::string&)> supportMail;
    // Opens the prompt; it hands the player's answer to the function it is
    // given, once. Without a prompt the game never asks.
    std::function<void(std::function<void(Answer)>)> prompt;

    bool CanRequestReview();
    // Opens the prompt; the answer comes once, when the player picks one.
    void RequestReview(std::function<void(Answer)> onAnswer);
    void NeverAskAgain();
    bool neverAsk() const;

    // The store's write-a-review link for this app ("" when there is no store).
    std::string storeLink() const;
    // Where "Rate" leads: the store's link, else the game's own page.
    std::string rateLink() const;
    void openLink(const std::string& url) const;
    void sendFeedback() const;

    // The player's answer to the open prompt (ignored when none is open).
    void answer(Answer a);

    const char* typeName() const override { return "StoreReview"; }

private:
    std::function<void(Answer)> onAnswer_;
    bool open_ = false;  // a prompt waits for its answer
    bool asked_ = false;
    int chancesSinceAsked_ = 0;
};
