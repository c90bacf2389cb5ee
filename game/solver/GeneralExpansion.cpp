#include "game/solver/GeneralExpansion.h"

#include <cstring>

namespace Klotski {

GeneralExpansion::GeneralExpansion(const SearchPlan& plan)
    : plan_(plan), occ_(plan.cells), pos_(plan.mcount), key_(plan.words) {}

void GeneralExpansion::gather(size_t index, const StateQueue& queue, const VisitedSet& visited, Candidates& out) {
    const SearchPlan& plan = plan_;
    plan.decode(queue.keyOf(index), pos_.data());
    // Locals rather than members in the loops keep the compiler from
    // reloading members after every store.
    const int* cur = pos_.data();
    uint64_t* key = key_.data();
    const size_t words = plan.words;
    std::memcpy(key, queue.keyOf(index), words * sizeof(uint64_t));
    const size_t skip = plan.skipMover ? queue.moverOf(index) : kNoMover;
    uint8_t* occ = occ_.data();
    std::memcpy(occ, plan.base.data(), plan.cells);
    const uint32_t* delta = plan.delta.data();
    const int32_t* cellRel = plan.cellRel.data();
    const Mov* movs = plan.movs.data();
    const Dir* dirs = plan.dirs.data();
    const size_t cells = plan.cells;
    const size_t mcount = plan.mcount;
    const size_t bucketWords = visited.slotsPer() * words;

    uint32_t h = plan.baseHash;
    for (size_t m = 0; m < mcount; ++m) {
        const Mov& mv = movs[m];
        const uint32_t* dt = delta + static_cast<size_t>(mv.type) * cells;
        for (int c = mv.cellBegin; c < mv.cellEnd; ++c) {
            const int cell = cur[m] + cellRel[c];
            occ[cell] = 1;
            h ^= dt[cell];
        }
    }
    const uint64_t* table = visited.data();
    for (size_t m = 0; m < mcount; ++m) {
        const Mov& mv = movs[m];
        if (m == skip && mv.lineBound) continue;
        const uint32_t* dt = delta + static_cast<size_t>(mv.type) * cells;
        const uint64_t original = key[mv.word];
        const uint64_t cleared = original & ~(mv.mask << mv.shift);
        const int64_t value = static_cast<int64_t>((original >> mv.shift) & mv.mask);
        for (int di = mv.dirBegin; di < mv.dirEnd; ++di) {
            const Dir& d = dirs[di];
            const int edge = d.edge;
            const int32_t* lead = edge <= 4 ? d.lead : d.wideLead.data();
            const int32_t* trail = edge <= 4 ? d.trail : d.wideTrail.data();
            const int32_t step = d.delta;
            int p = cur[m];
            int64_t v = value;
            uint32_t hk = h;
            for (int k = 1; k <= kMaxSlide; ++k) {
                bool free = true;
                for (int e = 0; e < edge; ++e)
                    if (occ[p + lead[e]]) {
                        free = false;
                        break;
                    }
                if (!free) break;
                for (int e = 0; e < edge; ++e) hk ^= dt[p + trail[e]] ^ dt[p + lead[e]];
                p += step;
                v += d.dvalue;
                key[mv.word] = cleared | (static_cast<uint64_t>(v) << mv.shift);
                const uint32_t bh = plan.patternCheck ? hk : mixKey<0>(key, words);
                const uint64_t* bucket = table + visited.bucketOf(bh) * bucketWords;
                platform::prefetch(bucket);
                platform::prefetch(bucket + bucketWords - 1);
                if (out.n == out.hash.size()) {
                    out.hash.resize(out.n * 2 + 16);
                    out.mover.resize(out.n * 2 + 16);
                    out.keys.resize((out.n * 2 + 16) * words);
                }
                out.hash[out.n] = bh;
                out.mover[out.n] = static_cast<uint16_t>(m);
                std::memcpy(out.keys.data() + out.n * words, key, words * sizeof(uint64_t));
                ++out.n;
            }
        }
        key[mv.word] = original;
    }
}

} // namespace Klotski
