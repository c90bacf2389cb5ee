// glimbrook-killtest: the game, headless, plays catalogue levels as a player
// who knows each answer, on a real store file, and is killed with SIGKILL at
// random moments (seeded), again and again. The player is started again on
// the same file after each kill and goes on where the store says. After each
// kill the store must open with no damage (SQLite's integrity check, and not
// moved aside when the game's store opens it), and progress never goes back:
// every level the player was told was finished keeps at least its stars and
// its best move count, the level the game is at and the place to continue
// (home's) are not before those reached,
// and the coins are at least those reached (this player never spends any);
// the stars gathered towards reward boxes never go back either: the star
// bar, a box won and not yet opened, and the coins of the boxes opened
// (counted as "box worth" in coins: a star is 3, a box 30) are at least
// those reached, and a level's stars are in the bar as soon as the winning
// move is made, before the finish page shows them; nor does the box worth
// ever grow by more than the stars won (a box or its coins credited twice).
// "Reached" is what the killed player reported after each level (its writes
// are committed one by one) and what the store held after the kill before.
// Prints kills, levels reported and the checks made; exit code 0 when every
// check held, 1 on the first failure (which it names), 2 on a usage error.

#include "engine/PrefsStore.h"
#include "engine/Resources.h"
#include "engine/UserData.h"
#include "game/SceneBuilder.h"
#include "game/board/GameConstant.h"
#include "game/board/LevelCatalogue.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/PageBase.h"
#include "tests/play/PlaySession.h"
#include "tests/support/TempDir.h"

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

using namespace play;
using AM = ApplicationModel;
namespace fs = std::filesystem;

namespace {

struct Options {
    int kills = 200;
    uint32_t seed = 1;
    int maxDelayMs = 400;  // a kill comes 0 .. this long after the start
    bool quiet = false;
    int twoCopies = 0;  // trials of two copies on one folder instead of kills
};

// ---------------------------------------------------------------- the player

// The stars towards reward boxes in coins, as stored: the coins (this player
// earns them from boxes only, 30 a box with no thanks), those still flying,
// a box won and not opened, and the bar at 3 coins a star.
long long boxWorth() {
    using engine::PrefsStore;
    auto stored = [](const char* key) { return static_cast<long long>(std::max(0, PrefsStore::getInt(key, 0))); };
    return stored(AM::kCoinKey) + stored(GameManager::kCoinsInFlightKey) + 30 * std::min(1LL, stored(AM::kBoxDueKey)) +
           3 * std::min(10LL, stored(AM::kStarBarKey));
}


// The killed process: plays from the stored place on, for ever, and after
// each level writes one line to `fd`, its fields apart by tabs (group names
// have spaces): "level", group, index, stars, best moves, coins, the group
// and index of the place to continue, and the box worth. A line "fail WHY" and exit code
// 1 when the game did something a player would not expect.
class Player {
public:
    // announce: a line "claimed" once the data folder is this player's.
    Player(fs::path dir, int fd, bool announce = false) : dir_(std::move(dir)), fd_(fd), announce_(announce) {}

    [[noreturn]] void run() {
        // One copy of the game on a data folder, as the game's start claims it:
        // a second copy is refused and ends.
        if (std::string why; !engine::UserData::claimFolder(dir_, why)) {
            send("refused\t" + why + "\n");
            _exit(3);
        }
        if (announce_) send("claimed\n");
        for (;;) {
            start();
            enter();
            // Until a group's end opens the level list: then the game is
            // closed and started again, and home continues in the next group.
            while (playAndGoOn()) {
            }
        }
    }

private:
    [[noreturn]] void fail(const std::string& why) {
        send("fail " + why + "\n");
        _exit(1);
    }
    void send(const std::string& line) {
        if (write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(1);
    }
    bool active(const char* path) {
        engine::Node* n = h_->find(path);
        return n && n->activeInHierarchy();
    }

    void start() {
        h_.reset();
        GameHarness::Options ho;
        ho.buildScene = false;
        ho.drawing = false;
        h_ = std::make_unique<GameHarness>(ho);
        engine::PrefsStore::openInFolder(dir_);
        AM::resetForTest();
        if (!AM::load()) fail("the catalogue did not load: " + AM::loadError());
        SceneBuilder::Build(h_->root());
        h_->frames(2);
    }

    // Home's play button continues at the place the game names; should that
    // level be passed already (the last level of the catalogue), the player
    // picks the first level not yet passed in an opened group, as from the
    // level list.
    void enter() {
        std::string group;
        int index = -1;
        AM::currHighestGroup(group, index);
        if (AM::GetStarNum(group, index) > 0) {
            for (int g : AM::openedGroup) {
                const std::string name = AM::GetGroupNameById(g);
                const int passed = AM::GetPassedLevelCount(name);
                if (passed < AM::GetLevelsCount(name)) {
                    HomePage::Instance->Hide();
                    gm().GotoLevel(name, passed);
                    h_->frames(1);
                    return;
                }
            }
        }
        if (!h_->tapNode("HomePage/play btn")) fail("no play button on the home page");
        h_->advance(0.1);
    }

    // Plays the level on the board and takes the way on; false when the
    // level list opened (a group's end).
    bool playAndGoOn() {
        if (!active("PlayPage")) fail("the play page is not showing");
        for (int i = 0; i < 120 && (active("adBreakGo") || h_->ads().interShowing()); ++i) {
            if (h_->ads().interShowing()) h_->ads().closeInter();
            else h_->frames(6);
        }
        for (int i = 0; i < 60 && !gm().userCanInput(); ++i) h_->frames(6);
        const std::string group = AM::currModelName();
        const int index = AM::currLevelIndex();
        const std::string label = PageBase::labelText(h_->find("PlayPage/currlevelInfo"));
        const auto steps = solveLive();
        if (steps.empty()) fail(label + ": the solver found no solution");
        for (size_t i = 0; i + 1 < steps.size(); ++i) {
            dragCar(*h_, steps[i].blockId, steps[i].distance);
            h_->advance(0.25);
        }
        const long long worthBefore = boxWorth();
        tapCar(*h_, 1);
        if (!gm().success()) fail(label + ": the solution did not end the level");
        // The winning move stores the stars in the bar (and a box they fill):
        // a game ending now, before the finish page has shown them, keeps them.
        const long long worth = boxWorth();
        if (worth != worthBefore + 3LL * gm().flow.lastStars)
            fail(label + ": the box worth went from " + std::to_string(worthBefore) + " to " + std::to_string(worth) + " at the winning move, " +
                 std::to_string(gm().flow.lastStars) + " stars");
        std::string placeGroup;
        int placeIndex = -1;
        AM::currHighestGroup(placeGroup, placeIndex);
        const int best = engine::PrefsStore::getInt(std::string(GameConstant::MoveRecord) + group + std::to_string(index), INT_MAX);
        std::ostringstream line;
        line << "level\t" << group << '\t' << index << '\t' << AM::GetStarNum(group, index) << '\t' << best << '\t' << AM::DiamondCnt()
             << '\t' << placeGroup << '\t' << placeIndex << '\t' << worth << '\n';
        send(line.str());

        for (int i = 0; i < 300; ++i) {
            h_->advance(0.1);
            if (active("LevelsPage")) return false;
            if (active("PlayPage") && !active("FinishPage") && !active("BoxResultPage") &&
                PageBase::labelText(h_->find("PlayPage/currlevelInfo")) != label)
                return true;
            if (active("RateUs")) h_->tapNode("RateUs/bg/later btn");
            else if (active("BoxResultPage/content/noThanks btn")) h_->tapNode("BoxResultPage/content/noThanks btn");
            else if (active("FinishPage/next btn")) h_->tapNode("FinishPage/next btn");
        }
        fail(label + ": the way on reached no next level");
    }

    fs::path dir_;
    int fd_;
    bool announce_;
    std::unique_ptr<GameHarness> h_;
};

// ---------------------------------------------------------------- the checks

struct Reached {
    std::map<std::pair<std::string, int>, std::pair<int, int>> levels;  // stars, best moves
    int coins = 0;
    long long worth = 0;  // boxWorth
    int place = -1;  // catalogue position of the place to continue
    std::string placeName;
    int level = -1;  // catalogue position of the level the game is at
    std::string levelName;
};

// Position of a level in catalogue order.
int positionOf(const LevelCatalogue& cat, const std::string& group, int index) {
    int at = 0;
    for (const LevelGroup& g : cat.groups) {
        if (g.name == group) return at + index;
        at += static_cast<int>(g.levels.size());
    }
    return -1;
}

// A whole decimal number within [lo, hi], no sign.
bool number(std::string_view s, long long lo, long long hi, long long& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && s[0] != '-' && ec == std::errc() && end == s.data() + s.size() && out >= lo && out <= hi;
}

// Takes one report line into `r`; "" or why it is not one.
std::string takeLine(const std::string& line, const LevelCatalogue& cat, Reached& r, int& levels) {
    std::vector<std::string> f;
    for (size_t from = 0;;) {
        const size_t tab = line.find('\t', from);
        f.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
    }
    if (f[0].rfind("fail ", 0) == 0) return "the player failed: " + f[0].substr(5);
    if (f[0] == "refused") return "the player was refused the data folder: " + (f.size() > 1 ? f[1] : std::string());
    long long index = 0, stars = 0, best = 0, coins = 0, placeIndex = 0, worth = 0;
    if (f.size() != 9 || f[0] != "level" || !number(f[2], 0, INT_MAX, index) || !number(f[3], 0, 3, stars) || !number(f[4], 0, INT_MAX, best) ||
        !number(f[5], 0, INT_MAX, coins) || !number(f[7], 0, INT_MAX, placeIndex) || !number(f[8], 0, LLONG_MAX, worth))
        return "a bad report line: " + line;
    r.worth = std::max(r.worth, worth);
    const std::string& group = f[1];
    const std::string& placeGroup = f[6];
    auto& [s, b] = r.levels.try_emplace({group, static_cast<int>(index)}, 0, INT_MAX).first->second;
    s = std::max(s, static_cast<int>(stars));
    b = std::min(b, static_cast<int>(best));
    r.coins = std::max(r.coins, static_cast<int>(coins));
    if (const int at = positionOf(cat, group, static_cast<int>(index)); at > r.level) {
        r.level = at;
        r.levelName = group + "-" + std::to_string(index + 1);
    }
    const int place = positionOf(cat, placeGroup, static_cast<int>(placeIndex));
    if (place > r.place) {
        r.place = place;
        r.placeName = placeGroup + "-" + std::to_string(placeIndex + 1);
    }
    ++levels;
    return {};
}

// SQLite's own verdict on the file, before the game touches it. Opened for
// writing (never made) so that SQLite recovers from the killed writer's
// journal or log first, as any open by the game would.
std::string integrity(const fs::path& file) {
    if (!fs::exists(file)) return "ok";  // killed before the store was made
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot be opened";
    }
    std::string verdict = "no answer";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return verdict;
}

// Opens the store as the game does and compares it with what was reached;
// then takes what it holds as reached. "" or the first thing gone back.
std::string checkStore(const fs::path& dir, const LevelCatalogue& cat, Reached& r, int& checks) {
    if (std::string v = integrity(dir / engine::PrefsStore::kFileName); v != "ok") return "the store fails its integrity check: " + v;
    if (!engine::PrefsStore::openInFolder(dir) && fs::exists(dir / engine::PrefsStore::kFileName)) return "the store did not open for writing";
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) return "the store was moved aside as damaged";
    AM::resetForTest();
    if (!AM::loadCatalogue(cat, "the shipped catalogue")) return "the catalogue did not load: " + AM::loadError();
    // Stars won since the last report (the kill came between the winning
    // move and its report line) are in the store alone: they may have added
    // to the box worth, nothing else may.
    long long unreported = 0;
    for (const LevelGroup& g : cat.groups)
        for (int index = 0; index < static_cast<int>(g.levels.size()); ++index) {
            const int stars = AM::GetStarNum(g.name, index);
            if (stars <= 0) continue;
            auto [at, added] = r.levels.try_emplace({g.name, index}, 0, INT_MAX);
            if (stars > at->second.first) unreported += stars - at->second.first;
            if (added) at->second = {stars, engine::PrefsStore::getInt(std::string(GameConstant::MoveRecord) + g.name + std::to_string(index), INT_MAX)};
        }
    for (auto& [where, got] : r.levels) {
        const auto& [group, index] = where;
        const std::string name = group + "-" + std::to_string(index + 1);
        const int stars = AM::GetStarNum(group, index);
        const int best = engine::PrefsStore::getInt(std::string(GameConstant::MoveRecord) + group + std::to_string(index), INT_MAX);
        if (stars < got.first) return name + " has " + std::to_string(stars) + " stars, " + std::to_string(got.first) + " before";
        if (best > got.second) return name + " has a best of " + std::to_string(best) + " moves, " + std::to_string(got.second) + " before";
        got = {stars, best};
        checks += 2;
    }
    const int coins = AM::DiamondCnt();
    if (coins < r.coins) return "coins " + std::to_string(coins) + ", " + std::to_string(r.coins) + " before";
    r.coins = coins;
    const long long worth = boxWorth();
    if (worth < r.worth)
        return "the box worth (bar " + std::to_string(engine::PrefsStore::getInt(AM::kStarBarKey)) + ", box due " +
               std::to_string(engine::PrefsStore::getInt(AM::kBoxDueKey)) + ", coins) is " + std::to_string(worth) + ", " +
               std::to_string(r.worth) + " before";
    if (worth > r.worth + 3 * unreported)
        return "the box worth is " + std::to_string(worth) + ", more than the " + std::to_string(r.worth) + " reached and " +
               std::to_string(unreported) + " stars won since give (a grant credited twice)";
    r.worth = worth;
    std::string group;
    int index = -1;
    AM::currHighestGroup(group, index);
    const int place = positionOf(cat, group, index);
    if (place < r.place) return "the game continues at " + group + "-" + std::to_string(index + 1) + ", " + r.placeName + " before";
    r.place = place;
    r.placeName = group + "-" + std::to_string(index + 1);
    const std::string atGroup = AM::currModelName();
    const int atIndex = AM::currLevelIndex();
    const int at = positionOf(cat, atGroup, atIndex);
    if (at < r.level) return "the game is at " + atGroup + "-" + std::to_string(atIndex + 1) + ", " + r.levelName + " before";
    r.level = at;
    r.levelName = atGroup + "-" + std::to_string(atIndex + 1);
    checks += 4;
    AM::resetForTest();
    engine::PrefsStore::use(nullptr);
    return {};
}

// Reads what the child wrote until `deadline` (or, with none, to the end).
// Whole lines only: each report is one write below the pipe's atomic size.
std::string readReports(int fd, std::string& buffer, std::chrono::steady_clock::time_point deadline, bool toEnd, const LevelCatalogue& cat,
                        Reached& r, int& levels) {
    for (;;) {
        int wait = -1;
        if (!toEnd) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return {};
            wait = static_cast<int>(left);
        }
        pollfd p{fd, POLLIN, 0};
        const int n = poll(&p, 1, wait);
        if (n == 0) return {};
        if (n < 0) continue;
        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) return toEnd ? std::string() : "the player ended by itself";
        buffer.append(chunk, static_cast<size_t>(got));
        for (size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
            const std::string line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            if (std::string e = takeLine(line, cat, r, levels); !e.empty()) return e;
        }
    }
}

} // namespace

// Two copies of the game started together on one data folder, again and
// again, the one or the other first (seeded): the second must be refused
// with its reason while the first plays, and nothing the first stored may
// be lost. The first is then killed, and the next trial starts two again.
struct TwoCopies {
    int trials = 0, refused = 0, firstWon = 0, levels = 0, checks = 0;
};

std::string twoCopies(const Options& o, const LevelCatalogue& cat, const fs::path& dir, std::mt19937& rng, TwoCopies& out) {
    std::uniform_int_distribution<int> stagger(0, 20), play(0, o.maxDelayMs);
    Reached reached;
    for (int t = 0; t < o.twoCopies; ++t) {
        struct Copy {
            pid_t pid = -1;
            int fd = -1;
            std::string buffer;
            std::string state;  // "claimed", "refused" or "" while starting
            bool done = false;  // the pipe ended
        } copies[2];
        const int first = static_cast<int>(rng() % 2);
        std::fflush(nullptr);
        for (int n = 0; n < 2; ++n) {
            Copy& c = copies[n == 0 ? first : 1 - first];
            int fds[2];
            if (pipe(fds) != 0) return "no pipe";
            c.pid = fork();
            if (c.pid < 0) return "no fork";
            if (c.pid == 0) {
                close(fds[0]);
                if (FILE* quiet = std::fopen("/dev/null", "w")) {
                    dup2(fileno(quiet), STDOUT_FILENO);
                    dup2(fileno(quiet), STDERR_FILENO);
                }
                Player(dir, fds[1], true).run();
            }
            close(fds[1]);
            c.fd = fds[0];
            if (n == 0) usleep(static_cast<useconds_t>(stagger(rng) * 1000));
        }
        // Both copies answer, then the one that plays plays on for a while.
        std::string e;
        auto readSome = [&](int waitMs) {
            pollfd p[2] = {{copies[0].fd, POLLIN, 0}, {copies[1].fd, POLLIN, 0}};
            if (poll(p, 2, waitMs) <= 0) return;
            for (int i = 0; i < 2 && e.empty(); ++i) {
                Copy& c = copies[i];
                if (!(p[i].revents & (POLLIN | POLLHUP)) || c.done) continue;
                char chunk[4096];
                const ssize_t got = read(c.fd, chunk, sizeof chunk);
                if (got <= 0) {
                    c.done = true;
                    continue;
                }
                c.buffer.append(chunk, static_cast<size_t>(got));
                for (size_t nl; e.empty() && (nl = c.buffer.find('\n')) != std::string::npos;) {
                    const std::string line = c.buffer.substr(0, nl);
                    c.buffer.erase(0, nl + 1);
                    if (line == "claimed") c.state = "claimed";
                    else if (line.rfind("refused\t", 0) == 0) c.state = "refused";
                    else e = takeLine(line, cat, reached, out.levels);
                    if (c.state == "refused" && line.find("held by process ") == std::string::npos)
                        e = "the refusal does not name the copy that holds the folder: " + line;
                }
            }
        };
        const auto t0 = std::chrono::steady_clock::now();
        while (e.empty() && (copies[0].state.empty() || copies[1].state.empty()) && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60)) {
            readSome(100);
            if (copies[0].done && copies[0].state.empty() && e.empty()) e = "a copy ended without a word";
            if (copies[1].done && copies[1].state.empty() && e.empty()) e = "a copy ended without a word";
        }
        if (e.empty() && copies[0].state == "claimed" && copies[1].state == "claimed") e = "both copies started on one data folder";
        if (e.empty() && (copies[0].state.empty() || copies[1].state.empty())) e = "a copy never answered";
        if (e.empty()) {
            // The first plays while the second is gone: a level at least,
            // then a while more, and is killed.
            ++out.refused;
            if (copies[first].state == "claimed") ++out.firstWon;
            const int before = out.levels;
            const auto t1 = std::chrono::steady_clock::now();
            while (e.empty() && out.levels == before && std::chrono::steady_clock::now() - t1 < std::chrono::seconds(60)) readSome(50);
            if (e.empty() && out.levels == before) e = "the copy that started played no level";
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(play(rng));
            while (e.empty() && std::chrono::steady_clock::now() < until) readSome(20);
        }
        for (Copy& c : copies) {
            kill(c.pid, SIGKILL);
            int status = 0;
            waitpid(c.pid, &status, 0);
            if (e.empty() && c.state == "refused" && !(WIFEXITED(status) && WEXITSTATUS(status) == 3)) e = "the refused copy did not end by itself";
            close(c.fd);
        }
        if (e.empty()) e = checkStore(dir, cat, reached, out.checks);
        ++out.trials;
        if (!e.empty()) return "trial " + std::to_string(t + 1) + ": " + e;
    }
    return {};
}

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        long long v = 0;
        if (a == "--version") {
            std::puts("glimbrook-killtest " GLIMBROOK_VERSION);
            return 0;
        }
        if (a == "--help" || a == "-h") {
            std::puts("usage: glimbrook-killtest [--kills N] [--seed S] [--max-delay-ms MS] [--two-copies N] [--quiet]\n"
                      "Plays the catalogue headless on a store file and kills the game N times\n"
                      "(default 200) at random moments 0 .. MS ms (default 400) after each start,\n"
                      "drawn from seed S; after each kill the store must pass its integrity check\n"
                      "and keep every star, best move count, the place, the coins and the star bar\n"
                      "reached. --two-copies N instead starts two copies of the game together on\n"
                      "one data folder N times (either first): the second must be refused while the\n"
                      "first plays, and nothing stored may be lost.");
            return 0;
        }
        if (a == "--kills" && i + 1 < argc && number(argv[i + 1], 1, 100000, v)) o.kills = static_cast<int>(v), ++i;
        else if (a == "--seed" && i + 1 < argc && number(argv[i + 1], 0, 4294967295LL, v)) o.seed = static_cast<uint32_t>(v), ++i;
        else if (a == "--max-delay-ms" && i + 1 < argc && number(argv[i + 1], 1, 60000, v)) o.maxDelayMs = static_cast<int>(v), ++i;
        else if (a == "--two-copies" && i + 1 < argc && number(argv[i + 1], 1, 100000, v)) o.twoCopies = static_cast<int>(v), ++i;
        else if (a == "--quiet") o.quiet = true;
        else {
            std::fprintf(stderr, "glimbrook-killtest: bad argument %s (see --help)\n", argv[i]);
            return 2;
        }
    }

    std::string why;
    const auto path = engine::Resources::findText(AM::kCatalogueResource);
    const auto cat = path.empty() ? std::nullopt : LevelCatalogue::readFile(path, &why);
    if (!cat) {
        std::fprintf(stderr, "glimbrook-killtest: the shipped catalogue: %s\n", path.empty() ? "not found" : why.c_str());
        return 1;
    }

    TempDir dir;
    std::mt19937 rng(o.seed);
    if (o.twoCopies > 0) {
        TwoCopies tc;
        const auto t0 = std::chrono::steady_clock::now();
        if (std::string e = twoCopies(o, *cat, dir.path(), rng, tc); !e.empty()) {
            std::fprintf(stderr, "glimbrook-killtest: two copies: FAILED at %s\n", e.c_str());
            return 1;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("glimbrook-killtest: two copies on one data folder, %d trials (seed %u): %d second copies refused (the copy started "
                    "first won %d times, the one started 0 .. 20 ms later %d times), none started beside the first; %d levels reported by "
                    "the copies that played, %d checks after their kills, nothing lost, %.1f s\n",
                    tc.trials, o.seed, tc.refused, tc.firstWon, tc.refused - tc.firstWon, tc.levels, tc.checks, s);
        return 0;
    }
    std::uniform_int_distribution<int> delay(0, o.maxDelayMs);
    Reached reached;
    int levels = 0, checks = 0;
    const auto t0 = std::chrono::steady_clock::now();
    std::fflush(nullptr);
    for (int k = 0; k < o.kills; ++k) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        const pid_t child = fork();
        if (child < 0) return 1;
        if (child == 0) {
            close(fds[0]);
            // The game's own log lines stay out of the report; a failure
            // comes back on the pipe.
            if (FILE* quiet = std::fopen("/dev/null", "w")) {
                dup2(fileno(quiet), STDOUT_FILENO);
                dup2(fileno(quiet), STDERR_FILENO);
            }
            Player(dir.path(), fds[1]).run();
        }
        close(fds[1]);
        std::string buffer;
        const int ms = delay(rng);
        std::string e = readReports(fds[0], buffer, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), false, *cat, reached, levels);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (e.empty()) e = readReports(fds[0], buffer, {}, true, *cat, reached, levels);
        close(fds[0]);
        if (e.empty() && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) e = "the player ended by itself";
        if (e.empty()) e = checkStore(dir.path(), *cat, reached, checks);
        if (!e.empty()) {
            std::fprintf(stderr, "glimbrook-killtest: FAILED after kill %d (at %d ms): %s\n", k + 1, ms, e.c_str());
            return 1;
        }
        if (!o.quiet && (k + 1) % 50 == 0)
            std::fprintf(stderr, "glimbrook-killtest: %d kills, %d levels reported, at %s\n", k + 1, levels, reached.levelName.c_str());
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("glimbrook-killtest: %d kills (seed %u, 0..%d ms after each start), %d levels finished and reported, "
                "%zu levels checked after each kill (%d checks), at %s (home continues at %s) with %d coins and a box worth of %lld, "
                "no damage, nothing lost, %.1f s\n",
                o.kills, o.seed, o.maxDelayMs, levels, reached.levels.size(), checks, reached.levelName.c_str(), reached.placeName.c_str(),
                reached.coins, reached.worth, s);
    return 0;
}
