#pragma once
// The finish page's extras in the play controller. The review of the
// player's moves beside the best: started at the winning move and spread
// over the frames, one solve a frame (a solve of a hard board takes a few
// milliseconds, and the review needs up to the best's length plus two), so
// it is mostly done while the car drives out and the card waits; the card
// makes room for the strip when the line was longer than the best and fills
// it once the review is in. And Share: the board's code, its link and the
// result's line in the player's language, handed to the platform, with a
// notice when it went to the clipboard. One part of GameManager.

#include "engine/Timers.h"
#include "game/solver/MoveReview.h"

#include <memory>
#include <string>
#include <vector>

class GameManager;
struct RoundChange;

class FinishExtras {
public:
    explicit FinishExtras(GameManager& gm) : gm_(gm) {}
    ~FinishExtras() { stop(); }

    // The round was just solved by driveOut (its answer): the review of the
    // line that solved it starts, unless it was a best line or a bomb made
    // the board another.
    void startReview(const RoundChange& driveOut);
    // The finish card opens: room for the strip while a review is due, the
    // strip filled at once when the review is in.
    void cardOpens();
    // The level goes (retry, next, another level): the review with it.
    void stop();
    bool reviewing() const { return run_ && !run_->finished(); }
    // The last review finished, if any.
    const std::optional<MoveReview>& review() const { return review_; }

    // The result shared: the level's moves, its best and the board's link.
    void share();
    // The address a shared board opens at: the web page's own, else the game's site.
    static std::string linkFor(const std::string& code, const std::string& pageAddress);

private:
    void deliver();

    GameManager& gm_;
    std::unique_ptr<MoveReviewRun> run_;
    std::optional<MoveReview> review_;
    engine::TimerHandle ticks_;
    bool cardOpen_ = false;
};
