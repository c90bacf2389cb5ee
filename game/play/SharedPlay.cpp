/*
 * Titles the open board and stores its result, as a daily puzzle when a day is set and as a shared
 * one otherwise.
 */
#include "game/play/SharedPlay.h"

#include "engine/Strings.h"
#include "game/board/PlayRound.h"
#include "game/progress/DailyProgress.h"
#include "game/progress/SharedHistory.h"
#include "game/screens/DateText.h"

// With nothing open there is no day, so the shared title is returned.
std::string SharedPlay::title() const {
    if (const auto d = day())
        return engine::tr("daily.play_title", {{"date", DateText::day(*d)}, {"difficulty", DateText::difficulty(DailyPuzzle::difficultyOf(*d))}});
    return engine::tr("shared.title");
}

bool SharedPlay::record(const RoundResult& r) const {
    if (!open_) return false;
    if (open_->day) return DailyProgress::recordSolve(*open_->day, DailyProgress::today(), r.best, r.stars).recorded;
    return SharedHistory::record({open_->code, r.best, r.stars, open_->board.minSteps});
}
