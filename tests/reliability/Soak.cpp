// glimbrook-soak: plays catalogue levels one after another through the whole
// game, headless, as a player who knows each answer would: the solver's moves
// dragged on the board, the target car tapped out, the finish page's way on
// taken (with the reward box and the rating prompt answered when they come).
// Progress lives in a real store file; every so often the game is closed and
// started again on that file, and everything played so far must read back.
// Checks per level: the level is the one expected, the solution has the
// level's minimum length, the level ends in success with three stars, the
// stars and passed count are stored, the coin balance is never below 0.
// Prints levels per second and the peak memory; exit code 0 when every check
// held, 1 on the first failure (which it names), 2 on a usage error.

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Script.h"
#include "engine/ui/ScrollView.h"
#include "game/SceneBuilder.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/BoxResultPage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/ModelsPage.h"
#include "game/screens/PageBase.h"
#include "tests/play/PlaySession.h"
#include "tests/support/TempDir.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace play;
using AM = ApplicationModel;

namespace {

struct Options {
    int levels = 2000;
    int restartEvery = 100;
    bool quiet = false;
};

struct Place {
    std::string group;
    int index = 0;
    std::string label() const { return group + "-" + std::to_string(index + 1); }
};

// The level after `p` in catalogue order, if any.
std::optional<Place> after(const Place& p) {
    if (p.index + 1 < AM::GetLevelsCount(p.group)) return Place{p.group, p.index + 1};
    for (int g = 0; g + 1 < AM::GroupCount(); ++g)
        if (AM::GetGroupNameById(g) == p.group) return Place{AM::GetGroupNameById(g + 1), 0};
    return std::nullopt;
}

class Soak {
public:
    explicit Soak(const Options& o) : o_(o) {}

    // Empty when every level played as it should; else the first failure.
    std::string run() {
        start();
        Place at{AM::GetGroupNameById(0), 0};
        if (std::string e = enterFromHome(at); !e.empty()) return e;
        for (int n = 0; n < o_.levels; ++n) {
            if (std::string e = playLevel(at); !e.empty()) return at.label() + ": " + e;
            played_.push_back(at);
            ++done_;
            auto next = after(at);
            const bool last = n + 1 == o_.levels || !next;
            if (std::string e = checkStored(at); !e.empty()) return at.label() + ": " + e;
            if (last) {
                if (std::string e = restartAndCheck(std::nullopt); !e.empty()) return "after " + at.label() + ": " + e;
                break;
            }
            if ((n + 1) % o_.restartEvery == 0) {
                if (std::string e = restartAndCheck(*next); !e.empty()) return "after " + at.label() + ": " + e;
            } else if (std::string e = goOn(*next); !e.empty()) {
                return at.label() + ": " + e;
            }
            at = *next;
            if (!o_.quiet && done_ % 100 == 0) std::fprintf(stderr, "glimbrook-soak: %d levels, at %s\n", done_, at.label().c_str());
        }
        return {};
    }

    int levelsPlayed() const { return done_; }
    int restarts() const { return restarts_; }
    int finalCoins() const { return coins_; }
    int listScrolls() const { return scrolls_; }

private:
    // A game started on the store file in the soak's folder.
    void start() {
        h_.reset();
        GameHarness::Options ho;
        ho.buildScene = false;
        ho.drawing = false;  // drawn only around taps on pages (tapWhenSettled)
        h_ = std::make_unique<GameHarness>(ho);
        engine::PrefsStore::openInFolder(dir_.path());
        AM::resetForTest();
        AM::load();
        SceneBuilder::Build(h_->root());
        h_->frames(2);
    }

    std::string label(const char* path) { return PageBase::labelText(h_->find(path)); }
    bool active(const char* path) {
        engine::Node* n = h_->find(path);
        return n && n->activeInHierarchy();
    }

    // The pages showing and the level on the play page, for a failure report.
    std::string pages() {
        std::string out;
        for (const char* p : {"HomePage", "ModelsPage", "LevelsPage", "PlayPage", "FinishPage", "BoxResultPage", "RateUs"})
            if (active(p)) out += std::string(out.empty() ? "" : ", ") + p;
        return (out.empty() ? "no page" : out) + " showing; the play page says " + label("PlayPage/currlevelInfo");
    }

    std::string enterFromHome(const Place& want) {
        if (!active("HomePage")) return "the home page is not showing at start";
        if (label("HomePage/currProgress") != want.label())
            return "home continues at " + label("HomePage/currProgress") + ", not " + want.label();
        if (!h_->tapNode("HomePage/play btn")) return "no play button";
        h_->advance(0.1);
        return {};
    }

    // Lets an interstitial offered at the level start come and closes it.
    void closeAds() {
        for (int i = 0; i < 120 && (active("adBreakGo") || h_->ads().interShowing()); ++i) {
            if (h_->ads().interShowing()) h_->ads().closeInter();
            else h_->frames(6);
        }
    }

    std::string playLevel(const Place& p) {
        if (!active("PlayPage")) return "the play page is not showing";
        if (label("PlayPage/currlevelInfo") != p.label()) return "the play page shows " + label("PlayPage/currlevelInfo");
        closeAds();
        const LevelDesp lv = gm().currLv;
        // The first level's tutorial takes over the board for a moment.
        for (int i = 0; i < 60 && !gm().userCanInput(); ++i) h_->frames(6);
        auto steps = solveLive();
        if (steps.empty()) return "the solver found no solution";
        if (static_cast<int>(steps.size()) != lv.minSteps)
            return "the solution has " + std::to_string(steps.size()) + " moves, the level says " + std::to_string(lv.minSteps);
        for (size_t i = 0; i + 1 < steps.size(); ++i) {
            const int before = gm().CurrMoves();
            dragCar(*h_, steps[i].blockId, steps[i].distance);
            h_->advance(0.25);
            if (gm().CurrMoves() != before + 1)
                return "move " + std::to_string(i + 1) + " (car " + std::to_string(steps[i].blockId) + ") was not taken";
            if (std::string e = gridMismatch(); !e.empty()) return "after move " + std::to_string(i + 1) + ": " + e;
        }
        if (!gm().play.redCarCanEscape) return "the way out is not free after the solution";
        tapCar(*h_, 1);
        if (!gm().success()) return "tapping the target car did not end the level";
        if (gm().flow.lastStars != 3) return std::to_string(gm().flow.lastStars) + " stars for a perfect solution";
        return {};
    }

    // What the store holds for a level just played and for the coins.
    std::string checkStored(const Place& p) {
        if (AM::GetStarNum(p.group, p.index) != 3) return "stored stars " + std::to_string(AM::GetStarNum(p.group, p.index));
        if (AM::GetPassedLevelCount(p.group) < p.index + 1) return "passed count " + std::to_string(AM::GetPassedLevelCount(p.group));
        coins_ = AM::DiamondCnt();
        if (coins_ < 0) return "coins " + std::to_string(coins_);
        return {};
    }

    // From the finish page to the next level: the next button, with the
    // reward box and the rating prompt answered on the way; after a group's
    // last level the level list opens, and the next group's first level is
    // chosen there as a player would.
    std::string goOn(const Place& next) {
        for (int i = 0; i < 300; ++i) {
            h_->advance(0.1);
            if (active("PlayPage") && !active("FinishPage") && !active("BoxResultPage") && label("PlayPage/currlevelInfo") == next.label()) break;
            if (active("LevelsPage")) {
                if (std::string e = chooseFromList(next); !e.empty()) return e;
                break;
            }
            if (active("RateUs")) h_->tapNode("RateUs/bg/later btn");
            else if (active("BoxResultPage/content/noThanks btn")) h_->tapNode("BoxResultPage/content/noThanks btn");
            else if (active("FinishPage/next btn")) h_->tapNode("FinishPage/next btn");
        }
        if (coins_ = AM::DiamondCnt(); coins_ < 0) return "coins " + std::to_string(coins_);
        if (!active("PlayPage") || label("PlayPage/currlevelInfo") != next.label()) return "the way on did not reach " + next.label() + " (" + pages() + ")";
        return {};
    }

    // On the level list: the level, as a player taps it once the list has
    // settled. A list of another group (the one just finished) goes back to
    // the group page, where the level's group is chosen.
    std::string chooseFromList(const Place& p) {
        if (label("LevelsPage/headTitle") != p.group) {
            if (!tapWhenSettled("LevelsPage/return btn")) return "no way back from the level list";
            if (!active("ModelsPage") || !ModelsPage::Instance) return "the group page did not open";
            if (std::string e = tapGroup(p.group); !e.empty()) return e;
        }
        const std::string button = "LevelsPage/scroll/Viewport/Content/lv" + std::to_string(p.index + 1);
        h_->advance(1.0);  // the list's opening scroll
        scrollIntoView(button, "LevelsPage/scroll/Viewport");
        if (!tapWhenSettled(button)) return "no level " + p.label() + " on its list";
        h_->frames(2);
        return {};
    }

    // A player who does not see the button on the list drags the list until
    // it shows: a slow drag, held still before the release so it does not fly on.
    void scrollIntoView(const std::string& path, const std::string& viewport) {
        engine::Rect b, v;
        if (!engine::ScriptRunner::nodeScreenRect(h_->app(), path, b) || !engine::ScriptRunner::nodeScreenRect(h_->app(), viewport, v)) return;
        if (b.y >= v.y && b.y + b.h <= v.y + v.h) return;
        ++scrolls_;
        using K = platform::InputEvent::Kind;
        const Float2 from = v.center();
        const float dy = v.center().y - b.center().y;
        h_->app().pushEvent({K::PointerMove, from, {}});
        h_->app().pushEvent({K::PointerDown, from, {}});
        h_->frames(1);
        for (int i = 1; i <= 30; ++i) {
            h_->app().pushEvent({K::PointerMove, {from.x, from.y + dy * static_cast<float>(i) / 30.0f}, {}});
            h_->frames(1);
        }
        h_->frames(10);
        h_->app().pushEvent({K::PointerUp, {from.x, from.y + dy}, {}});
        h_->frames(1);
    }

    // A player looks before tapping: pages and lists settle first. The
    // frames before the tap are drawn, as only drawing brings the lists'
    // rectangles up to date (the soak draws nothing else, for speed).
    bool tapWhenSettled(const std::string& path) {
        h_->app().setDrawing(true);
        h_->advance(1.0);
        const bool ok = h_->tapNode(path);
        h_->frames(1);
        h_->app().setDrawing(false);
        return ok;
    }

    // The group's entry on the group page, its page turned and scrolled to.
    std::string tapGroup(const std::string& group) {
        ModelsPage& page = *ModelsPage::Instance;
        int id = -1;
        for (int g = 0; g < AM::GroupCount(); ++g)
            if (AM::GetGroupNameById(g) == group) id = g;
        const int per = ModelsPage::kGroupsPerPage;
        if (id < 0 || static_cast<size_t>(id / per) >= page.pageGOs.size()) return "no entry for " + group;
        page.scroll->goToPage(id / per, false);
        if (auto* list = page.pageGOs[static_cast<size_t>(id / per)]->find("list")->getComponent<engine::ScrollView>())
            list->setVerticalNormalizedPosition(id % per < per / 2 ? 1.0f : 0.0f);
        const std::string entry = "ModelsPage/scroll/content/page" + std::to_string(id / per) + "/list/Viewport/Content/group" + std::to_string(id);
        if (!tapWhenSettled(entry)) return "no entry " + entry;
        if (!active("LevelsPage") || label("LevelsPage/headTitle") != group) return "the group page did not open the list of " + group;
        return {};
    }

    // Closes the game and starts it again on the same file: every level
    // played so far keeps its stars, the coins are as they were, and home
    // continues at the next level.
    std::string restartAndCheck(const std::optional<Place>& next) {
        // Let a reward box or a bar still moving settle before the game ends.
        h_->advance(5);
        const int coins = AM::DiamondCnt();
        // A reward box left unopened is credited when the game starts again.
        const bool boxDue = engine::PrefsStore::getInt(BoxResultPage::kBoxDueKey, 0) != 0;
        start();
        ++restarts_;
        for (const Place& p : played_)
            if (AM::GetStarNum(p.group, p.index) != 3) return "after a restart " + p.label() + " has " + std::to_string(AM::GetStarNum(p.group, p.index)) + " stars";
        const int now = AM::DiamondCnt();
        const int want = boxDue ? AM::coinSum(coins, BoxResultPage::kBaseCount) : coins;
        if (now != want || now < 0)
            return "coins " + std::to_string(now) + " after a restart, " + std::to_string(coins) + " before" + (boxDue ? " with a box due" : "");
        coins_ = now;
        if (!next) return {};
        // Home names a level to continue at; the soak goes on where it was,
        // through the group page and the level list.
        std::string group;
        int index = -1;
        AM::currHighestGroup(group, index);
        if (!active("HomePage") || label("HomePage/currProgress") != Place{group, index}.label() || !AM::GetLevelById(group, index))
            return "home shows " + label("HomePage/currProgress") + ", no level to continue at";
        if (!tapWhenSettled("HomePage/levels btn") || !active("ModelsPage")) return "the levels button did not open the group page";
        if (std::string e = tapGroup(next->group); !e.empty()) return e;
        return chooseFromList(*next);
    }

    Options o_;
    TempDir dir_;
    std::unique_ptr<GameHarness> h_;
    std::vector<Place> played_;
    int done_ = 0;
    int scrolls_ = 0;
    int restarts_ = 0;
    int coins_ = 0;
};

bool number(const char* s, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi || s[0] == '+' || s[0] == '-') return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::puts("usage: glimbrook-soak [--levels N] [--restart-every K] [--quiet]\n"
                      "  Plays the first N catalogue levels (default 2000) headless through the game\n"
                      "  with the solver's moves, restarting the game on its store file every K levels\n"
                      "  (default 100) and at the end, and checks the finish, the stars, the stored\n"
                      "  progress and the coins. Exit code 0 when all held, 1 on a failure.");
            return 0;
        }
        if (a == "--levels" && i + 1 < argc && number(argv[i + 1], 1, 100000, o.levels)) ++i;
        else if (a == "--restart-every" && i + 1 < argc && number(argv[i + 1], 1, 100000, o.restartEvery)) ++i;
        else if (a == "--quiet") o.quiet = true;
        else {
            std::fprintf(stderr, "glimbrook-soak: bad argument %s (see --help)\n", argv[i]);
            return 2;
        }
    }
    // Error lines still go to stderr; the game's debug chatter does not.
    engine::Log::setDebugToStderr(false);
    const auto t0 = std::chrono::steady_clock::now();
    Soak soak(o);
    const std::string failure = soak.run();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("glimbrook-soak: %d levels in %.1f s (%.1f levels/s), %d restarts, %d lists scrolled by hand, %d coins at the end, "
                "peak memory %.1f MB\n",
                soak.levelsPlayed(), s, soak.levelsPlayed() / s, soak.restarts(), soak.listScrolls(), soak.finalCoins(), ru.ru_maxrss / 1024.0);
    if (!failure.empty()) {
        std::printf("glimbrook-soak: FAILED at %s\n", failure.c_str());
        return 1;
    }
    std::printf("glimbrook-soak: all checks held\n");
    return 0;
}
