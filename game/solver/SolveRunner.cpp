#include "game/solver/SolveRunner.h"

#include "game/solver/LevelSolve.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

struct SolveRunner::Shared {
    Mode mode;
    double secondsPerPoll;
    size_t sliceStates;
    std::mutex lock;
    std::condition_variable wake;
    uint64_t latest = 0;                 // the last request asked for
    uint64_t settled = 0;                // the last whose answer was taken, or dropped
    std::unique_ptr<LevelSolve::GridSolve> waiting; // not yet taken by the worker
    std::unique_ptr<LevelSolve::GridSolve> running; // sliced: the one being solved
    std::optional<Answer> answer;        // of `latest`, not yet polled
    bool stop = false;
#if !defined(__EMSCRIPTEN__)
    std::thread worker;

    // Takes the newest board, solves it slice by slice, and gives up on it
    // as soon as a newer one is asked for.
    void work() {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            wake.wait(held, [this] { return stop || waiting; });
            if (stop) return;
            std::unique_ptr<LevelSolve::GridSolve> job = std::move(waiting);
            const uint64_t id = latest;
            bool ended = false;
            while (!ended) {
                held.unlock();
                ended = job->advance(sliceStates);
                held.lock();
                if (stop) return;
                if (waiting || latest != id) break;
            }
            if (ended && latest == id) answer = Answer{id, job->result()};
        }
    }
#endif
};

SolveRunner::SolveRunner(Mode mode, double secondsPerPoll, size_t sliceStates) : shared_(std::make_unique<Shared>()) {
#if defined(__EMSCRIPTEN__)
    mode = Mode::Sliced; // the web build has no threads
#endif
    shared_->mode = mode;
    shared_->secondsPerPoll = secondsPerPoll;
    shared_->sliceStates = sliceStates == 0 ? 1 : sliceStates;
#if !defined(__EMSCRIPTEN__)
    if (mode == Mode::Worker) shared_->worker = std::thread([s = shared_.get()] { s->work(); });
#endif
}

SolveRunner::~SolveRunner() {
#if !defined(__EMSCRIPTEN__)
    if (shared_->worker.joinable()) {
        {
            std::lock_guard<std::mutex> held(shared_->lock);
            shared_->stop = true;
        }
        shared_->wake.notify_one();
        shared_->worker.join(); // at most one slice away
    }
#endif
}

bool SolveRunner::threaded() const { return shared_->mode == Mode::Worker; }

uint64_t SolveRunner::ask(const IntGrid& map, Int2 escapeP) {
    // The board is copied here, on the caller's thread.
    auto job = std::make_unique<LevelSolve::GridSolve>(map, escapeP);
    std::lock_guard<std::mutex> held(shared_->lock);
    const uint64_t id = ++shared_->latest;
    shared_->answer.reset();
    if (shared_->mode == Mode::Worker) {
        shared_->waiting = std::move(job);
        shared_->wake.notify_one();
    } else {
        shared_->running = std::move(job);
    }
    return id;
}

void SolveRunner::cancel() {
    std::lock_guard<std::mutex> held(shared_->lock);
    // A request nobody made: the worker drops what it holds.
    shared_->settled = ++shared_->latest;
    shared_->waiting.reset();
    shared_->running.reset();
    shared_->answer.reset();
}

std::optional<SolveRunner::Answer> SolveRunner::poll() {
    Shared& s = *shared_;
    if (s.mode == Mode::Sliced && s.running) {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::duration<double>(s.secondsPerPoll);
        bool ended = false;
        do ended = s.running->advance(s.sliceStates);
        while (!ended && s.secondsPerPoll > 0 && Clock::now() < until);
        if (ended) {
            s.answer = Answer{s.latest, s.running->result()};
            s.running.reset();
        }
    }
    std::lock_guard<std::mutex> held(s.lock);
    std::optional<Answer> out = std::move(s.answer);
    s.answer.reset();
    if (out) s.settled = out->request;
    return out;
}

bool SolveRunner::busy() const {
    std::lock_guard<std::mutex> held(shared_->lock);
    return shared_->settled != shared_->latest;
}
