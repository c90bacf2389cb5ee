#pragma once
// A coin counter on a page: shows the balance of the progress model and
// follows its every change (with the "flystar" sound when it rises), and its
// plus button opens the more-coins offer: a rewarded video for 50 coins,
// raised as onCoinsEarned for the play controller to pay out.

#include "engine/Node.h"
#include "engine/Signal.h"

#include <functional>
#include <string>

class CoinsController final : public engine::Component {
public:
    engine::Node* coinNumber = nullptr;      // label showing the balance
    engine::Node* moreCoinstips = nullptr;   // template of the offer dialog
    int currNumber = 0;                       // the value the label shows
    // Whether the offer may open now; unset, it may.
    std::function<bool()> canOpenOffer;
    // Coins earned by the offer's video, and where from.
    engine::Signal<int, const std::string&> onCoinsEarned;

    void OnPlusClick();

    void onEnable() override;
    void onDisable() override;
    const char* typeName() const override { return "CoinsController"; }
    std::string describe() const override;

private:
    void onDiamondCntChange(int to);
    engine::ScopedConnection changed_;
};
