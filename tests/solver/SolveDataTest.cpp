#include "game/board/LevelDesp.h"
#include "game/solver/SolveData.h"

#include <gtest/gtest.h>

namespace {

std::vector<int32_t> ints(const std::array<int, 2>& a) { return {a[0], a[1]}; }

} // namespace

TEST(SolveDataText, NewRecordHasNullNameAndEmptyLists) {
    EXPECT_EQ(SolveData::SolveInputStructure().ToString(), R"({"name":null,"blocks":[],"boardSize":[],"escapePoint":[]})");
}

TEST(SolveDataText, FilledRecordKeepsKeyAndListOrder) {
    // A horizontal car of two cells and a vertical car of three, in the
    // integer form the level grid's blocks give.
    Block across{{{2, 2}, {3, 2}}, 2};
    Block down{{{4, 1}, {4, 2}, {4, 3}}, 3};
    SolveData::SolveInputStructure s;
    s.name = "level \"7\"";
    s.blocks.emplace_back(ints(across.shape()), std::vector<int32_t>{2, 3}, ints(across.directions()));
    s.blocks.emplace_back(ints(down.shape()), std::vector<int32_t>{4, 2}, ints(down.directions()));
    s.boardSize = {6, 6};
    s.escapePoint = {4, -1};
    EXPECT_EQ(s.ToString(), R"({"name":"level \"7\"","blocks":[{"shape":[2,1],"position":[2,3],"directions":[1,3]},)"
                            R"({"shape":[1,3],"position":[4,2],"directions":[0,2]}],"boardSize":[6,6],"escapePoint":[4,-1]})");
}

TEST(SolveDataText, BlockKeepsItsListsAsGiven) {
    const SolveData::Block b({1, 2}, {3, 4}, {0, 2, 1});
    EXPECT_EQ(b.shape, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(b.position, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(b.directions, (std::vector<int32_t>{0, 2, 1}));
    SolveData::SolveInputStructure s;
    s.blocks.push_back(b);
    s.name = "";
    EXPECT_EQ(s.ToString(), R"({"name":"","blocks":[{"shape":[1,2],"position":[3,4],"directions":[0,2,1]}],"boardSize":[],"escapePoint":[]})");
}
