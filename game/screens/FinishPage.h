#pragma once
// Shown when a level is solved or skipped: the stars, the moves used and the
// level's minimum, and the ten-star bar towards the next reward box. The
// earned stars fill the bar; a bar that is not yet full then offers retry,
// next and a replay of the best solution (raising onRetry, onNext and
// onShowBest), a full one hands over to the reward box page. It is also
// where the game asks for a store rating.

#include "engine/Signal.h"
#include "engine/Sprite.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/PageBase.h"
#include "game/services/StoreReview.h"

#include <string_view>

class FinishPage final : public PageBase {
public:
    // The first finish page made; cleared when it goes.
    static inline FinishPage* Instance = nullptr;
    // Stars collected towards the next reward box (stored by the progress
    // model with each finished level; this page shows them).
    static constexpr const char* kProgressKey = ApplicationModel::kStarBarKey;

    FinishPage();
    ~FinishPage() override;

    engine::Node* retry = nullptr;           // button
    engine::Node* next = nullptr;            // button
    engine::Node* showBest = nullptr;        // button
    engine::Node* boxFill = nullptr;         // box icon: an image filled with the progress
    engine::Node* progressSlider = nullptr;  // the star bar (a slider, 0 to 1)
    engine::Node* progressDesp = nullptr;    // label "3/10"
    engine::Node* boxResultPage = nullptr;   // activated when the bar is full
    engine::Node* moves = nullptr;           // label
    engine::Node* best = nullptr;            // label
    engine::Node* note = nullptr;            // tag with a "label": how the level was passed, when not by moves alone
    engine::Node* finishEff = nullptr;       // finish effect, switched off with the page
    engine::Node* starsTr = nullptr;         // children "star0" .. "star2"
    engine::TimerHandle fillNumberCor;       // the running number count
    engine::SpritePtr boxOpened;             // the box icon's picture once the box is won

    // Raised by the buttons once the page is hidden.
    engine::Signal<> onRetry;
    engine::Signal<> onNext;
    engine::Signal<> onShowBest;
    // The result in words for a screen reader, set by Show.
    std::string resultWords;

    // The card's note (a string-table key) after a solve with the bomb's help, and after a skip.
    static constexpr const char* kBombNote = "finish.bomb_note";
    static constexpr const char* kSkipNote = "finish.skip_note";

    using PageBase::Show;
    // An empty note shows none. Stars that fill no box leave the bar as it is.
    void Show(int stars, int moves, int best, std::string_view noteText = {}, bool fillsBox = true);
    void Retry();
    void Next();
    // Hides the page for the replay of the level's best solution; the replay
    // brings it back with Show(), as it was (nothing is counted again).
    void ShowBest();
    // A tap on the card while the bar still fills: the count, the stars and
    // the bar finish at once, and what follows the bar comes as it would.
    void FinishNow();

    // The stored star progress, 0 to 10.
    static int currStars();

    // What the player answered to the rating prompt.
    void OnRatingAnswer(StoreReview::Answer answer);

    void onEnable() override;
    void onDisable() override;
    const char* typeName() const override { return "FinishPage"; }

private:
    void progress(int stars);
    bool fillsBox_ = true;  // of the result shown
    void revealButtons();
    void fillNumberTo(int from, int to, engine::Node* label, float delay);
    void wiggle(engine::Node& label);
    void popStars(int stars);
    void setGiftOpen(bool open);
    void setSliderValue(float v);
    float sliderValue() const;
    void setBoxFill(float v);
    engine::Tween animateSlider(float to, float delay);

    engine::Tween slider_;
    engine::Tween boxTween_;
    engine::Tween after_;  // buttons or the box page, once the bar is done
    bool boxDue_ = false;  // after_ opens the reward box
    int countTo_ = 0;      // where the running count ends
    engine::SpritePtr boxClosed_;
    engine::NodeRef finishEffRef_;
};
