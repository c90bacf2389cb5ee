#include "game/solver/CarExpansion.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__GNUC__)
#define KLOTSKI_ALWAYS_INLINE __attribute__((always_inline))
#else
#define KLOTSKI_ALWAYS_INLINE
#endif

namespace Klotski {

CarExpansion::CarExpansion(const SearchPlan& plan) : plan_(plan), key_(plan.startKey) {
    if (plan.small) return;
    std::copy(std::begin(plan.baseLines), std::end(plan.baseLines), lines_);
    boardKey_ = plan.startKey;
    coord_.assign(plan.mcount, 0);
    moved_.assign(plan.mcount, 0);
    for (size_t m = 0; m < plan.mcount; ++m) {
        const Car& car = plan.cars[m];
        const int c = static_cast<int>((key_[car.word] >> car.shift) & car.field) + 1;
        coord_[m] = c;
        lines_[car.line] |= car.lenMask << c;
        for (int i = 0; i < car.len; ++i) lines_[car.across + c + i] |= car.bit;
    }
}

template <size_t K>
void CarExpansion::moveBoardTo(const uint64_t* key) {
    // States come in queue order and neighbours differ in a few blocks, so
    // only the blocks whose key fields changed are taken off and put back.
    const Car* cars = plan_.cars.data();
    const size_t words = K ? K : plan_.words;
    int* coord = coord_.data();
    uint64_t* lines = lines_;
    uint64_t* was = boardKey_.data();
    uint16_t* moved = moved_.data();
    size_t changed = 0;
    for (size_t w = 0; w < words; ++w) {
        uint64_t diff = key[w] ^ was[w];
        while (diff) {
            const size_t m = plan_.fieldAt[w * 64 + static_cast<size_t>(std::countr_zero(diff))];
            const Car& car = cars[m];
            diff &= ~(car.field << car.shift);
            moved[changed++] = static_cast<uint16_t>(m);
            // Off the board first: another changed block may move in here.
            const int from = coord[m];
            lines[car.line] &= ~(car.lenMask << from);
            // Cars are two or three cells long: no loop to mispredict.
            uint64_t* cross = lines + car.across + from;
            cross[0] &= ~car.bit;
            cross[1] &= ~car.bit2;
            cross[2] &= ~car.bit3;
            for (int i = 3; i < car.len; ++i) cross[i] &= ~car.bit;
        }
        was[w] = key[w];
    }
    for (size_t i = 0; i < changed; ++i) {
        const size_t m = moved[i];
        const Car& car = cars[m];
        const int to = static_cast<int>((key[car.word] >> car.shift) & car.field) + 1;
        lines[car.line] |= car.lenMask << to;
        uint64_t* cross = lines + car.across + to;
        cross[0] |= car.bit;
        cross[1] |= car.bit2;
        cross[2] |= car.bit3;
        for (int k = 3; k < car.len; ++k) cross[k] |= car.bit;
        coord[m] = to;
    }
}

template <size_t K, bool Small>
void CarExpansion::gather(size_t index, const StateQueue& queue, const VisitedSet& visited, const std::vector<uint32_t>& known,
                          Candidates& out) {
    uint64_t* key = key_.data();
    const size_t words = K ? K : plan_.words;
    std::memcpy(key, queue.keyOf(index), words * sizeof(uint64_t));
    const size_t skip = plan_.skipMover ? queue.moverOf(index) : kNoMover;
    const Car* cars = plan_.cars.data();
    const size_t mcount = plan_.mcount;
    const int* coord = coord_.data();
    const uint64_t* lines = lines_;
    uint64_t board[2] = {plan_.smallBase[0], plan_.smallBase[1]}; // Small: by rows, by columns
    if constexpr (Small) {
        const uint64_t* at = plan_.smallAt.data();
        for (size_t m = 0; m < mcount; ++m) {
            const Car& car = cars[m];
            const size_t v = static_cast<size_t>((key[car.word] >> car.shift) & car.field);
            board[0] |= at[m * 16 + v * 2];
            board[1] |= at[m * 16 + v * 2 + 1];
        }
    } else {
        moveBoardTo<K>(key);
    }
    // A car's own line as a bit mask (bit c: line coordinate c) and its
    // place on it, from the board of this state.
    auto lineOf = [&](const Car& car) -> uint64_t {
        if constexpr (Small)
            return (board[car.line >= kColumns] >> (8 * (car.line & (kColumns - 1)))) & 0xFF;
        else
            return lines[car.line];
    };
    auto coordOf = [&](size_t m) -> int {
        if constexpr (Small)
            return static_cast<int>((key[cars[m].word] >> cars[m].shift) & cars[m].field) + 1;
        else
            return coord[m];
    };

    // Slides that commute with the one that made this state were looked
    // up already. Say block A slid from parent p to make this state, and
    // block B < A, or the block p's own parent moved (which p skips), now
    // slides through no cell A swept. Then p + B was looked up before
    // this state was, so it is queued earlier (or an earlier state holds
    // it) and its neighbour p + B + A, which is this state + B, was
    // looked up before this state's turn. (Arrangements one slide from a
    // state are all looked up by that state or, for the block it skips,
    // by the state before it that moved that block.) Skipping such
    // lookups leaves the queue exactly as it was.
    size_t before = 0, parentMover = kNoMover; // blocks m < before, and parentMover, may be pruned
    uint64_t swept = 0;                        // cells A swept, on A's line
    int sweptLo = 0, sweptHi = 0;
    const Car* slid = nullptr;
    uint32_t parent = kNoParent;
    if (skip != kNoMover) {
        parent = queue.parentOf(index);
        slid = cars + skip;
        const int from = static_cast<int>((queue.keyOf(parent)[slid->word] >> slid->shift) & slid->field) + 1;
        const int to = coordOf(skip);
        sweptLo = std::min(from, to);
        sweptHi = std::max(from, to) + slid->len;
        swept = ((uint64_t{1} << (sweptHi - sweptLo)) - 1) << sweptLo;
        before = skip;
        parentMover = queue.moverOf(parent);
    }

    const uint64_t* table = visited.data();
    const size_t bucketWords = (K ? (K >= VisitedSet::kBucketWords ? 1 : VisitedSet::kBucketWords / K) : visited.slotsPer()) * words;
    const int bucketShift = 32 - visited.bits();
    size_t n = 0;
    uint32_t* outHash = out.hash.data();
    uint16_t* outMover = out.mover.data();
    uint64_t* outKeys = out.keys.data();
    // The slides of block m, in direction order. When it may be pruned,
    // slides of up to doneAhead / doneBehind cells commute with A's: the
    // cells of its line that A swept stop them. Most blocks that may be
    // pruned have no swept cell on their line.
    auto slides = [&](size_t m, bool mayPrune) KLOTSKI_ALWAYS_INLINE {
        const Car& car = cars[m];
        uint64_t blocked = 0;
        if (mayPrune) {
            const int x = car.line - slid->across;
            blocked = car.line == slid->line ? swept : (x >= sweptLo && x < sweptHi) ? slid->bit : 0;
            if (blocked == 0) return;
        }
        const uint64_t bits = lineOf(car);
        const int c = coordOf(m);
        // Free cells ahead and behind; the border bits end both runs.
        // (Lines are at most 64 cells, so no run is over kMaxSlide.)
        const int ahead = std::countr_zero(bits >> (c + car.len));
        const int behind = std::countl_zero(bits << (64 - c));
        int doneAhead = 0, doneBehind = 0;
        if (mayPrune) {
            doneAhead = std::countr_zero((blocked | uint64_t{1} << 63) >> (c + car.len));
            doneBehind = std::countl_zero((blocked | 1) << (64 - c));
        }
        if (doneAhead >= ahead && doneBehind >= behind) return;
        uint64_t* field = key + car.word;
        const uint64_t original = *field;
        const uint64_t unit = uint64_t{1} << car.shift;
        for (int d = 0; d < car.dirs; ++d) {
            const bool forward = car.forward[d];
            const int free = forward ? ahead : behind;
            const int done = std::min(forward ? doneAhead : doneBehind, free);
            const uint64_t step = forward ? unit : uint64_t{0} - unit;
            uint64_t value = original + step * static_cast<uint64_t>(done);
            for (int k = done + 1; k <= free; ++k) {
                value += step;
                *field = value;
                const uint32_t hk = mixKey<K>(key, words);
                platform::prefetch(table + static_cast<size_t>((hk * 2654435769u) >> bucketShift) * bucketWords);
                outHash[n] = hk;
                outMover[n] = static_cast<uint16_t>(m);
                std::memcpy(outKeys + n * words, key, words * sizeof(uint64_t));
                ++n;
            }
        }
        *field = original;
    };
    if (mcount <= 64) {
        // Of the blocks before A only those on a line A swept can slide
        // past it; the others are skipped without a look.
        uint64_t later = mcount == 64 ? ~uint64_t{0} : (uint64_t{1} << mcount) - 1;
        if (slid) {
            uint64_t touched = plan_.lineBlocks[slid->line];
            for (int x = sweptLo; x < sweptHi; ++x) touched |= plan_.lineBlocks[slid->across + x];
            const uint64_t earlier = (uint64_t{1} << skip) - 1;
            for (uint64_t todo = touched & earlier; todo; todo &= todo - 1) slides(static_cast<size_t>(std::countr_zero(todo)), true);
            later &= ~(earlier | uint64_t{1} << skip);
            // A later block off A's lines slides here as it did from the
            // parent; if none of those slides was new there, each one
            // plus A's slide was looked up by a state before this one.
            if (plan_.trackKnown) later &= ~(known[parent] & ~touched);
        }
        for (; later; later &= later - 1) {
            const size_t m = static_cast<size_t>(std::countr_zero(later));
            slides(m, m == parentMover);
        }
    } else {
        for (size_t m = 0; m < mcount; ++m)
            if (m != skip) slides(m, m < before || m == parentMover);
    }
    out.n = n;
}

#define KLOTSKI_GATHER(K, SMALL) \
    template void CarExpansion::gather<K, SMALL>(size_t, const StateQueue&, const VisitedSet&, const std::vector<uint32_t>&, Candidates&);
KLOTSKI_GATHER(0, false)
KLOTSKI_GATHER(1, false)
KLOTSKI_GATHER(2, false)
KLOTSKI_GATHER(0, true)
KLOTSKI_GATHER(1, true)
KLOTSKI_GATHER(2, true)
#undef KLOTSKI_GATHER

} // namespace Klotski
