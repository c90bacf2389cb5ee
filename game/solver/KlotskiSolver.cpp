#include "game/solver/KlotskiSolver.h"

#include "game/solver/Search.h"

#include <algorithm>
#include <random>

namespace Klotski {

namespace {

std::string shapeKey(Int2 shape) { return std::to_string(shape.x) + "-" + std::to_string(shape.y); }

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
    types_.clear();
    shapes_.assign(1, Int2{0, 0});
    types_.emplace("0-0", 0);
    for (const BlockDesp& b : problem_.blocks)
        if (std::find(shapes_.begin(), shapes_.end(), b.shape) == shapes_.end()) {
            types_.emplace(shapeKey(b.shape), static_cast<int32_t>(shapes_.size()));
            shapes_.push_back(b.shape);
        }

    // initZobristHash: row, column, type, type fastest.
    if (!hooks_.random) {
        // A host that brings no generator still gets well-spread keys.
        auto gen = std::make_shared<std::mt19937>(5489u);
        hooks_.random = [gen] { return static_cast<int32_t>((*gen)()); };
    }
    const int w = std::max(problem_.boardSize.x, 0);
    const int h = std::max(problem_.boardSize.y, 0);
    const size_t typeCount = types_.size();
    zobristHash_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * typeCount);
    for (int32_t& key : zobristHash_) key = hooks_.random();

    // initGame
    start_.emplace(problem_, hooks_);
    start_->hash = getZobrishHash(*start_);

    Setup s;
    s.width = w;
    s.height = h;
    s.blocks = start_->blocks;
    s.types.reserve(s.blocks.size());
    for (const BlockDesp& b : s.blocks) s.types.push_back(getType(b.shape));
    s.typeCount = static_cast<int>(typeCount);
    // The same bits read as unsigned (a signed type and its unsigned twin may alias).
    s.keys = {reinterpret_cast<const uint32_t*>(zobristHash_.data()), zobristHash_.size()};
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

int32_t KlotskiSolver::zobristKey(int x, int y, int type) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(problem_.boardSize.x) + static_cast<size_t>(x)) * types_.size() +
                     static_cast<size_t>(type);
    return zobristHash_.at(i);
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
    if (search_->unsupported()) {
        hooks_.error("too many movable blocks to solve: " + std::to_string(start_->blocks.size()));
        return std::nullopt;
    }
    const std::optional<size_t> goal = search_->run();
    if (!goal) return std::nullopt;
    hooks_.debug("find a solution");

    // outputMoveRecords: one record a slide, from the start to the goal.
    std::vector<SolveStep> records;
    search_->forEachSlideTo(*goal, [&](int32_t depth, int32_t block, Int2 dir) {
        records.emplace_back(depth, block, start_->blocks[static_cast<size_t>(block)].blockId, dir);
    });
    std::reverse(records.begin(), records.end());
    return mergeSteps(records);
}

std::vector<SolveStep> KlotskiSolver::mergeSteps(const std::vector<SolveStep>& list) {
    std::vector<SolveStep> out;
    if (list.empty()) return out;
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
