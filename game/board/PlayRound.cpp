/*
 * Runs one round by joining a PlayState to a phase and a busy flag. apply and slide pass through
 * fits, then PlayState::applyMove, and answer with a RoundChange started by changeOf. slide moves
 * without counting and record counts the finished run afterwards, while apply does both at once.
 * driveOut and skip end the round by setting Solved, which startPlay and idle() then respect.
 */
#include "game/board/PlayRound.h"

#include "game/board/BoardRules.h"

#include <algorithm>

void PlayRound::close() {
    phase_ = Phase::Closed;
    busy_ = false;
    state_.redCarCanEscape = false;
    state_.changedMoves.clear();
    // The floor goes back to 0 with the emptied history; left at 5, it would keep canUndo false
    // through the next five moves.
    state_.undoFloor = 0;
    state_.currMoves = 0;
}

void PlayRound::load(const LevelDesp& level) {
    state_ = PlayState(level);
    busy_ = false;
}

void PlayRound::holdForTutorial() {
    phase_ = Phase::Starting;
    busy_ = true;
}

void PlayRound::startPlay() {
    if (phase_ != Phase::Solved) phase_ = Phase::Playing;
}

bool PlayRound::fits(const Move& m) const {
    // A direction.y of 0 means a horizontal car, so a distance of (0, 1) or (1, 1) is refused for
    // it, as is a number no car has.
    const PlayCar* c = state_.car(m.car);
    // Along the car's own axis only.
    if (!c || (c->direction.y == 0 ? m.distance.y != 0 : m.distance.x != 0)) return false;
    return state_.fits(m.car, BoardRules::shifted(c->cells, c->direction, m.distance));
}

std::array<int, 2> PlayRound::room(int car) const {
    const PlayCar* c = state_.car(car);
    if (!c || c->cells.empty()) return {0, 0};
    // Scan order: the first cell is the left or top end.
    if (c->direction.y == 0)
        return {BoardRules::freeRun(state_.map, c->cells.front(), {-1, 0}), BoardRules::freeRun(state_.map, c->cells.back(), {1, 0})};
    return {BoardRules::freeRun(state_.map, c->cells.front(), {0, -1}), BoardRules::freeRun(state_.map, c->cells.back(), {0, 1})};
}

RoundChange PlayRound::changeOf(int car) const {
    // Reads the state at the moment of the call and leaves done false, so it doubles as the
    // refusal answer. A caller that counts a move afterwards must refresh moves and canUndo.
    RoundChange c;
    c.car = car;
    c.escapeLit = state_.redCarCanEscape;
    c.moves = state_.currMoves;
    c.canUndo = state_.canUndo();
    return c;
}

RoundChange PlayRound::move(const Move& m) {
    if (!fits(m)) return changeOf(m.car);
    const PlayCar* c = state_.car(m.car);
    // Copied because applyMove overwrites c->cells, and the answer still needs the old place.
    const std::vector<Int2> from = c->cells;
    const std::vector<Int2> to = BoardRules::shifted(from, c->direction, m.distance);
    const bool ok = state_.applyMove(to, from).status == BoardRules::MapUpdate::Status::Ok;
    RoundChange out = changeOf(m.car);
    out.done = ok;
    out.from = from;
    out.to = to;
    out.distance = m.distance;
    return out;
}

RoundChange PlayRound::slide(const Move& m) {
    if (m.distance == Int2{}) return changeOf(m.car);
    return move(m);
}

RoundChange PlayRound::record(const Move& run) {
    const PlayCar* c = state_.car(run.car);
    if (!c || run.distance == Int2{}) return changeOf(run.car);
    // Where the car stood when the run began.
    const std::vector<Int2> start = BoardRules::shifted(c->cells, c->direction, run.distance * -1);
    RoundChange out = changeOf(run.car);
    // The slides must already have been made, as recordMove compares this start with where the car
    // stands now. Two slides of one cell to the right need a run of (2, 0).
    out.done = state_.recordMove(run.car, start);
    out.from = start;
    out.to = c->cells;
    out.distance = run.distance;
    out.moves = state_.currMoves;
    out.canUndo = state_.canUndo();
    return out;
}

RoundChange PlayRound::apply(const Move& m) {
    if (m.distance == Int2{}) return changeOf(m.car);
    RoundChange out = move(m);
    if (!out.done) return out;
    state_.recordMove(m.car, out.from);
    out.moves = state_.currMoves;
    out.canUndo = state_.canUndo();
    return out;
}

RoundChange PlayRound::undo() {
    if (!idle()) return changeOf(0);
    const std::optional<Klotski::SolveStep> rec = state_.undo();
    if (!rec) return changeOf(0);
    const PlayCar* c = state_.car(rec->blockId);
    RoundChange out = changeOf(rec->blockId);
    out.done = true;
    out.distance = rec->distance * -1;
    // The car has already been moved back, so its cells are the end of this change, and shifting
    // them by the recorded distance gives where it came from. A recorded (2, 0) is answered with
    // the distance (-2, 0).
    if (c) {
        out.to = c->cells;
        out.from = BoardRules::shifted(c->cells, c->direction, rec->distance);
    }
    return out;
}

RoundChange PlayRound::removeCar(int car) {
    const PlayCar* c = state_.car(car);
    // Copied first, since a successful removal erases the car that c points to.
    const std::vector<Int2> cells = c ? c->cells : std::vector<Int2>{};
    if (!state_.removeCar(car)) return changeOf(car);
    RoundChange out = changeOf(car);
    out.done = true;
    out.from = cells;
    return out;
}

RoundChange PlayRound::driveOut() {
    if (solved() || !state_.redCarCanEscape) return changeOf(1);
    // The stars are worked out before the drive-out is counted: after 7 moves they are those of 7,
    // while r.moves below is 8.
    const PlayState::DriveOut d = state_.driveOut();
    phase_ = Phase::Solved;
    RoundChange out = changeOf(1);
    out.done = true;
    out.from = d.from;
    out.to = d.to;
    RoundResult r;
    r.how = RoundResult::How::DrivenOut;
    r.stars = d.stars;
    r.moves = state_.currMoves;
    r.best = state_.bestMoves();
    r.bombed = state_.carsRemoved > 0;
    out.solved = r;
    return out;
}

RoundChange PlayRound::skip() {
    if (solved()) return changeOf(0);
    phase_ = Phase::Solved;
    // No car moves in a skip, so the answer names car 0 and the grid and history stay as they are.
    RoundChange out = changeOf(0);
    out.done = true;
    RoundResult r;
    r.how = RoundResult::How::Skipped;
    r.stars = 3;
    // The count stays as the player left it.
    r.moves = state_.currMoves;
    r.best = state_.minSteps;
    r.replacesBest = true;
    r.bombed = state_.carsRemoved > 0;
    out.solved = r;
    return out;
}
