// A shared board that is no catalogue level plays as a "Shared puzzle": its
// result goes to the shared puzzles' history and nothing of the catalogue's
// progress, the star bar or the coins moves.

#include "engine/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/board/ShareCode.h"
#include "game/progress/SharedHistory.h"
#include "game/screens/FinishPage.h"
#include "game/screens/PlayPage.h"
#include "game/solver/LevelSolve.h"
#include "tests/play/PlaySession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

using engine::PrefsStore;
using namespace play;

namespace {

// The first puzzle of the daily pool: shipped, solvable, and no catalogue level.
std::string poolCode() {
    std::string why;
    auto pool = LevelCatalogue::readFile(std::filesystem::path(GLIMBROOK_SOURCE_ASSETS) / "Resources" / "tessaroo" / "dailyPool.json", &why);
    if (!pool || pool->groups.empty() || pool->groups.front().levels.empty()) return {};
    return ShareCode::encode(pool->groups.front().levels.front()).value_or("");
}

// What a finished catalogue level would change.
auto catalogueProgress() {
    std::vector<std::tuple<int, int, int>> groups;
    for (int g = 0; g < ApplicationModel::GroupCount(); ++g) {
        const std::string name = ApplicationModel::GetGroupNameById(g);
        groups.emplace_back(ApplicationModel::GetPassedLevelCount(name), ApplicationModel::GetStarNum(name, 0), ApplicationModel::GetStarNum(name, 1));
    }
    return std::make_tuple(groups, ApplicationModel::currModelName(), ApplicationModel::currLevelIndex(), ApplicationModel::GetCurrLvMoveRecord(),
                           ApplicationModel::boxStars(), ApplicationModel::DiamondCnt(), ApplicationModel::openedGroup);
}

std::string title() {
    auto* t = PlayPage::Instance->currlevelInfo ? PlayPage::Instance->currlevelInfo->getComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string("(no title label)");
}

} // namespace

TEST(SharedPuzzle, SolvedByTheSolversMovesGoesToTheHistoryAlone) {
    GameHarness h;
    const std::string code = poolCode();
    ASSERT_FALSE(code.empty());
    std::string why;
    const auto board = LevelSolve::openCode(code, &why);
    ASSERT_TRUE(board) << why;
    ASSERT_GT(board->minSteps, 0);
    const auto before = catalogueProgress();

    h.platform().clearAnnouncements();
    HomePage::Instance->Hide();
    gm().OpenShared(code, *board);
    h.advance(0.5);
    EXPECT_EQ(title(), "Shared puzzle");
    // A screen reader names the board as the title does.
    const auto& said = h.platform().announcements();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& s) { return s.rfind("Shared puzzle. A ", 0) == 0; }))
        << (said.empty() ? std::string("nothing said") : said.front());
    EXPECT_EQ(gm().currLv.minSteps, board->minSteps);

    // The hints' own solution of the live board, played by drags.
    const auto steps = solveLive();
    ASSERT_EQ(static_cast<int>(steps.size()), board->minSteps);
    for (const auto& s : steps) dragCar(h, s.blockId, s.distance);
    h.advance(4);
    ASSERT_TRUE(FinishPage::Instance->node().activeInHierarchy());

    const std::vector<SharedHistory::Entry> want{{code, board->minSteps, 3, board->minSteps}};
    EXPECT_EQ(SharedHistory::entries(), want);
    EXPECT_EQ(catalogueProgress(), before);

    // "Next" goes home: a shared puzzle has no next level, and the catalogue
    // level to continue at is the one it was.
    FinishPage::Instance->Next();
    h.advance(1);
    EXPECT_TRUE(HomePage::Instance->node().activeInHierarchy());
    EXPECT_FALSE(PlayPage::Instance->node().activeInHierarchy());
    EXPECT_EQ(catalogueProgress(), before);

    // A catalogue level opened afterwards is itself again.
    gm().GotoLevel(ApplicationModel::currModelName(), ApplicationModel::currLevelIndex());
    h.advance(0.5);
    EXPECT_EQ(title(), ApplicationModel::currModelName() + "-" + std::to_string(ApplicationModel::currLevelIndex() + 1));
}

TEST(SharedHistory, KeepsTheLastResultsNewestFirst) {
    PrefsStore::use(std::make_unique<engine::MemoryPrefs>());
    for (int i = 1; i <= static_cast<int>(SharedHistory::kMax) + 5; ++i) EXPECT_TRUE(SharedHistory::record({"1abc", i, 2, 7}));
    const auto list = SharedHistory::entries();
    ASSERT_EQ(list.size(), SharedHistory::kMax);
    EXPECT_EQ(list.front().moves, static_cast<int>(SharedHistory::kMax) + 5);
    EXPECT_EQ(list.back().moves, 6);

    const SharedHistory::Entry refused[] = {{"", 5, 2, 5}, {"2abc", 5, 2, 5}, {"1a-c", 5, 2, 5}, {"1abc", -1, 2, 5}, {"1abc", 5, 4, 5}, {"1abc", 5, 2, -3}};
    for (const auto& e : refused) EXPECT_FALSE(SharedHistory::record(e)) << e.code << " " << e.moves << " " << e.stars << " " << e.best;
    EXPECT_EQ(SharedHistory::entries(), list);
    PrefsStore::use(nullptr);
}

TEST(SharedHistory, DamagedStoredTextReadsItsWholeLinesOnly) {
    PrefsStore::use(std::make_unique<engine::MemoryPrefs>());
    const struct {
        const char* stored;
        std::vector<SharedHistory::Entry> read;
    } cases[] = {
        {"", {}},
        {"garbage", {}},
        {"1abc 9 3 7\n", {{"1abc", 9, 3, 7}}},
        {"1abc 9 3 7\n1xyz 12 1", {{"1abc", 9, 3, 7}}},               // cut short
        {"1abc 9 3 7 8\n1xyz 12 1 7\n", {{"1xyz", 12, 1, 7}}},        // a field too many
        {"1abc 9x 3 7\n1abc 9 9 7\n1abc 99999999999 3 7\n", {}},      // not numbers, out of range
        {"\n\n1abc 9 3 7\n\xff\xfe\n", {{"1abc", 9, 3, 7}}},
    };
    for (const auto& c : cases) {
        PrefsStore::setString(SharedHistory::kKey, c.stored);
        EXPECT_EQ(SharedHistory::entries(), c.read) << c.stored;
    }
    // A result after damage keeps what was readable.
    PrefsStore::setString(SharedHistory::kKey, "junk\n1abc 9 3 7\n");
    ASSERT_TRUE(SharedHistory::record({"1xyz", 4, 3, 4}));
    EXPECT_EQ(SharedHistory::entries(), (std::vector<SharedHistory::Entry>{{"1xyz", 4, 3, 4}, {"1abc", 9, 3, 7}}));
    PrefsStore::use(nullptr);
}
