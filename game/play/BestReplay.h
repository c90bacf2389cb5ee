#pragma once
// The finish page's replay of the level's best solution: the board is laid
// out again at the level's start, the solver's moves slide the cars one by
// one (as undo slides them) with a pause between, and the target car drives
// out; then the board and the play state are put back as the player left
// them and the finish page shows again as it was. Nothing is scored, stored
// or logged. A skip ends it at once. One part of the play controller.

#include "engine/Tween.h"
#include "game/board/PlayRound.h"
#include "game/solver/SolveStep.h"

#include <vector>

class GameManager;

class BestReplay {
public:
    explicit BestReplay(GameManager& gm) : gm_(gm) {}

    // What shows: nothing, the solver's moves, or the target car's drive-out.
    enum class Stage { Off, Moves, DrivingOut };
    Stage stage() const { return stage_; }
    bool running() const { return stage_ != Stage::Off; }
    // The solution's moves shown so far, and its length.
    int shown() const { return shown_; }
    int total() const { return static_cast<int>(steps_.size()); }

    // From the finish page, once the level is solved.
    void Start();
    // Ends the replay now: the board as the player left it, the finish page back.
    void Skip() { finish(); }
    // The level goes: the replay stops with it, putting nothing back.
    void release();

private:
    void playStep();
    void driveOut();
    void finish();
    void stop();

    GameManager& gm_;
    Stage stage_ = Stage::Off;
    std::vector<Klotski::SolveStep> steps_;
    int shown_ = 0;
    PlayRound saved_;  // the player's finished round
    bool targetWasOut_ = false;  // it ended with the drive-out (not a skip video)
    engine::Tween pause_;
};
