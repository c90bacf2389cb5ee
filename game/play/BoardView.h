#pragma once
// The board's view of the round: turns what an operation of the round
// changed into what the player sees. The moved car goes onto its new cells
// (settled after a drag, flicked, or slid as a solver step), the target car
// lights and the exit arrow shows by the escape test, and the play page's
// count and undo button follow the round. Every input (touch, keys, replay,
// hints, props) applies a move to the round and hands the answer here.

#include "engine/Tween.h"
#include "game/board/PlayRound.h"

#include <optional>
#include <map>
#include <vector>

class CarBlockDesp;
namespace engine {
class Node;
}

class BoardView {
public:
    // The round, the cars' views and the exit arrow it shows (the arrow is
    // a scene reference set after the view is made, so it is read each time).
    BoardView(const PlayRound& round, const std::vector<CarBlockDesp*>& cars, engine::Node* const& arrow)
        : round_(round), cars_(cars), arrow_(arrow) {}

    enum class Motion {
        None,    // the car is where it goes (or nothing moved)
        Settle,  // a drag let go: onto the cells in 0.2 s
        Flick,   // a flick let go: onto the cells in 7/60 s
        Slide,   // a solver step or an undo: by the distance in 0.3 s
    };
    // Shows a change; the running tween of the car it moved (Slide), else none.
    engine::Tween show(const RoundChange& c, Motion how = Motion::None) const;
    // The target car's lights and the exit arrow by the escape test.
    void showEscape() const;
    // The count and the undo button on the play page, and the moves to go
    // when the player asked for them.
    void showCount() const;
    // The fewest moves left from the board as it stands (the hints' solver;
    // boards met before in the level are answered from what they gave then).
    std::optional<int> movesToGo() const;

    CarBlockDesp* car(int value) const;

private:
    const PlayRound& round_;
    const std::vector<CarBlockDesp*>& cars_;
    engine::Node* const& arrow_;
    // Boards already solved for movesToGo, with the exit they were solved for.
    mutable std::map<std::vector<int32_t>, std::optional<int>> toGo_;
    mutable Int2 toGoExit_{-1, -1};
};
