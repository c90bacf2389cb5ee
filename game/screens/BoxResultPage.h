#pragma once
// The reward box, opened by the finish page when ten stars are collected:
// it grants a base amount of coins, doubled by a rewarded video, or the
// base amount through the no-thanks button that grows in after a pause.
// Once the coins have flown to the counter the game goes on to the next
// level. One grant per box: every press after the first is ignored until
// the page opens again.

#include "engine/Tween.h"
#include "game/screens/PageBase.h"

class BoxResultPage final : public PageBase {
public:
    static constexpr int kBaseCount = 30;
    static constexpr float kNoThanksDelay = 3.0f;
    // Set while a full bar's box waits for its grant: a box left unopened
    // when the game ends gives its base coins at the next start.
    static constexpr const char* kBoxDueKey = "reward_box_due";
    static void ClaimUnopenedBox();

    engine::Node* coinBase = nullptr;     // label "+30"
    engine::Node* noThanksBtn = nullptr;  // button
    // Scene content that steps aside while the coins fly: the dim and the box panel.
    engine::Node* dim = nullptr;
    engine::Node* content = nullptr;  // with a CanvasGroup
    int baseCount = kBaseCount;
    bool clicked = false;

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
