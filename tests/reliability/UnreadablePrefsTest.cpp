// A prefs file that cannot be opened at all, not even read-only (no read
// permission; as root chmod stops nothing, so the fault VFS refuses every
// open of it): the game starts on defaults, says on the notice line that
// progress cannot be saved, plays on, and leaves the file exactly as it was,
// neither moved aside nor written, with one error line that says why.

#include "engine/PrefsStore.h"
#include "game/SceneBuilder.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/NoticeLine.h"
#include "game/screens/PageBase.h"
#include "tests/support/FaultVfs.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using AM = ApplicationModel;

namespace {

std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The folder's entries other than the store itself.
std::vector<std::string> othersIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != engine::PrefsStore::kFileName) out.push_back(e.path().filename().string());
    return out;
}

TEST(UnreadablePrefs, GameStartsOnDefaultsAndLeavesTheFileAlone) {
    TempDir dir;
    const fs::path file = dir / engine::PrefsStore::kFileName;
    {
        // A player's store: Welcome passed up to level 5, 120 coins.
        auto s = engine::SqlitePrefs::open(file);
        s->setInt("passedLevel_Welcome", 5);
        s->setInt(AM::kCoinKey, 120);
    }
    ASSERT_TRUE(othersIn(dir.path()).empty()) << "the seeded store leaves no journal files";
    const std::string bytes = fileBytes(file);

    FaultVfs vfs;
    vfs.setUnreadable(true);
    GameHarness::Options o;
    o.buildScene = false;
    GameHarness h(o);
    EXPECT_FALSE(engine::PrefsStore::openInFolder(dir.path()));
    EXPECT_GT(vfs.refusedOpens(), 0);
    AM::resetForTest();
    ASSERT_TRUE(AM::load());
    SceneBuilder::Build(h.root());
    h.frames(2);

    // Defaults: home continues at the first level, no coins.
    EXPECT_EQ(PageBase::labelText(h.find("HomePage/currProgress")), "Welcome-1");
    EXPECT_EQ(AM::DiamondCnt(), 0);
    EXPECT_EQ(AM::GetPassedLevelCount("Welcome"), 0);
    engine::Node* line = h.find("NoticeLine/line");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->activeInHierarchy());
    EXPECT_EQ(PageBase::labelText(h.find("NoticeLine/line/label")), NoticeLine::kSaveProblemText);

    // Play goes on: a level starts and settings change, all in memory.
    ASSERT_TRUE(h.tapNode("HomePage/play btn"));
    h.advance(1);
    EXPECT_TRUE(h.find("PlayPage")->activeSelf());
    AM::setMusic(false);
    AM::setDiamondCnt(30);
    EXPECT_FALSE(AM::music());
    EXPECT_EQ(AM::DiamondCnt(), 30);
    h.advance(NoticeLine::kSeconds + 1);
    EXPECT_FALSE(line->activeInHierarchy()) << "the notice goes after a few seconds";

    // One error line, naming the file and why it is not used; nothing moved
    // aside, nothing written, no journal made beside it.
    const auto errors = h.log().errors();
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.back());
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("cannot read it"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("left as it is"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find("saved when writing works again"), std::string::npos) << "this run never writes the file: " << errors[0];
    EXPECT_EQ(fileBytes(file), bytes);
    EXPECT_TRUE(othersIn(dir.path()).empty());

    // Once the file can be read again, the player's progress is all there.
    engine::PrefsStore::use(nullptr);
    vfs.recover();
    auto again = engine::SqlitePrefs::open(file);
    EXPECT_TRUE(again->usesFile());
    EXPECT_EQ(again->findInt("passedLevel_Welcome"), 5);
    EXPECT_EQ(again->findInt(AM::kCoinKey), 120);
}

} // namespace
