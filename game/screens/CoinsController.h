#pragma once
// A coin counter on a page: shows the balance of the progress model and
// follows its every change (with the "flystar" sound when it rises), shows
// each change beside it ("−50" when a hint is paid, "+30" as a grant's
// coins land, counting up with each landing coin), and its
// plus button opens the more-coins offer: a rewarded video for 50 coins,
// raised as onCoinsEarned for the play controller to pay out.

#include "engine/Node.h"
#include "engine/Signal.h"
#include "engine/Tween.h"

#include <cstdint>

#include <functional>
#include <string>

class CoinsController final : public engine::Component {
public:
    engine::Node* coinNumber = nullptr;      // label showing the balance
    engine::Node* moreCoinstips = nullptr;   // template of the offer dialog
    // The change's pill (a CanvasGroup, faded whole) and its "label" child;
    // hidden while nothing changes.
    engine::Node* change = nullptr;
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

    // The figure the change pill shows now (0 when hidden).
    int shownChange() const { return shownChange_; }

    // Ink of the change's figure: a gain and a loss (the dark look has its own).
    static constexpr uint32_t kGainInk = 0x157a3c, kLossInk = 0xb42318;
    // A change stays this long after the last one, then floats up and fades.
    static constexpr float kChangeHold = 0.8f, kChangeLeave = 0.45f;

private:
    void onDiamondCntChange(int to);
    void showChange(int by);
    engine::ScopedConnection changed_;
    int shownChange_ = 0;
    Float2 changeHome_;
    bool changeHomeKept_ = false;
    engine::Sequence changeLeave_;
};
