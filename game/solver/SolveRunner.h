#pragma once
// Solves one board after another without holding up a frame, for the live
// line under a board being built: a new board replaces the one still being
// solved. Worker: the search runs on a thread of the runner's own (where the
// platform has threads; elsewhere it is Sliced). Sliced: each poll runs a
// slice of the search on the caller's thread, for up to a time budget (0:
// one slice a poll, the same work every frame, for headless runs and tests).

#include "engine/Types.h"
#include "game/solver/SolveStep.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SolveRunner {
public:
    enum class Mode { Worker, Sliced };
    // States expanded between two looks at the clock or at a newer board.
    static constexpr size_t kSliceStates = 2000;

    struct Answer {
        uint64_t request = 0;
        // The shortest solution, nullopt when the target car cannot get out.
        std::optional<std::vector<Klotski::SolveStep>> steps;
    };

    explicit SolveRunner(Mode mode, double secondsPerPoll = 0, size_t sliceStates = kSliceStates);
    ~SolveRunner();
    SolveRunner(const SolveRunner&) = delete;
    SolveRunner& operator=(const SolveRunner&) = delete;

    // Whether boards are solved on a worker thread (Worker where threads exist).
    bool threaded() const;
    // Starts on this board (cars numbered from 1, the target car 1, the exit
    // cell as column and row from the top); returns the request's number.
    uint64_t ask(const IntGrid& map, Int2 escapeP);
    // Drops the board being solved; no answer comes for it.
    void cancel();
    // Call once a frame. The answer to the latest request, once, when known.
    std::optional<Answer> poll();
    // A request is being solved and its answer not yet taken.
    bool busy() const;

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};
