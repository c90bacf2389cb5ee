#include "game/solver/KlotskiSolver.h"

#include "game/solver/Search.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace Klotski {

namespace {

std::string shapeKey(Int2 shape) { return std::to_string(shape.x) + "-" + std::to_string(shape.y); }

// Whether GameState would place every block of p: each covers at least one
// cell, inside the board, on none placed before it. Answers only boards of
// up to 64 cells (all the game's); nullopt for any other.
std::optional<bool> placesAll(const KlotskiProblem& p) {
    const int w = p.boardSize.x, h = p.boardSize.y;
    if (w < 1 || h < 1 || w * h > 64) return std::nullopt;
    uint64_t taken = 0;
    for (const BlockDesp& b : p.blocks) {
        const Int2 at = b.position, size = b.shape;
        if (size.x < 1 || size.y < 1 || at.x < 0 || at.y < 0 || at.x + size.x > w || at.y + size.y > h) return false;
        const uint64_t row = size.x == 64 ? ~uint64_t{0} : (uint64_t{1} << size.x) - 1;
        uint64_t cells = 0;
        for (int j = 0; j < size.y; ++j) cells |= row << ((at.y + j) * w + at.x);
        if (taken & cells) return false;
        taken |= cells;
    }
    return true;
}

// The keys a solver that may reuse them left on this thread.
struct KeptKeys {
    int width = 0, height = 0;
    size_t types = 0;
    std::shared_ptr<const std::vector<int32_t>> keys;
};

} // namespace

KlotskiSolver::KlotskiSolver(KlotskiProblem& problem, SolverHooks hooks, SearchPaths paths)
    : problem_(problem), hooks_(std::move(hooks)) {
    // reOrgBlockLst in place: with one escape block (the game's case) it
    // moves to the end and the others keep their order, with no copy.
    std::vector<BlockDesp>& blocks = problem_.blocks;
    const auto escapes = std::count_if(blocks.begin(), blocks.end(), [](const BlockDesp& b) { return b.isEscapeBlock; });
    if (escapes == 1) {
        const auto it = std::find_if(blocks.begin(), blocks.end(), [](const BlockDesp& b) { return b.isEscapeBlock; });
        std::rotate(it, it + 1, blocks.end());
    } else if (escapes > 1) {
        blocks = reOrgBlockLst(blocks);
    }

    // initTypes
    // Numbered in order of first appearance; shapes_[type] is the type's shape.
    shapes_.assign(1, Int2{0, 0});
    for (const BlockDesp& b : problem_.blocks)
        if (std::find(shapes_.begin(), shapes_.end(), b.shape) == shapes_.end()) shapes_.push_back(b.shape);

    // initZobristHash: row, column, type, type fastest.
    const int w = std::max(problem_.boardSize.x, 0);
    const int h = std::max(problem_.boardSize.y, 0);
    const size_t typeCount = shapes_.size();
    thread_local KeptKeys kept;
    if (hooks_.reuseKeys && kept.keys && kept.width == w && kept.height == h && kept.types == typeCount) zobristHash_ = kept.keys;
    if (!zobristHash_) {
        if (!hooks_.random) {
            // A host that brings no generator still gets well-spread keys.
            auto gen = std::make_shared<std::mt19937>(5489u);
            hooks_.random = [gen] { return static_cast<int32_t>((*gen)()); };
        }
        auto keys = std::make_shared<std::vector<int32_t>>(static_cast<size_t>(w) * static_cast<size_t>(h) * typeCount);
        for (int32_t& key : *keys) key = hooks_.random();
        zobristHash_ = std::move(keys);
        if (hooks_.reuseKeys) kept = {w, h, typeCount, zobristHash_};
    }

    // initGame: the start state, built only when some block finds no place
    // (its error lines are written now); else the blocks are the problem's.
    if (placesAll(problem_).value_or(false)) {
        blocks_ = problem_.blocks;
    } else {
        start_.emplace(problem_, hooks_);
        start_->hash = getZobrishHash(*start_);
        blocks_ = start_->blocks;
    }

    Setup s;
    s.width = w;
    s.height = h;
    s.blocks = blocks_;
    s.types.reserve(s.blocks.size());
    for (const BlockDesp& b : s.blocks) s.types.push_back(getType(b.shape));
    s.typeCount = static_cast<int>(typeCount);
    // The same bits read as unsigned (a signed type and its unsigned twin may alias).
    s.keys = {reinterpret_cast<const uint32_t*>(zobristHash_->data()), zobristHash_->size()};
    s.escapePoint = problem_.escapePoint;
    s.paths = paths;
    search_ = std::make_unique<Search>(s);
}

KlotskiSolver::~KlotskiSolver() = default;

std::vector<BlockDesp> KlotskiSolver::reOrgBlockLst(const std::vector<BlockDesp>& list) {
    std::vector<BlockDesp> out;
    out.reserve(list.size());
    for (const BlockDesp& b : list)
        if (!b.isEscapeBlock) out.push_back(b);
    for (const BlockDesp& b : list)
        if (b.isEscapeBlock) out.push_back(b);
    return out;
}

int32_t KlotskiSolver::getType(Int2 shape) const {
    const auto it = std::find(shapes_.begin(), shapes_.end(), shape);
    return it == shapes_.end() ? 0 : static_cast<int32_t>(it - shapes_.begin());
}

std::unordered_map<std::string, int32_t> KlotskiSolver::types() const {
    std::unordered_map<std::string, int32_t> out;
    for (size_t t = 0; t < shapes_.size(); ++t) out.emplace(shapeKey(shapes_[t]), static_cast<int32_t>(t));
    return out;
}

const GameState& KlotskiSolver::startState() const {
    if (!start_) {
        start_.emplace(problem_);
        start_->hash = getZobrishHash(*start_);
    }
    return *start_;
}

int32_t KlotskiSolver::zobristKey(int x, int y, int type) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(problem_.boardSize.x) + static_cast<size_t>(x)) * shapes_.size() +
                     static_cast<size_t>(type);
    return zobristHash_->at(i);
}

int32_t KlotskiSolver::getZobrishHash(const GameState& state) const {
    uint32_t h = 0;
    for (int y = 0; y < state.boardSize.y; ++y)
        for (int x = 0; x < state.boardSize.x; ++x) {
            const int32_t c = state.board(y + 1, x + 1);
            const int t = c <= 0 ? 0 : getType(state.blocks[static_cast<size_t>(c - 1)].shape);
            h ^= static_cast<uint32_t>(zobristKey(x, y, t));
        }
    return static_cast<int32_t>(h);
}

std::optional<std::vector<SolveStep>> KlotskiSolver::solve() {
    if (solved_) {
        hooks_.error("solve called twice on one solver");
        return std::nullopt;
    }
    solved_ = true;
    advance(SIZE_MAX);
    return std::move(result_);
}

bool KlotskiSolver::advance(size_t states) {
    if (ended_) return true;
    if (search_->unsupported()) {
        ended_ = true;
        hooks_.error("too many movable blocks to solve: " + std::to_string(blocks_.size()));
        return true;
    }
    size_t goal = 0;
    const Search::Slice slice = search_->runFor(states, goal);
    if (slice == Search::Slice::Running) return false;
    ended_ = true;
    if (slice == Search::Slice::Exhausted) return true;
    hooks_.debug("find a solution");

    // outputMoveRecords: one record a slide, from the start to the goal.
    std::vector<SolveStep> records;
    search_->forEachSlideTo(goal, [&](int32_t depth, int32_t block, Int2 dir) {
        if (records.empty()) records.reserve(static_cast<size_t>(depth)); // the goal's depth comes first
        records.emplace_back(depth, block, blocks_[static_cast<size_t>(block)].blockId, dir);
    });
    std::reverse(records.begin(), records.end());
    result_ = mergeSteps(records);
    return true;
}

std::vector<SolveStep> KlotskiSolver::mergeSteps(const std::vector<SolveStep>& list) {
    std::vector<SolveStep> out;
    if (list.empty()) return out;
    out.reserve(list.size());
    int32_t count = 0;
    SolveStep run = list.front();
    Int2 reference = run.distance;
    for (size_t i = 1; i < list.size(); ++i) {
        const SolveStep& r = list[i];
        if (r.blockIndex == run.blockIndex && r.distance == reference) {
            run.distance += r.distance;
            continue;
        }
        out.emplace_back(++count, run.blockIndex, run.blockId, run.distance);
        run = r;
        reference = r.distance;
    }
    out.emplace_back(++count, run.blockIndex, run.blockId, run.distance);
    return out;
}

size_t KlotskiSolver::stateCount() const { return search_->count(); }
QueuedState KlotskiSolver::queuedState(size_t index) const { return search_->unpack(index); }
size_t KlotskiSolver::searchBytes() const { return search_->bytes(); }
size_t KlotskiSolver::arrangementBytes() const { return search_->arrangementBytes(); }

} // namespace Klotski
