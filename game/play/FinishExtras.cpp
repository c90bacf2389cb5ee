/*
 * Compares a solved round's moves with the best line and shares the result. startReview copies the
 * move history, adds the drive-out and steps a solver run once a frame. The run and the finish
 * card may be ready in either order: deliver keeps the result until cardOpens has marked the card
 * open, and cardOpens calls deliver again if the run has already finished. stop clears all of this
 * state and precedes each new review. share stands apart, needing only the current level and move
 * count.
 */
#include "game/play/FinishExtras.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Strings.h"
#include "game/board/ShareCode.h"
#include "game/play/GameManager.h"
#include "game/screens/FinishPage.h"
#include "game/screens/NoticeLine.h"
#include "game/services/GameLinks.h"

#include <algorithm>

using namespace engine;

namespace {

// The drive-out as a step of the play history: the target car from its
// cells to the exit's, in the board frame (a horizontal car's columns +x, a
// vertical car's rows up +y), as PlayState::recordMove writes moves.
Klotski::SolveStep driveStep(const RoundChange& c, const PlayState& s) {
    Klotski::SolveStep step(static_cast<int32_t>(s.changedMoves.size()), 1, 1, {});
    if (c.from.empty() || c.to.empty()) return step;
    // The smallest column and row stand for the car, so the order of its cells does not matter.
    auto least = [](const std::vector<Int2>& cells) {
        Int2 m = cells.front();
        for (Int2 p : cells) m = {std::min(m.x, p.x), std::min(m.y, p.y)};
        return m;
    };
    const Int2 d = least(c.to) - least(c.from);
    const PlayCar* target = s.car(1);
    // Grid rows grow downward: a vertical car going from top row 3 to row 0 has d (0, -3),
    // recorded as (0, 3), upward.
    step.distance = target && target->direction.y != 0 ? Int2{-d.x, -d.y} : d;
    return step;
}

} // namespace

void FinishExtras::startReview(const RoundChange& out) {
    // Runs before the checks, so an earlier round's review is dropped even when this one gets
    // none.
    stop();
    const PlayState& s = gm_.play();
    if (!out.solved || out.solved->bombed || out.solved->how != RoundResult::How::DrivenOut) return;
    if (s.currMoves <= gm_.currLv.minSteps) return;
    std::vector<Klotski::SolveStep> line = s.changedMoves;
    line.push_back(driveStep(out, s));
    run_ = std::make_unique<MoveReviewRun>(gm_.currLv, std::move(line));
    ticks_ = Timers::everyFrame(
        [this](float) {
            // True keeps the timer for another frame; on false the result is delivered and the
            // timer ends.
            if (run_->step()) return true;
            deliver();
            return false;
        },
        &gm_.node());
}

void FinishExtras::cardOpens() {
    FinishPage* page = FinishPage::Instance;
    if (!page) return;
    cardOpen_ = true;
    page->ExpectReview(run_ != nullptr);
    if (run_ && run_->finished()) deliver();
}

void FinishExtras::deliver() {
    if (!run_ || !run_->finished()) return;
    review_ = run_->result();
    if (!review_) Log::error("the review of the moves failed: " + run_->why());
    if (!cardOpen_) return;
    FinishPage* page = FinishPage::Instance;
    if (!page) return;
    // A failed run and a result with leftAt at zero or below both take back the room that
    // cardOpens reserved.
    if (!review_ || review_->leftAt <= 0) {
        // Nothing to show after all: the card closes its room.
        page->ExpectReview(false);
        return;
    }
    page->ShowReview({review_->playerMoves, review_->best, review_->leftAt, review_->bestFromThere, review_->tookFromThere});
}

void FinishExtras::stop() {
    ticks_.stop();
    run_.reset();
    review_.reset();
    cardOpen_ = false;
}

std::string FinishExtras::linkFor(const std::string& code, const std::string& pageAddress) {
    return ShareCode::link(code, pageAddress.empty() ? GameLinks::SharePageUrl : pageAddress);
}

void FinishExtras::share() {
    App* app = App::current();
    if (!app) return;
    std::string why;
    // A shared board being played reuses its own code; only encode can fail and fill why.
    const auto code = gm_.flow.shared().active() ? std::optional<std::string>(gm_.flow.shared().code()) : ShareCode::encode(gm_.currLv, &why);
    if (!code) {
        Log::error("nothing to share: " + why);
        if (NoticeLine::Instance) NoticeLine::Instance->Show(tr("finish.share_failed"));
        return;
    }
    const std::string link = linkFor(*code, app->platform().pageAddress());
    const std::string text = FinishPage::ShareText(gm_.play().currMoves, gm_.currLv.minSteps, link);
    using Outcome = platform::Platform::ShareOutcome;
    const Outcome got = app->platform().share(text, link);
    // The share has already happened here, so a missing notice line costs only the message.
    // Outcomes other than Copied and Failed show nothing.
    if (!NoticeLine::Instance) return;
    if (got == Outcome::Copied) NoticeLine::Instance->Show(tr("finish.copied"));
    if (got == Outcome::Failed) NoticeLine::Instance->Show(tr("finish.share_failed"));
}
