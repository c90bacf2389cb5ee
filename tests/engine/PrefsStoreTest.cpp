#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/UserData.h"
#include "tests/support/FaultVfs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <variant>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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
    // Emptying a store with values first writes its copy beside it.
    store->deleteAll();
    EXPECT_EQ(writes, 5);
    (void)store->findInt("game_coin");
    (void)store->hasKey("open_groups");
    EXPECT_EQ(writes, 5);
    UserData::setWriteListener(nullptr);
}

// ---------------------------------------------------------------- faults

namespace {

// Every file in the folder whose name starts with prefix.
std::vector<fs::path> filesStarting(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void sql(const fs::path& file, const char* text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// The values a test expects, checked against a store.
using Expected = std::map<std::string, std::variant<int, std::string>>;

void expectHolds(PrefsBackend& store, const Expected& want, const std::string& when) {
    for (const auto& [k, v] : want) {
        if (const int* i = std::get_if<int>(&v))
            EXPECT_EQ(store.findInt(k), *i) << k << " " << when;
        else
            EXPECT_EQ(store.findString(k), std::get<std::string>(v)) << k << " " << when;
    }
}

// A store with some progress in it, closed.
Expected seed(const fs::path& file) {
    const Expected before{{"passedLevel_Easy", 4}, {"game_coin", 120}, {"game_mode", std::string("Easy")}};
    auto s = SqlitePrefs::open(file);
    s->setInt("passedLevel_Easy", 4);
    s->setInt("game_coin", 120);
    s->setString("game_mode", "Easy");
    EXPECT_EQ(s->saveProblem(), "");
    return before;
}

} // namespace

struct WriteFault {
    const char* name;
    int from;  // the first refused disk write, counted from the fault
    int code;
};
void PrintTo(const WriteFault& f, std::ostream* os) { *os << f.name; }

class WritesFail : public ::testing::TestWithParam<WriteFault> {};

// Progress keeps being read back as played while the disk refuses writes;
// nothing from before the fault is lost, and what came after is saved once
// writing works, at the next write.
TEST_P(WritesFail, FromTheNthWriteOnAndRecover) {
    const WriteFault f = GetParam();
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    Expected want = seed(file);

    FaultVfs vfs;
    auto s = SqlitePrefs::open(file);
    ASSERT_TRUE(s->usesFile());
    Log::Capture log;
    vfs.failWritesFrom(f.from, f.code);
    s->setInt("passedLevel_Easy", 5);
    s->setInt("game_coin", 170);
    s->setString("game_mode", "Normal");
    s->deleteKey("game_coin");
    s->setInt("game_coin", 150);
    s->setInt("game_Level", 6);
    want = {{"passedLevel_Easy", 5}, {"game_coin", 150}, {"game_mode", std::string("Normal")}, {"game_Level", 6}};
    ASSERT_GT(vfs.refused(), 0);
    expectHolds(*s, want, "during the fault");
    EXPECT_NE(s->saveProblem(), "");
    EXPECT_GT(s->pendingWrites(), 0u);
    EXPECT_EQ(log.errors().size(), 1u) << "the reason is logged once";

    vfs.recover();
    s->setInt("music", 0);
    want["music"] = 0;
    EXPECT_EQ(s->saveProblem(), "");
    EXPECT_EQ(s->pendingWrites(), 0u);
    s.reset();
    auto again = SqlitePrefs::open(file);
    expectHolds(*again, want, "after reopening");
}

TEST_P(WritesFail, GameEndingDuringTheFaultKeepsWhatWasSaved) {
    const WriteFault f = GetParam();
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    const Expected before = seed(file);
    {
        FaultVfs vfs;
        auto s = SqlitePrefs::open(file);
        vfs.failWritesFrom(f.from, f.code);
        for (int i = 0; i < 5; ++i) s->setInt("passedLevel_Easy", 5 + i);
        s->deleteAll();
        EXPECT_FALSE(s->hasKey("game_coin"));
    }
    auto s = SqlitePrefs::open(file);
    EXPECT_TRUE(filesStarting(dir.path(), "prefs.sqlite3.corrupt-").empty());
    // Either a write got through before the refusals or none did; the wipe
    // did not, and what was saved before is whole.
    EXPECT_GE(s->findInt("passedLevel_Easy").value_or(0), 4);
    EXPECT_EQ(s->findInt("game_coin"), 120);
    EXPECT_EQ(s->findString("game_mode"), "Easy");
}

INSTANTIATE_TEST_SUITE_P(Prefs, WritesFail,
                         ::testing::Values(WriteFault{"FullAtOnce", 0, SQLITE_FULL}, WriteFault{"FullAfterOne", 1, SQLITE_FULL},
                                           WriteFault{"FullAfterFive", 5, SQLITE_FULL}, WriteFault{"IoErrorAtOnce", 0, SQLITE_IOERR_WRITE},
                                           WriteFault{"IoErrorAfterThree", 3, SQLITE_IOERR_WRITE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A healthy store that cannot be opened for writing (a full disk, an I/O
// error, a read-only folder) is read read-only, never moved aside; its
// changes are saved at the first write after writing works again.
TEST(PrefsFaults, StoreThatCannotBeWrittenAtStartIsReadReadOnly) {
    struct Case {
        const char* name;
        std::function<void(FaultVfs&)> fault;
    };
    const Case cases[] = {
        {"full disk", [](FaultVfs& v) { v.failWritesFrom(0, SQLITE_FULL); }},
        {"I/O error", [](FaultVfs& v) { v.failWritesFrom(0, SQLITE_IOERR_WRITE); }},
        {"read-only folder", [](FaultVfs& v) { v.setReadOnly(true); }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite3";
        Expected want = seed(file);
        const std::string bytes = fileBytes(file);
        FaultVfs vfs;
        c.fault(vfs);
        Log::Capture log;
        auto s = SqlitePrefs::open(file);
        EXPECT_TRUE(s->usesFile()) << c.name;
        expectHolds(*s, want, c.name);
        EXPECT_NE(s->saveProblem(), "") << c.name;
        EXPECT_TRUE(filesStarting(dir.path(), "prefs.sqlite3.corrupt-").empty()) << c.name;
        s->setInt("passedLevel_Easy", 5);
        s->setInt("game_Level", 5);
        want["passedLevel_Easy"] = 5;
        want["game_Level"] = 5;
        expectHolds(*s, want, c.name);
        EXPECT_EQ(log.errors().size(), 1u) << c.name;
        EXPECT_EQ(fileBytes(file), bytes) << c.name << ": nothing written";

        vfs.recover();
        s->setInt("music", 1);
        want["music"] = 1;
        EXPECT_EQ(s->saveProblem(), "") << c.name;
        s.reset();
        auto again = SqlitePrefs::open(file);
        expectHolds(*again, want, std::string(c.name) + ", reopened");
    }
}

// No file yet and none can be made: play goes on in memory, and the file is
// made with everything at the first write after that works.
TEST(PrefsFaults, StoreThatCannotBeCreatedIsMadeLater) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    FaultVfs vfs;
    vfs.setReadOnly(true);
    auto s = SqlitePrefs::open(file);
    EXPECT_FALSE(s->usesFile());
    EXPECT_NE(s->saveProblem(), "");
    s->setInt("Version_1.0.9", 1);
    s->setInt("game_coin", 30);
    EXPECT_FALSE(fs::exists(file));
    vfs.recover();
    s->setString("game_mode", "Easy");
    EXPECT_TRUE(s->usesFile());
    EXPECT_EQ(s->saveProblem(), "");
    s.reset();
    auto again = SqlitePrefs::open(file);
    expectHolds(*again, {{"Version_1.0.9", 1}, {"game_coin", 30}, {"game_mode", std::string("Easy")}}, "reopened");
}

// Only a file that is not a sound store of ours is moved aside, and it is
// moved byte for byte, before anything in it is changed.
TEST(PrefsFaults, FilesThatAreNotOurStoreAreMovedAsideUntouched) {
    struct Case {
        const char* name;
        const char* sql;
    };
    const Case cases[] = {
        {"another game's database", "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 3);"},
        {"a prefs table of another shape", "CREATE TABLE prefs(k TEXT, v TEXT); INSERT INTO prefs VALUES('game_coin', '5');"},
        {"our table beside others", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
                                    "CREATE TABLE notes(t TEXT);"},
        // A trigger that drops every write would let the game "save" into nothing.
        {"our table with a trigger", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
                                     "INSERT INTO prefs(key,int_value) VALUES('game_coin', 5);"
                                     "CREATE TRIGGER keep BEFORE INSERT ON prefs BEGIN SELECT RAISE(IGNORE); END;"},
        {"our table with an update trigger", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
                                             "INSERT INTO prefs(key,int_value) VALUES('game_coin', 5);"
                                             "CREATE TRIGGER keep BEFORE UPDATE ON prefs BEGIN SELECT RAISE(IGNORE); END;"},
        {"our table with a view", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
                                  "INSERT INTO prefs(key,int_value) VALUES('game_coin', 5);"
                                  "CREATE VIEW coins AS SELECT int_value FROM prefs WHERE key='game_coin';"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite3";
        sql(file, c.sql);
        const std::string bytes = fileBytes(file);
        Log::Capture log;
        auto s = SqlitePrefs::open(file);
        EXPECT_TRUE(s->usesFile()) << c.name;
        EXPECT_FALSE(s->hasKey("game_coin")) << c.name;
        const auto aside = filesStarting(dir.path(), "prefs.sqlite3.corrupt-");
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(fileBytes(aside[0]), bytes) << c.name;
        EXPECT_EQ(log.errors().size(), 1u) << c.name;
    }
}

// An empty file (as a crash right after creating it leaves) is a store with
// nothing in it, not damage.
TEST(PrefsFaults, EmptyFileIsAnEmptyStore) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    std::ofstream(file).close();
    Log::Capture log;
    auto s = SqlitePrefs::open(file);
    s->setInt("game_coin", 3);
    EXPECT_EQ(s->saveProblem(), "");
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(filesStarting(dir.path(), "prefs.sqlite3.corrupt-").empty());
}

TEST(PrefsFaults, EmptyingAStoreKeepsACopyFirst) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    const Expected before = seed(file);
    {
        auto s = SqlitePrefs::open(file);
        s->deleteAll();
        s->setInt("Version_1.0.9", 1);
    }
    const auto copies = filesStarting(dir.path(), "prefs.sqlite3.before-reset-");
    ASSERT_EQ(copies.size(), 1u);
    auto copy = SqlitePrefs::open(copies[0]);
    expectHolds(*copy, before, "in the copy");
    auto s = SqlitePrefs::open(file);
    EXPECT_FALSE(s->hasKey("game_coin"));
    EXPECT_EQ(s->findInt("Version_1.0.9"), 1);

    // An empty store has nothing to keep.
    TempDir other;
    auto empty = SqlitePrefs::open(other / "prefs.sqlite3");
    empty->deleteAll();
    EXPECT_TRUE(filesStarting(other.path(), "prefs.sqlite3.before-reset-").empty());
}

// Values written by something else: integers beyond an int are clamped, not
// cut, with one error line per key however often they are read; a
// non-integer in the integer column reads as none (its reader knows what
// that key's damage means).
TEST(PrefsFaults, OddStoredIntegersAreClampedOrUnset) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    { auto s = SqlitePrefs::open(file); }
    sql(file, "INSERT INTO prefs(key,int_value) VALUES('big', 1000000000000), ('small', -1000000000000), ('word', 'abc'),"
              "('half', 2.5), ('max', 2147483647);"
              "INSERT INTO prefs(key,text_value) VALUES('text', 'abc');");
    auto s = SqlitePrefs::open(file);
    Log::Capture log;
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(s->findInt("big"), INT_MAX);
        EXPECT_EQ(s->findInt("small"), INT_MIN);
        EXPECT_EQ(s->findInt("max"), INT_MAX);
        EXPECT_FALSE(s->findInt("word"));
        EXPECT_FALSE(s->findInt("half"));
        EXPECT_FALSE(s->findInt("text"));
        EXPECT_TRUE(s->hasKey("word"));
    }
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(log.count("prefs store: \"big\" holds 1000000000000, which is no int; it reads as 2147483647"), 1);
}

// A store whose pages are damaged fails the integrity check: it is moved
// aside byte for byte and the game starts a fresh store.
TEST(PrefsFaults, StoreWithDamagedPagesIsMovedAside) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    {
        auto s = SqlitePrefs::open(file);
        for (int i = 0; i < 400; ++i) s->setString("passed_star_Easy" + std::to_string(i), std::string(40, 'x'));
    }
    ASSERT_GT(fs::file_size(file), 3 * 4096u);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(2 * 4096);
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const std::string bytes = fileBytes(file);
    Log::Capture log;
    auto s = SqlitePrefs::open(file);
    EXPECT_FALSE(s->hasKey("passed_star_Easy1"));
    EXPECT_EQ(s->saveProblem(), "");
    const auto aside = filesStarting(dir.path(), "prefs.sqlite3.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fileBytes(aside[0]), bytes);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(aside[0].string()), std::string::npos);
}

// The integrity check answers with a heading and one line a problem (here
// cell pointers zeroed on a leaf page): the error line stays one line, with
// the first problems and a count of the rest.
TEST(PrefsFaults, IntegrityCheckFailureIsReportedOnOneLine) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    {
        auto s = SqlitePrefs::open(file);
        for (int i = 0; i < 400; ++i) s->setString("passed_star_Easy" + std::to_string(i), std::string(40, 'x'));
    }
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(2 * 4096 + 100);
        const std::string zeros(8, '\0');
        f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    Log::Capture log;
    auto s = SqlitePrefs::open(file);
    EXPECT_FALSE(s->hasKey("passed_star_Easy1"));
    ASSERT_EQ(filesStarting(dir.path(), "prefs.sqlite3.corrupt-").size(), 1u);
    ASSERT_EQ(log.errors().size(), 1u);
    const std::string line = log.errors()[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find("***"), std::string::npos) << line;
    EXPECT_NE(line.find("integrity check says On tree page 3 cell"), std::string::npos) << line;
    EXPECT_NE(line.find(" more"), std::string::npos) << line;
    EXPECT_LT(line.size(), 600u) << line;
}

// ---------------------------------------------------------------- batches

// A batch reaches the file in one transaction: a write refused in the middle
// of it leaves none of its changes in the file, and it tells the write
// listener once.
TEST(PrefsFaults, ABatchIsStoredWholeOrNotAtAll) {
    for (int from : {0, 1, 2, 3}) {
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite3";
        Expected want = seed(file);
        {
            FaultVfs vfs;
            auto s = SqlitePrefs::open(file);
            int writes = 0;
            UserData::setWriteListener([&] { ++writes; });
            vfs.failWritesFrom(from, SQLITE_IOERR_WRITE);
            s->beginBatch();
            s->setInt("passedLevel_Easy", 5);
            s->setInt("passed_star_Easy4", 3);
            s->setInt("curr_progress", 7);
            EXPECT_EQ(vfs.refused(), 0) << "nothing is written before the batch ends";
            s->endBatch();
            UserData::setWriteListener(nullptr);
            EXPECT_EQ(writes, 0) << from;
            EXPECT_EQ(s->pendingWrites(), 3u) << from;
            EXPECT_EQ(s->findInt("curr_progress"), 7);
            // The game is killed now: nothing more is written.
            vfs.failWritesFrom(0, SQLITE_IOERR_WRITE);
        }
        auto s = SqlitePrefs::open(file);
        expectHolds(*s, want, "after a refused batch, from write " + std::to_string(from));
        EXPECT_FALSE(s->hasKey("passed_star_Easy4")) << from;
        EXPECT_FALSE(s->hasKey("curr_progress")) << from;
    }
    TempDir dir;
    auto s = SqlitePrefs::open(dir / "prefs.sqlite3");
    int writes = 0;
    UserData::setWriteListener([&] { ++writes; });
    {
        PrefsStore::use(std::move(s));
        PrefsStore::Batch outer;
        PrefsStore::setInt("a", 1);
        {
            PrefsStore::Batch inner;
            PrefsStore::setInt("b", 2);
        }
        EXPECT_EQ(writes, 0) << "an inner batch joins the outer one";
        PrefsStore::setInt("c", 3);
    }
    EXPECT_EQ(writes, 1);
    UserData::setWriteListener(nullptr);
    PrefsStore::use(nullptr);
    auto again = SqlitePrefs::open(dir / "prefs.sqlite3");
    expectHolds(*again, {{"a", 1}, {"b", 2}, {"c", 3}}, "reopened");
}

// ---------------------------------------------------------------- the file under the game

namespace {

// What a test does to the store's file (or its folder) while the game plays.
struct Meddling {
    const char* name;
    std::function<void(const fs::path& folder)> act;
    bool keepsOther;  // a file of someone else's at the path is kept beside
};

} // namespace

// The store deleted, renamed or replaced while the game runs: the next write
// notices, makes the store again at its path with everything in memory, says
// so in one error line, and loses nothing of the run.
TEST(PrefsFaults, StoreDeletedOrMovedMidPlayIsMadeAgainFromMemory) {
    const Meddling cases[] = {
        {"file deleted", [](const fs::path& d) { fs::remove(d / "prefs.sqlite3"); }, false},
        {"file renamed", [](const fs::path& d) { fs::rename(d / "prefs.sqlite3", d / "old.sqlite3"); }, false},
        {"folder deleted", [](const fs::path& d) { fs::remove_all(d); }, false},
        {"folder renamed", [](const fs::path& d) { fs::rename(d, fs::path(d.string() + "-moved")); }, false},
        {"file replaced", [](const fs::path& d) {
             fs::remove(d / "prefs.sqlite3");
             std::ofstream(d / "prefs.sqlite3", std::ios::binary) << "someone else's file";
         }, true},
    };
    for (const auto& c : cases) {
        TempDir root;
        const fs::path dir = root / "data";
        fs::create_directories(dir);
        const fs::path file = dir / "prefs.sqlite3";
        Expected want = seed(file);
        auto s = SqlitePrefs::open(file);
        s->setInt("passedLevel_Easy", 5);
        want["passedLevel_Easy"] = 5;
        c.act(dir);
        Log::Capture log;
        s->setInt("game_coin", 150);
        s->setInt("game_Level", 6);
        want["game_coin"] = 150;
        want["game_Level"] = 6;
        EXPECT_EQ(s->saveProblem(), "") << c.name;
        EXPECT_EQ(s->pendingWrites(), 0u) << c.name;
        ASSERT_EQ(log.errors().size(), 1u) << c.name << ": said once";
        EXPECT_NE(log.errors()[0].find("made it again there from the progress in memory"), std::string::npos) << log.errors()[0];
        std::vector<fs::path> others;
        for (const auto& f : filesStarting(dir, "prefs.sqlite3.replaced-"))
            if (f.string().find("-wal") == std::string::npos && f.string().find("-shm") == std::string::npos) others.push_back(f);
        EXPECT_EQ(others.size(), c.keepsOther ? 1u : 0u) << c.name;
        if (c.keepsOther && !others.empty()) {
            EXPECT_EQ(fileBytes(others[0]), "someone else's file");
        }
        s.reset();
        auto again = SqlitePrefs::open(file);
        EXPECT_EQ(again->saveProblem(), "") << c.name;
        expectHolds(*again, want, std::string(c.name) + ", reopened");
    }
}

// Anything at the store's path that is not a regular file is never opened:
// a FIFO would block the start for ever, a device would swallow the
// progress. The run plays from memory and the reason is named.
TEST(PrefsFaults, StoreThatIsNoRegularFileIsNeverOpened) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* said;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, "it is a FIFO (named pipe), not a regular file"},
        {"a FIFO as its log", [](const fs::path& f) { ASSERT_EQ(mkfifo((f.string() + "-wal").c_str(), 0644), 0); },
         "prefs.sqlite3-wal beside it is a FIFO (named pipe)"},
        {"a link to /dev/null", [](const fs::path& f) { fs::create_symlink("/dev/null", f); }, "it is a link to /dev/null, a character device"},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "it is a link to /dev/zero, a character device"},
        {"a link to /dev/full", [](const fs::path& f) { fs::create_symlink("/dev/full", f); }, "it is a link to /dev/full, a character device"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite3";
        c.make(file);
        // A child, so that a regression that blocks fails here instead of hanging.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(5);
            Log::Capture log;
            auto s = SqlitePrefs::open(file);
            s->setInt("game_coin", 40);
            const bool ok = !s->usesFile() && s->findInt("game_coin") == 40 && log.errors().size() == 1 &&
                            log.errors()[0].find(c.said) != std::string::npos && s->saveProblem().find(c.said) != std::string::npos;
            if (!ok) std::fprintf(stderr, "%s: %s\n", c.name, log.errors().empty() ? "no error line" : log.errors()[0].c_str());
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << (WIFSIGNALED(status) ? ": blocked or crashed" : "");
        EXPECT_TRUE(filesStarting(dir.path(), "prefs.sqlite3.").empty() || std::string(c.name) == "a FIFO as its log") << c.name;
    }
}

// Another program holding the store's write lock: a write waits a few
// milliseconds at most (it once waited 2 s each), the changes stay pending
// and read back, and the frame loop's tick saves them once the lock goes.
TEST(PrefsFaults, AWriteLockHeldElsewhereNeverStallsAWrite) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    Expected want = seed(file);
    auto s = SqlitePrefs::open(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Log::Capture log;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) s->setInt("passedLevel_Easy", 5 + i);
    s->tick();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(took, 0.5) << "three writes and a tick under another program's lock";
    EXPECT_EQ(s->findInt("passedLevel_Easy"), 7);
    EXPECT_GT(s->pendingWrites(), 0u);
    EXPECT_TRUE(log.errors().empty()) << "a short wait is not a failure";
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    s->tick();
    EXPECT_EQ(s->pendingWrites(), 0u);
    want["passedLevel_Easy"] = 7;
    s.reset();
    auto again = SqlitePrefs::open(file);
    expectHolds(*again, want, "reopened");
}

// The same lock held for over a second (another copy of the game, or a tool
// with the file open) is said once, as a failed write is, so the game's
// notice line tells the player; the lock gone, the next tick saves and the
// problem is over.
TEST(PrefsFaults, AWriteLockHeldOverASecondIsSaidOnce) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    Expected want = seed(file);
    auto s = SqlitePrefs::open(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Log::Capture log;
    const auto t0 = std::chrono::steady_clock::now();
    s->setInt("passedLevel_Easy", 9);
    s->tick();
    const double early = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (early < 0.5 * SqlitePrefs::kBusyNoticeSeconds) {  // a stalled machine may be past the second already
        EXPECT_EQ(s->saveProblem(), "") << "a lock held for " << early << " s";
        EXPECT_TRUE(log.errors().empty());
    }
    std::this_thread::sleep_until(t0 + std::chrono::duration<double>(SqlitePrefs::kBusyNoticeSeconds + 0.1));
    for (int frame = 0; frame < 3; ++frame) s->tick();
    EXPECT_NE(s->saveProblem().find("another program has held the file's lock for over a second"), std::string::npos) << s->saveProblem();
    ASSERT_EQ(log.errors().size(), 1u) << "said once, however many frames try again";
    EXPECT_NE(log.errors()[0].find("progress cannot be saved right now"), std::string::npos) << log.errors()[0];
    EXPECT_EQ(s->findInt("passedLevel_Easy"), 9);
    EXPECT_GT(s->pendingWrites(), 0u);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    s->tick();
    EXPECT_EQ(s->saveProblem(), "");
    EXPECT_EQ(s->pendingWrites(), 0u);
    want["passedLevel_Easy"] = 9;
    s.reset();
    auto again = SqlitePrefs::open(file);
    expectHolds(*again, want, "reopened");
}
