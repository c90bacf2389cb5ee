#include "game/levelgen/Generator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace levelgen;

namespace {

// The pieces' puzzles in piece order, each key once: what pooling keeps.
std::vector<std::string> pooledKeys(const std::vector<SearchJob>& pieces) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const SearchJob& j : pieces)
        for (const Puzzle& p : runJob(j))
            if (seen.insert(p.key).second) keys.push_back(p.key);
    return keys;
}

} // namespace

TEST(GeneratorPieces, PiecesOfARandomJobFindWhatTheWholeJobFinds) {
    // Uneven cuts included: a piece of one board and a last piece that is
    // shorter than the others.
    struct Case {
        BoardKind kind;
        uint64_t seed;
        std::vector<int> cuts; // piece starts after 0
    };
    const std::vector<Case> cases = {
        {{6, 6, 2}, 11, {30, 60, 90}},
        {{6, 6, 2}, 12, {1, 2, 57}},
        {{5, 5, 2}, 13, {45}},
    };
    for (const Case& c : cases) {
        SearchJob whole;
        whole.kind = c.kind;
        whole.seed = c.seed;
        whole.iterations = 100;
        whole.keepMin = 3;
        whole.keepMax = 9;
        std::vector<std::string> expected;
        for (const Puzzle& p : runJob(whole)) expected.push_back(p.key);
        ASSERT_GT(expected.size(), 2u) << "seed " << c.seed << ": too few puzzles to tell anything";

        std::vector<SearchJob> pieces;
        int from = 0;
        std::vector<int> ends = c.cuts;
        ends.push_back(whole.iterations);
        for (int end : ends) {
            SearchJob piece = whole;
            piece.judgeFrom = from;
            piece.iterations = end;
            pieces.push_back(piece);
            from = end;
        }
        EXPECT_EQ(pooledKeys(pieces), expected) << "seed " << c.seed;
        // A piece judges only its own boards: the last piece alone finds
        // fewer puzzles than the whole job (it misses the earlier ones).
        EXPECT_LT(runJob(pieces.back()).size(), expected.size()) << "seed " << c.seed;
    }
}
