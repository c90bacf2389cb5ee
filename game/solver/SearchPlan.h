#pragma once
// What a search knows of its problem before the first state: the padded
// board and its walls, each movable block's cells, slide directions and
// place in the packed key, the classes of interchangeable blocks, the goal.
//
// Every movable block's place is one small number (its column or row on its
// line, or its cell when it moves along both axes), packed into the words of
// a compact key that is exact: two arrangements are the same when their keys
// are. Blocks without directions (walls) are the same in every state and
// live in the base board.

#include "game/solver/BlockDesp.h"
#include "game/solver/SearchPlatform.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Klotski {

inline constexpr int kMaxSlide = 100;
inline constexpr uint32_t kNoParent = UINT32_MAX;
inline constexpr uint16_t kNoMover = UINT16_MAX;
inline constexpr uint64_t kUsed = uint64_t{1} << 63; // top bit of a key's last word: a used slot
inline constexpr int kColumns = 64;                  // lines index rows from 0, columns from here

struct Setup {
    int width = 0, height = 0;
    std::span<const BlockDesp> blocks; // the start state's blocks
    std::vector<int> types;            // shape type per block
    int typeCount = 1;
    std::span<const uint32_t> keys;    // [y][x][type]
    Int2 escapePoint;
    SearchPaths paths = SearchPaths::Native;
};

// A movable block: its cells, directions and key field.
struct Mov {
    int stateIndex = 0;
    int type = 0;
    int cellBegin = 0, cellEnd = 0;
    int dirBegin = 0, dirEnd = 0;
    bool lineBound = true;
    // Car boards: one cell thick along its line (padded row or column
    // `line`), `len` cells long; cell of line coordinate c = cellBase + c * cellStep.
    bool alongX = true;
    int len = 0, line = 0, cellBase = 0, cellStep = 1;
    uint64_t lenMask = 0;
    int values = 1; // places on its line (cells of the board for a block moving both ways)
    // Its place in the key: position = base + value * stride.
    int word = 0, shift = 0;
    uint64_t mask = 0;
    int base = 0, stride = 1;
};

// A movable block as the car expansion sees it.
struct Car {
    uint64_t lenMask = 0; // len low bits
    uint64_t bit = 0;     // its line's bit in the lines it crosses
    uint64_t bit2 = 0;    // bit when it is two or more cells long, else 0
    uint64_t bit3 = 0;    // bit when it is three or more cells long, else 0
    uint64_t field = 0;   // its key field, unshifted
    uint8_t line = 0;     // lines index of its own line
    uint8_t across = 0;   // lines index of the crossing line at coordinate 0
    uint8_t len = 0, word = 0, shift = 0;
    uint8_t dirs = 0;     // directions, tried in order
    bool forward[4] = {}; // towards higher coordinates
};

// One slide direction of one block. lead: cells just beyond the moving
// face (must be free); trail: the block's cells that a one-cell step
// leaves. Both relative to the block's position.
struct Dir {
    int32_t delta = 0;  // padded cells per step
    int32_t dvalue = 0; // key value per step
    int32_t lead[4] = {};
    int32_t trail[4] = {};
    int edge = 0;
    std::vector<int32_t> wideLead, wideTrail; // faces wider than 4 cells
};

// The plan's numbers and flags, apart from its tables so that a plan can be
// rebuilt for another problem in the memory of the last one.
struct PlanShape {
    int width = 0, height = 0, pw = 2, typeCount = 1;
    SearchPaths paths = SearchPaths::Native;
    size_t cells = 0;
    size_t mcount = 0, words = 1;
    // Where interchangeable blocks can trade places, keys are compared by
    // their cells as well.
    bool patternCheck = false;
    // A block that has just slid is not slid again from its new place.
    bool skipMover = false;
    // Every movable block is a car (one cell thick, on its line): the car
    // expansion applies.
    bool fast = true;
    // Car boards of up to 32 blocks keep, per state, which blocks found
    // nothing new from it.
    bool trackKnown = false;
    size_t maxCandidates = 0; // slides from one state at most (car boards), else 0
    // Car boards: rows then columns of the padded board as bit masks of the
    // border and the walls; the first 64 blocks by the line they are on.
    uint64_t baseLines[2 * kColumns + 2] = {}; // two spare: updates of short blocks touch three lines
    uint64_t lineBlocks[2 * kColumns] = {};
    int escapeMov = -1;
    int escapeCell = -1;
    int64_t escapeValue = -1; // the escape block's key value at the goal, -1 when it cannot get there
    bool escapeReachable = false;
    bool staticSolved = false;
    // Car boards of up to 6 x 6 cells (8 x 8 with the border), whose car
    // expansion builds each state's board afresh: the border and the walls
    // by rows (bit 8 y + x) and by columns (bit 8 x + y).
    bool small = false;
    uint64_t smallBase[2] = {};
};

struct SearchPlan : PlanShape {
    SearchPlan() = default;
    explicit SearchPlan(const Setup& s) { build(s); }
    // Plans the search of s, keeping the tables' memory. When s differs
    // from the problem planned last only in where its movable blocks stand
    // on their lines (a hint's board after some moves, or the same board
    // again), only the start is planned anew.
    void build(const Setup& s);

    int pad(int x, int y) const { return (y + 1) * pw + (x + 1); }
    Int2 unpad(int c) const { return {c % pw - 1, c / pw - 1}; }
    uint32_t deltaOf(int cell, int type) const { return delta[static_cast<size_t>(type) * cells + static_cast<size_t>(cell)]; }
    // Fills delta and baseHash from the keys. The plan does so itself where
    // the search reads them (any board but one of cars); the hashes below
    // call it first.
    void planHashes() const;

    // Block m's padded cell, and each block's, from a key.
    int cellOf(const uint64_t* key, size_t m) const {
        const Mov& mv = movs[m];
        return mv.base + static_cast<int>((key[mv.word] >> mv.shift) & mv.mask) * mv.stride;
    }
    void decode(const uint64_t* key, int* pos) const;
    // The Zobrist hash of an arrangement, from its padded cells or its key.
    uint32_t hashOf(const int* pos) const;
    uint32_t hashOfKey(const uint64_t* key) const;
    // Same cells for every class: each class's positions agree as sets.
    bool samePattern(const uint64_t* a, const uint64_t* b) const;
    // The goal test reads the escape block's field of the key and nothing else.
    bool isGoalKey(const uint64_t* key) const {
        if (escapeMov < 0) return staticSolved;
        const Mov& mv = movs[static_cast<size_t>(escapeMov)];
        return escapeValue >= 0 && ((key[mv.word] >> mv.shift) & mv.mask) == static_cast<uint64_t>(escapeValue);
    }

    std::vector<uint8_t> base;    // padded cells: 1 for the border and the walls
    mutable std::vector<uint32_t> delta; // [type][cell]: key of the type there ^ key of a free cell
    mutable uint32_t baseHash = 0;       // of the free board with its walls
    std::vector<Mov> movs;
    std::vector<int32_t> cellRel; // cells of each block relative to its position
    std::vector<Dir> dirs;
    std::vector<Int2> startPositions; // of every block, in state order
    std::vector<std::vector<int>> classMembers;
    std::vector<uint64_t> startKey;
    std::vector<Car> cars;        // car boards
    std::vector<uint16_t> fieldAt; // car boards: each block's key field by bit, [word * 64 + bit]
    std::vector<uint64_t> smallAt; // small car boards: [car][place][rows, columns], each car's cells

private:
    Dir makeDir(Int2 d, Int2 shape, bool lineBound) const;
    void planCars();
    // What build reads of s, but for the places of movable blocks along
    // their lines; and the start from those places.
    void describe(const Setup& s, std::vector<int32_t>& out) const;
    void planStart(const Setup& s);

    // Working lists of build.
    struct ClassKey {
        Int2 shape;
        int dirs;
        bool escape;
        bool operator==(const ClassKey&) const = default;
    };
    std::vector<ClassKey> classKeys_;
    std::vector<int> classOfMov_;
    std::vector<int32_t> rel_;
    std::vector<Int2> units_;
    // The problem planned last, as describe gives it, and its keys.
    std::vector<int32_t> planned_, described_;
    std::vector<uint32_t> plannedKeys_;
    std::vector<std::pair<int32_t, int32_t>> wallCells_; // padded cell and type of each wall cell
    mutable bool hashesPlanned_ = false;
};

} // namespace Klotski
