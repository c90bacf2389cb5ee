/*
 * Plays a level's result on the card as a timed sequence. Show writes the labels and hides the
 * buttons, then progress pops the stars, counts the number up and moves the bar. The bar's tween
 * drives what follows: its completion either brings the buttons or, after a pause, opens the
 * reward box page. FinishNow completes that same tween early, so a tap and a full wait end in the
 * same step. ExpectReview has to come before ShowReview, and both before Show if the strip's line
 * is to be part of resultWords.
 */
#include "game/screens/FinishPage.h"

#include "engine/Log.h"
#include "engine/Strings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/board/GameConstant.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/AccessText.h"
#include "game/screens/FinishPageEffect.h"
#include "game/screens/MusicController.h"
#include "game/services/StatisticsController.h"

#include <algorithm>
#include <memory>

using namespace engine;

namespace {
// Shared by the bar and the box icon's fill.
constexpr float kBarSeconds = 0.5f;
constexpr float kRetryAfterBar = 0.1f;
// Counted from retry, so next, show best and Share come 0.4 s after the bar is done.
constexpr float kNextAfterRetry = 0.3f;
constexpr float kBoxPageAfterBar = 0.75f;
// Also the time a number takes to shrink back from its swell, so one pulse is over when the next
// number is due.
constexpr float kCountStep = 0.1f;
// The earned stars pop in one after another, landing before the bar starts.
constexpr float kFirstStarAt = 0.2f;
// Shorter than a pop, so the pops overlap: the second star starts at 0.5 s while the first lands
// at 0.55 s.
constexpr float kStarEvery = 0.3f;
constexpr float kStarPop = 0.35f;
constexpr float kCountPulse = 1.3f;
constexpr float kGiftPop = 1.35f;

// The bar starts once the stars have landed: about 1.08, 1.5 and 1.92 s for 1, 2 and 3.
float barDelay(int stars) { return static_cast<float>(stars) * 0.41666666f + 0.6666667f; }

std::string progressText(int stars) { return std::to_string(stars) + "/" + std::to_string(GameConstant::FinishBaseStars); }
} // namespace

FinishPage::FinishPage() {
    if (!Instance) Instance = this;
}

// The count's callback holds this page, so it must not outlive it. A page that is not the
// registered one leaves Instance alone.
FinishPage::~FinishPage() {
    fillNumberCor.stop();
    if (Instance == this) Instance = nullptr;
}

// A stored value outside 0 to 10 (an old or damaged store) is read within
// the range, so the bar never shows more than a full box or less than none.
int FinishPage::currStars() { return ApplicationModel::boxStars(); }

// noteText is a string-table key, translated here, and is compared with kSkipNote by its
// characters. The buttons are hidden first because only revealButtons brings them back, and it
// reads shareable_ when it does.
void FinishPage::Show(int stars, int movesUsed, int minSteps, std::string_view noteText, bool fillsBox) {
    fillsBox_ = fillsBox;
    shareable_ = noteText != kSkipNote;
    if (retry) retry->setActive(false);
    if (next) next->setActive(false);
    if (showBest) showBest->setActive(false);
    if (share) share->setActive(false);
    setLabel(moves, std::to_string(movesUsed));
    setLabel(best, std::to_string(minSteps));
    setLabel(note ? note->childNamed("label") : nullptr, noteText.empty() ? std::string() : engine::tr(noteText));
    if (note) note->setActive(!noteText.empty());
    resultWords = AccessText::finished(movesUsed, stars, minSteps, noteText.empty() ? std::string() : engine::tr(noteText));
    // reviewWords_ is empty unless ShowReview ran since the last ExpectReview, so a strip filled
    // later is not in these words.
    if (stripRoom_ && !reviewWords_.empty()) resultWords += " " + reviewWords_;
    Show();
    if (finishEff) {
        finishEff->setActive(true);
        if (auto* fx = finishEff->getComponent<FinishPageEffect>()) fx->Play();
    }
    progress(stars);
    StoreReview* review = StoreReview::Instance;
    if (ApplicationModel::canShowRateUs() && review && review->CanRequestReview()) {
        // The answer may come after the page has gone, so the callback holds a weak reference and
        // looks the page up again.
        NodeRef self(&node());
        review->RequestReview([self](StoreReview::Answer a) {
            if (Node* n = self.get())
                if (auto* page = n->getComponent<FinishPage>()) page->OnRatingAnswer(a);
        });
    }
}

// Sets everything to the state before this result, then animates to the state after it. With 3
// stars stored before and 2 earned, the bar goes from 0.3 to 0.5 and the label from 3/10 to 5/10,
// starting after 1.5 s.
void FinishPage::progress(int stars) {
    if (starsTr) {
        for (int i = 0; i < 3; ++i)
            if (Node* s = starsTr->childNamed("star" + std::to_string(i))) s->setActive(false);
        for (int i = 0; i < stars && i < 3; ++i)
            if (Node* s = starsTr->childNamed("star" + std::to_string(i))) s->setActive(true);
        popStars(stars);
    }
    // The buttons of an earlier result are not to come back; a reward box
    // already due still opens. A bar still moving from the last result ends
    // now, its completion included.
    if (!boxDue_) after_.kill();
    // Comes before the new values are set, because completing the old bar writes its own end value
    // and label, which would otherwise overwrite them.
    if (slider_.isActive()) slider_.complete();
    // The stars are in the store already, with the level's result: the bar
    // shows the step from where it was.
    const ApplicationModel::StarBarStep step = stars > 0 && fillsBox_ ? ApplicationModel::starBarStepFor(stars) : ApplicationModel::StarBarStep{currStars()};
    const int before = step.before;
    const float full = static_cast<float>(GameConstant::FinishBaseStars);
    setSliderValue(static_cast<float>(before) / full);
    setBoxFill(static_cast<float>(before) / full);
    setLabel(progressDesp, progressText(before));
    fillNumberCor.stop();
    boxTween_.kill();
    setGiftOpen(false);
    if (stars <= 0 || !fillsBox_) {
        // Nothing to add; the page must still offer its way on.
        revealButtons();
        return;
    }
    const float delay = barDelay(stars);
    if (step.boxWon) {
        // The count stops at the full box, not at before + stars: from 9 with 3 stars it runs 9,
        // 10.
        fillNumberTo(before, GameConstant::FinishBaseStars, progressDesp, delay);
        if (boxFill) boxTween_ = Tweens::fill(*boxFill, 1, kBarSeconds).setEase(Ease::OutSine);
        slider_ = animateSlider(1, delay).onComplete([this] {
            // While this is set, progress leaves after_ running, so a new result during the pause
            // cannot cancel the reward box.
            boxDue_ = true;
            setGiftOpen(true);
            after_ = Tweens::sequence()
                         .appendInterval(kBoxPageAfterBar)
                         .appendCallback([this] {
                             // Cleared before the page changes, so the next result may cancel
                             // after_ again.
                             boxDue_ = false;
                             if (boxResultPage) boxResultPage->setActive(true);
                             Hide();
                             if (StatisticsController::Instance) StatisticsController::Instance->LogEvent(GameConstant::GiftBoxeShow);
                         })
                         .setTarget(&node());
        });
        return;
    }
    fillNumberTo(before, before + stars, progressDesp, delay);
    const int now = before + stars;
    const float to = static_cast<float>(now) / full;
    // Same length, ease and delay as the bar, so the icon and the bar fill together.
    if (boxFill) boxTween_ = Tweens::fill(*boxFill, to, kBarSeconds).setEase(Ease::OutSine).setDelay(delay);
    slider_ = animateSlider(to, delay).onComplete([this, now] {
        setLabel(progressDesp, progressText(now));
        revealButtons();
    });
}

void FinishPage::popStars(int stars) {
    for (int i = 0; i < stars && i < 3; ++i) {
        Node* s = starsTr->childNamed("star" + std::to_string(i));
        if (!s) continue;
        // Ends a pop left from an earlier result, which would fight this one over the scale. The
        // star then waits at scale 0 until its delay is over.
        Tweens::kill(*s);
        s->setLocalScale(0.0f);
        Tweens::scale(*s, 1.0f, kStarPop).setEase(Ease::OutBack).setDelay(kFirstStarAt + kStarEvery * static_cast<float>(i));
    }
}

// The box icon at the bar's end: closed while the stars gather, open with a
// pop once they make a box.
void FinishPage::setGiftOpen(bool open) {
    if (!boxFill) return;
    Node* box = boxFill->parent();
    // The filled picture and the "empty" one behind it have to change together, or the icon would
    // show half a closed box and half an open one.
    for (Node* n : {boxFill, box ? box->childNamed("empty") : nullptr}) {
        auto* img = n ? n->getComponent<Image>() : nullptr;
        if (!img) continue;
        // Remembers the closed picture before it is first replaced. Without boxOpened the closed
        // one stays, and only the pop shows the win.
        if (!boxClosed_) boxClosed_ = img->sprite;
        img->sprite = open && boxOpened ? boxOpened : boxClosed_;
    }
    if (!box) return;
    Tweens::kill(*box);
    box->setLocalScale(1.0f);
    if (open)
        Tweens::sequence()
            .append(Tweens::scale(*box, kGiftPop, 0.15f).setEase(Ease::OutQuad))
            .append(Tweens::scale(*box, 1.0f, 0.3f).setEase(Ease::OutBack))
            .setTarget(box);
}

// Does nothing once the bar is done, so a late tap cannot bring the buttons or the box early.
void FinishPage::FinishNow() {
    if (!slider_.isActive()) return;
    if (starsTr)
        for (const auto& s : starsTr->children()) Tweens::complete(*s);
    if (fillNumberCor.running()) {
        fillNumberCor.stop();
        // The bar's completion does not write the label when a box is won, so the final number is
        // set here from countTo_.
        setLabel(progressDesp, progressText(countTo_));
        if (progressDesp) wiggle(*progressDesp);
    }
    boxTween_.complete();
    // Its completion step runs now: the buttons, or the reward box, follow
    // as they follow a bar that ran to its end.
    slider_.complete();
}

// Replaces after_, the same handle the reward box uses; progress kills it when a new result comes
// before the buttons are out.
void FinishPage::revealButtons() {
    after_ = Tweens::sequence()
                 .appendInterval(kRetryAfterBar)
                 .appendCallback([this] {
                     if (retry) retry->setActive(true);
                 })
                 .appendInterval(kNextAfterRetry)
                 .appendCallback([this] {
                     if (next) next->setActive(true);
                     if (showBest) {
                         // Beside Share, or alone in the middle when the card has no Share (a skip).
                         if (auto* rt = engine::RectTransform::of(*showBest); rt && share) {
                             // Only x changes; the height set by the scene is kept.
                             const Float2 at = rt->anchoredPosition();
                             rt->setAnchoredPosition({shareable_ ? kShowBestBesideShare : 0.0f, at.y});
                         }
                         showBest->setActive(true);
                     }
                     if (share) share->setActive(shareable_);
                 })
                 .setTarget(&node());
}

Tween FinishPage::animateSlider(float to, float delay) {
    // The tween reads its start from the slider. Without a slider it still runs and moves nothing,
    // so its completion still brings the buttons or the box.
    Tween t = Tweens::to([this] { return sliderValue(); }, [this](float v) { setSliderValue(v); }, to, kBarSeconds);
    t.setEase(Ease::OutSine).setDelay(delay).setTarget(progressSlider ? progressSlider : &node());
    return t;
}

void FinishPage::setSliderValue(float v) {
    if (auto* s = progressSlider ? progressSlider->getComponent<Slider>() : nullptr) s->setValueWithoutNotify(v);
}

float FinishPage::sliderValue() const {
    auto* s = progressSlider ? progressSlider->getComponent<Slider>() : nullptr;
    return s ? s->value() : 0.0f;
}

void FinishPage::setBoxFill(float v) {
    if (auto* img = boxFill ? boxFill->getComponent<Image>() : nullptr) img->setFillAmount(v);
}

void FinishPage::fillNumberTo(int from, int to, Node* label, float delay) {
    // Counts on the label a step every 0.1 s once the delay has passed, then
    // gives it a small wiggle. It stops with the page.
    struct Count {
        int number;
        float waited = 0;
        float wait;
    };
    // Shared, so the count's state lives on between frames for as long as the callback does.
    auto c = std::make_shared<Count>(Count{from, 0, delay});
    NodeRef labelRef(label);
    countTo_ = to;
    fillNumberCor = Timers::everyFrame(
        [this, c, to, labelRef](float dt) {
            c->waited += dt;
            // From 3 to 5 with a delay of 1.5 s, 3 is shown at about 1.5 s, 4 at 1.6 s and 5 at
            // 1.7 s. A frame shows one number at most, so slow frames stretch the count instead of
            // skipping numbers.
            if (c->waited < c->wait) return true;
            Node* l = labelRef.get();
            setLabel(l, progressText(c->number));
            // Each number swells a little as it lands.
            if (l && !ApplicationModel::reducedMotion()) {
                l->setLocalScale(kCountPulse);
                Tweens::scale(*l, 1.0f, kCountStep).setEase(Ease::OutQuad);
            }
            // Tested after the number is shown, so equal ends still show it once. Returning false
            // ends the timer.
            if (c->number == to) {
                if (l) wiggle(*l);
                return false;
            }
            c->number += c->number < to ? 1 : -1;
            c->waited = 0;
            c->wait = kCountStep;
            return true;
        },
        &node());
}

void FinishPage::wiggle(Node& label) {
    if (ApplicationModel::reducedMotion()) return;
    Tweens::sequence()
        .append(Tweens::rotate(label, 10, 0.2f))
        .append(Tweens::rotate(label, -10, 0.2f))
        .append(Tweens::rotate(label, 0, 0.1f))
        .setTarget(&label);
}

// The signal comes last, so a listener that shows this page again is not undone by the Hide.
void FinishPage::Retry() {
    MusicController::PlayMusicByName("Click");
    Hide();
    onRetry.emit();
}

void FinishPage::Next() {
    MusicController::PlayMusicByName("Click");
    Hide();
    onNext.emit();
}

void FinishPage::ShowBest() {
    MusicController::PlayMusicByName("Click");
    Hide();
    onShowBest.emit();
}

void FinishPage::Share() {
    MusicController::PlayMusicByName("Click");
    onShare.emit();
}

std::string FinishPage::ShareText(int moves, int best, const std::string& link) {
    return engine::Strings::plural("finish.share_text", moves, {{"moves", std::to_string(moves)}, {"best", std::to_string(best)}, {"link", link}});
}

// The plural form follows the moves the best line needed, not the player's count.
std::string FinishPage::ReviewLine(const Review& r) {
    return engine::Strings::plural("finish.review", r.bestFromThere,
                                   {{"move", std::to_string(r.leftAt)}, {"best", std::to_string(r.bestFromThere)}, {"took", std::to_string(r.tookFromThere)}});
}

namespace {
// The strip's colours: moves on a shortest line, the first off it, the
// rest of the player's, and the best line's.
const Color kOnBest = Color::rgb(0x22a355);
const Color kLeftHere = Color::rgb(0xf0772a);
const Color kAfter = Color::rgb(0x9aa0bf);
const Color kBestLine = Color::rgb(0xf2b705);
constexpr float kStripWidth = 560;  // of a row's marks, page units
constexpr float kMarkPitch = 36;    // at most
} // namespace

// Places are worked out from the stored ones, so repeated calls do not add up. With the strip, the
// nodes below move by 180, while the panel grows by 180 and moves by half of that, since its size
// spreads to both sides of a centred pivot.
void FinishPage::ExpectReview(bool on) {
    stripRoom_ = on;
    const float drop = on ? -kStripRoom : 0;
    for (auto& [n, at] : belowStrip)
        if (auto* rt = n ? RectTransform::of(*n) : nullptr) rt->setAnchoredPosition(at + Float2{0, drop});
    if (auto* rt = cardPanel ? RectTransform::of(*cardPanel) : nullptr) {
        rt->setAnchoredPosition(cardAt + Float2{0, drop / 2});
        rt->setSize(cardSize + Float2{0, -drop});
    }
    // Empty until the review is in.
    if (strip) strip->setActive(false);
    // Keeps the last level's line out of the next result's words.
    reviewWords_.clear();
}

void FinishPage::ShowReview(const Review& r) {
    if (!strip || !stripRoom_ || r.leftAt <= 0) return;
    const int longest = std::max(r.playerMoves, r.best);
    // Marks are spread over the longer row, so both rows share one scale. Lines of 10, 20 and 60
    // moves give a pitch of 36, 28 and 14, the last because the length is capped at 40 marks.
    const float pitch = std::min(kMarkPitch, kStripWidth / static_cast<float>(std::clamp(longest, 1, kStripMarks)));
    const float side = std::max(6.0f, pitch - 6);
    // Marks count from 0 but moves from 1, hence i + 1. A marked value of 0 matches no move, so
    // the best row has no enlarged mark.
    auto fillRow = [&](const char* row, int count, int marked, auto colourOf) {
        Node* rowNode = strip->childNamed(row);
        if (!rowNode) return;
        for (int i = 0; i < kStripMarks; ++i) {
            Node* m = rowNode->childNamed("m" + std::to_string(i));
            if (!m) continue;
            const bool shown = i < count;
            // Marks past the count are switched off, since a longer line may have used them
            // before.
            m->setActive(shown);
            if (!shown) continue;
            if (auto* rt = RectTransform::of(*m)) {
                rt->setAnchoredPosition({pitch * (static_cast<float>(i) + 0.5f), 0});
                rt->setSize(Float2{side, side} * (i + 1 == marked ? 1.3f : 1.0f));
            }
            if (auto* img = m->getComponent<Image>()) img->setColor(colourOf(i + 1));
        }
    };
    // With leftAt 7, moves 1 to 6 have the on-best colour, 7 is the larger mark where the line was
    // left, and 8 onwards have the third colour.
    fillRow("you", r.playerMoves, r.leftAt, [&](int move) { return move < r.leftAt ? kOnBest : move == r.leftAt ? kLeftHere : kAfter; });
    fillRow("best", r.best, 0, [](int) { return kBestLine; });
    reviewWords_ = ReviewLine(r);
    setLabel(strip->childNamed("line"), reviewWords_);
    strip->setActive(true);
}

void FinishPage::OnRatingAnswer(StoreReview::Answer answer) {
    StoreReview* review = StoreReview::Instance;
    if (!review) return;
    switch (answer) {
    case StoreReview::Answer::Rate:
        // An empty link opens nothing, but the player has answered and is not asked again.
        if (std::string link = review->rateLink(); !link.empty()) review->openLink(link);
        review->NeverAskAgain();
        break;
    case StoreReview::Answer::Feedback:
        review->sendFeedback();
        review->NeverAskAgain();
        break;
    case StoreReview::Answer::Refuse:
        review->NeverAskAgain();
        break;
    // The one answer that leaves the prompt free to come back.
    case StoreReview::Answer::Postpone:
        break;
    }
}

// Taken while the page is being enabled, for onDisable to use when finishEff itself may no longer
// point to a live node.
void FinishPage::onEnable() { finishEffRef_ = NodeRef(finishEff); }

void FinishPage::onDisable() {
    fillNumberCor.stop();
    // Through a weak reference: when the page goes, its children go first.
    if (Node* eff = finishEffRef_.get()) eff->setActive(false);
}
