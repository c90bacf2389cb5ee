#include "game/play/SharedPlay.h"

#include "game/board/PlayRound.h"
#include "game/progress/SharedHistory.h"

bool SharedPlay::record(const RoundResult& r) const {
    if (!open_) return false;
    return SharedHistory::record({open_->code, r.best, r.stars, open_->board.minSteps});
}
