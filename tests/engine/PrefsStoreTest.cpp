#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/UserData.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct BackendCase {
    const char* name;
    std::function<std::unique_ptr<PrefsBackend>(const fs::path&)> make;
};

void PrintTo(const BackendCase& c, std::ostream* os) { *os << c.name; }

class PrefsBackends : public ::testing::TestWithParam<BackendCase> {
protected:
    TempDir dir;
    std::unique_ptr<PrefsBackend> store = GetParam().make(dir.path());
};

const BackendCase kBackends[] = {
    {"memory", [](const fs::path&) -> std::unique_ptr<PrefsBackend> { return std::make_unique<MemoryPrefs>(); }},
    {"sqlite", [](const fs::path& d) -> std::unique_ptr<PrefsBackend> { return SqlitePrefs::open(d / "prefs.sqlite3"); }},
};

} // namespace

TEST_P(PrefsBackends, IntsAndStringsByKey) {
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->findInt("game_coin"));
    store->setInt("game_coin", 120);
    store->setInt("game_coin", 70);
    store->setString("game_mode", "Easy");
    store->setString("quote", "it's \"odd\"; DROP TABLE prefs; --");
    EXPECT_EQ(store->findInt("game_coin"), 70);
    EXPECT_EQ(store->findString("game_mode"), "Easy");
    EXPECT_EQ(store->findString("quote"), "it's \"odd\"; DROP TABLE prefs; --");
    // An int key has no string value and the reverse.
    EXPECT_FALSE(store->findString("game_coin"));
    EXPECT_FALSE(store->findInt("game_mode"));
    EXPECT_TRUE(store->hasKey("game_mode"));

    store->deleteKey("game_mode");
    EXPECT_FALSE(store->hasKey("game_mode"));
    EXPECT_EQ(store->findInt("game_coin"), 70);
    store->deleteAll();
    EXPECT_FALSE(store->hasKey("game_coin"));
    EXPECT_FALSE(store->hasKey("quote"));
}

INSTANTIATE_TEST_SUITE_P(All, PrefsBackends, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsStore, FrontUsesDefaultsAndInstalledBackend) {
    PrefsStore::use(std::make_unique<MemoryPrefs>());
    EXPECT_EQ(PrefsStore::getInt("move_record_Easy0", 2147483647), 2147483647);
    EXPECT_EQ(PrefsStore::getString("open_groups", "[0,1]"), "[0,1]");
    PrefsStore::setInt("move_record_Easy0", 9);
    EXPECT_EQ(PrefsStore::getInt("move_record_Easy0", 2147483647), 9);
    PrefsStore::use(nullptr);
    EXPECT_FALSE(PrefsStore::hasKey("move_record_Easy0"));
}

TEST(SqlitePrefs, ValuesSurviveReopen) {
    TempDir dir;
    {
        auto s = SqlitePrefs::open(dir / "prefs.sqlite3");
        ASSERT_TRUE(s);
        s->setInt("passed_star_Easy4", 3);
        s->setString("game_mode", "Easy");
    }
    auto s = SqlitePrefs::open(dir / "prefs.sqlite3");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->findInt("passed_star_Easy4"), 3);
    EXPECT_EQ(s->findString("game_mode"), "Easy");
}

TEST(SqlitePrefs, WriteSurvivesKilledProcess) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        auto s = SqlitePrefs::open(file);
        if (!s) _exit(3);
        s->setInt("passedLevel_Easy", 5);
        s->setString("open_groups", "[0,1,2,3]");
        const char ok = 'k';
        (void)!write(ready[1], &ok, 1);
        for (;;) pause(); // wait to be killed with the store still open
    }
    close(ready[1]);
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto s = SqlitePrefs::open(file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->findInt("passedLevel_Easy"), 5);
    EXPECT_EQ(s->findString("open_groups"), "[0,1,2,3]");
}

TEST(SqlitePrefs, UnreadableFileIsMovedAsideNotOverwritten) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    const std::string garbage(4096, 'G');
    std::ofstream(file, std::ios::binary) << garbage;

    Log::Capture log;
    auto s = SqlitePrefs::open(file);
    ASSERT_TRUE(s);
    s->setInt("game_coin", 5);
    EXPECT_EQ(s->findInt("game_coin"), 5);

    // The old file is kept byte for byte beside the fresh store.
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, garbage);

    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(file.string()), std::string::npos);
    EXPECT_NE(log.errors()[0].find(aside[0].string()), std::string::npos);
}

TEST(SqlitePrefs, FolderThatCannotHoldAStoreFallsBackToMemory) {
    TempDir dir;
    const fs::path notAFolder = dir / "file";
    std::ofstream(notAFolder) << "x";
    Log::Capture log;
    EXPECT_FALSE(PrefsStore::openInFolder(notAFolder));
    EXPECT_FALSE(log.errors().empty());
    PrefsStore::setInt("game_coin", 1);
    EXPECT_EQ(PrefsStore::getInt("game_coin"), 1);
    PrefsStore::use(nullptr);
}

// The web build flushes the data folder to the browser's storage when a
// store says it committed: every committed write says so, reads never do.
TEST(PrefsStore, CommittedWritesTellTheWriteListener) {
    TempDir dir;
    auto store = SqlitePrefs::open(dir.path() / "prefs.sqlite3");
    ASSERT_TRUE(store);
    int writes = 0;
    UserData::setWriteListener([&] { ++writes; });
    store->setInt("game_coin", 10);
    store->setString("open_groups", "[0,1]");
    store->deleteKey("game_coin");
    store->deleteAll();
    EXPECT_EQ(writes, 4);
    (void)store->findInt("game_coin");
    (void)store->hasKey("open_groups");
    EXPECT_EQ(writes, 4);
    UserData::setWriteListener(nullptr);
}
