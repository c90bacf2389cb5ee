#pragma once
// Shown when a level is solved or skipped: the stars, the moves used and the
// level's minimum, and the ten-star bar towards the next reward box. The
// earned stars fill the bar; a bar that is not yet full then offers retry,
// next, a replay of the best solution and Share (raising onRetry, onNext,
// onShowBest and onShare), a full one hands over to the reward box page. It
// is also where the game asks for a store rating. When the player's line
// was longer than the best, the card makes room for a strip of the moves
// beside the best line, filled once the review is in (ShowReview).

#include "engine/Signal.h"
#include "engine/Sprite.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/PageBase.h"
#include "game/services/StoreReview.h"

#include <string_view>
#include <utility>
#include <vector>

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
    engine::Node* share = nullptr;           // button
    engine::Node* strip = nullptr;           // the moves beside the best: "you", "best" (rows of "m0" ..), "line"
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
    // Set by the scene: the nodes below the strip with their places without
    // it, and the card's panel with its place and size without it.
    std::vector<std::pair<engine::Node*, Float2>> belowStrip;
    engine::Node* cardPanel = nullptr;
    Float2 cardAt, cardSize;
    static constexpr float kStripRoom = 180;  // page units the card grows by for the strip

    // Raised by the buttons once the page is hidden.
    engine::Signal<> onRetry;
    engine::Signal<> onNext;
    engine::Signal<> onShowBest;
    // Raised by Share; the page stays.
    engine::Signal<> onShare;
    // The result in words for a screen reader, set by Show (with the
    // strip's line when the review was in before the card opened).
    std::string resultWords;

    // The card's note (a string-table key) after a solve with the bomb's help, and after a skip.
    static constexpr const char* kBombNote = "finish.bomb_note";
    static constexpr const char* kSkipNote = "finish.skip_note";
    // Show best's place left of the middle, Share on its right.
    static constexpr float kShowBestBesideShare = -125;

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

    // The review of the player's moves the strip shows.
    struct Review {
        int playerMoves = 0;    // the player's line, the drive-out included
        int best = 0;           // the best line from the start
        int leftAt = 0;         // the first move off every shortest solution (from 1)
        int bestFromThere = 0;  // fewest moves from the board before it
        int tookFromThere = 0;  // the player's from there
    };
    // Marks drawn in a row at most; a longer line shows its first ones.
    static constexpr int kStripMarks = 40;
    // Before Show: whether the card makes room for the strip (it stays
    // empty until ShowReview). The room is kept until the next call.
    void ExpectReview(bool on);
    bool expectsReview() const { return stripRoom_; }
    // Fills the strip; nothing when the player's line left no shortest one.
    void ShowReview(const Review& r);
    // "From move 7 the best needed 5 more; you took 9" in the current language.
    static std::string ReviewLine(const Review& r);
    // The text a player sends, in the current language (ShareCode::shareText's words).
    static std::string ShareText(int moves, int best, const std::string& link);
    void Share();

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
    bool stripRoom_ = false;
    std::string reviewWords_;  // the strip's line, said with the result
    bool shareable_ = true;  // of the result shown: a skip has nothing to share
    engine::NodeRef finishEffRef_;
};
