#pragma once
// The reward box, opened by the finish page when ten stars are collected:
// it grants a base amount of coins, doubled by a rewarded video, or the
// base amount through the no-thanks button that grows in after a pause.
// The grant is raised as onGrant for the play controller to pay out; once
// the coins have flown to the counter the page raises onNext. One grant per
// box: every press after the first is ignored until the page opens again.

#include "engine/Signal.h"
#include "engine/Tween.h"

#include <functional>
#include <string>
#include "game/progress/ApplicationModel.h"
#include "game/screens/PageBase.h"

class BoxResultPage final : public PageBase {
public:
    static constexpr int kBaseCount = 30;
    static constexpr float kNoThanksDelay = 3.0f;
    // Set while a full bar's box waits for its grant: a box left unopened
    // when the game ends gives its base coins at the next start.
    static constexpr const char* kBoxDueKey = ApplicationModel::kBoxDueKey;
    static void ClaimUnopenedBox();

    engine::Node* coinBase = nullptr;     // label "+30"
    engine::Node* noThanksBtn = nullptr;  // button
    // Scene content that steps aside while the coins fly: the dim and the box panel.
    engine::Node* dim = nullptr;
    engine::Node* content = nullptr;  // with a CanvasGroup
    int baseCount = kBaseCount;
    bool clicked = false;
    // The coins granted and where from; the handler calls the function once
    // they have landed. With no handler the page leaves at once.
    engine::Signal<int, const std::string&, std::function<void()>> onGrant;
    // On to the next level, as the page leaves.
    engine::Signal<> onNext;

    void OnVedioclick();
    void OnNoThanksclick();

    void onEnable() override;
    const char* typeName() const override { return "BoxResultPage"; }

private:
    void grant(int amount, const std::string& origin);
    void leave();

    engine::Tween noThanksGrow_;
    float dimAlpha_ = -1;  // the dim's alpha as built
};
