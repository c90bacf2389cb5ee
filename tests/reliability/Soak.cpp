// glimbrook-soak: plays catalogue levels one after another through the whole
// game, headless, with the shipped ad service, as a player who knows each
// answer but does not always follow it. A seeded generator (--seed, printed,
// so a failure replays) picks what the player does on each level besides the
// solver's moves: a wrong move taken back by undo or recovered by a hint
// (paid with coins, or by a rewarded video when the coins are short), a real
// move undone and made again, a restart, the level skipped by video, the
// level left for its level list or the home page and entered again, and
// now and then the level played again from the finish page. Every level ends
// through the finish page's next button, with the reward box and the rating
// prompt answered; at a group's end the level list and the group page lead on.
// Progress lives in a real store file; every so often the game is closed and
// started again on that file, and everything played so far must read back.
//
// Checks: the grid agrees with the cars after every move; each level shown is
// the one expected; a hint's walk-through leads to a free way out; the stars
// are those the moves earned and the store keeps the best of them, and the
// fewest moves; the place to continue is the next level; the groups open as
// the groups finished say; the coins are never below 0 and equal to what was
// earned less what was spent. It prints levels per minute and the resident
// memory at the start, at the end and at its peak. Exit code 0 when every
// check held, 1 on the first failure (which it names), 2 on a usage error.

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

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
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
    uint32_t seed = 0;
    bool seedGiven = false;
    bool plain = false;       // the solver's moves only, no detours
    bool draw = false;        // every frame drawn (slow), as on a screen
    double maxGrowthMB = -1;  // fail when the memory grows more than this
};

struct Place {
    std::string group;
    int index = 0;
    std::string label() const { return group + "-" + std::to_string(index + 1); }
    bool operator==(const Place&) const = default;
};

// The level after `p` in catalogue order, if any.
std::optional<Place> after(const Place& p) {
    if (p.index + 1 < AM::GetLevelsCount(p.group)) return Place{p.group, p.index + 1};
    for (int g = 0; g + 1 < AM::GroupCount(); ++g)
        if (AM::GetGroupNameById(g) == p.group) return Place{AM::GetGroupNameById(g + 1), 0};
    return std::nullopt;
}

int groupId(const std::string& group) {
    for (int g = 0; g < AM::GroupCount(); ++g)
        if (AM::GetGroupNameById(g) == group) return g;
    return -1;
}

// Resident memory now and at its highest, in MB (Linux /proc).
double statusMB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + std::string_view(field).size(), nullptr) / 1024.0;
    return 0;
}
double rssMB() { return statusMB("VmRSS:"); }
double peakMB() { return statusMB("VmHWM:"); }

// What the player did on a level: the soak's own tally, which the store must match.
struct Tally {
    int hints = 0, videoHints = 0, detours = 0, undos = 0, restarts = 0, skips = 0, leaves = 0, replays = 0;
};

class Soak {
public:
    explicit Soak(const Options& o) : o_(o), rng_(o.seed) {}

    // Empty when every level played as it should; else the first failure.
    std::string run() {
        start();
        startRss_ = rssMB();
        coins_ = AM::DiamondCnt();
        Place at{AM::GetGroupNameById(0), 0};
        if (std::string e = enterFromHome(at); !e.empty()) return e;
        for (int n = 0; n < o_.levels; ++n) {
            if (std::string e = playToFinish(at); !e.empty()) return at.label() + ": " + e;
            played_.push_back(at);
            ++done_;
            if (done_ == 100 && settledRss_ == 0) settledRss_ = rssMB();
            auto next = after(at);
            const bool last = n + 1 == o_.levels || !next;
            if (last) {
                if (std::string e = settleAndCheck(at, next); !e.empty()) return at.label() + ": " + e;
                if (std::string e = restartAndCheck(std::nullopt); !e.empty()) return "after " + at.label() + ": " + e;
                break;
            }
            if ((n + 1) % o_.restartEvery == 0) {
                if (std::string e = settleAndCheck(at, next); !e.empty()) return at.label() + ": " + e;
                if (std::string e = restartAndCheck(*next); !e.empty()) return "after " + at.label() + ": " + e;
            } else {
                if (std::string e = goOn(*next); !e.empty()) return at.label() + ": " + e;
                if (std::string e = settleAndCheck(at, next); !e.empty()) return at.label() + ": " + e;
            }
            at = *next;
            if (!o_.quiet && done_ % 100 == 0)
                std::fprintf(stderr, "glimbrook-soak: %d levels, at %s, %d coins, memory %.1f MB\n", done_, at.label().c_str(), coins_, rssMB());
        }
        return {};
    }

    int levelsPlayed() const { return done_; }
    size_t cachedTextures() { return h_ ? h_->app().renderer().cachedTextures() : 0; }
    int restarts() const { return restarts_; }
    int finalCoins() const { return coins_; }
    int listScrolls() const { return scrolls_; }
    const Tally& tally() const { return tally_; }
    double startRss() const { return startRss_; }
    // The memory once settled, after the first restart or 100 levels,
    // whichever comes first: the game as it runs for good (store open,
    // pages built, the first long level list made).
    double settledRss() const { return settledRss_ > 0 ? settledRss_ : startRss_; }

private:
    // ---- the game and its pages

    // A game started on the store file in the soak's folder.
    void start() {
        h_.reset();
        GameHarness::Options ho;
        ho.seed = o_.seed;
        ho.buildScene = false;
        ho.drawing = o_.draw;
        ho.localAds = true;
        ho.analyticsFolder = dir_.path().string();
        ho.captureLog = false;
        h_ = std::make_unique<GameHarness>(ho);
        engine::PrefsStore::openInFolder(dir_.path());
        AM::resetForTest();
        AM::load();
        SceneBuilder::Build(h_->root());
        h_->frames(2);
    }

    std::string label(const char* path) { return PageBase::labelText(h_->find(path)); }
    bool active(const std::string& path) {
        engine::Node* n = h_->find(path);
        return n && n->activeInHierarchy();
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // The pages showing and the level on the play page, for a failure report.
    std::string pages() {
        std::string out;
        for (const char* p : {"HomePage", "ModelsPage", "LevelsPage", "PlayPage", "FinishPage", "BoxResultPage", "RateUs"})
            if (active(p)) out += std::string(out.empty() ? "" : ", ") + p;
        return (out.empty() ? "no page" : out) + " showing; the play page says " + label("PlayPage/currlevelInfo");
    }

    std::string enterFromHome(const Place& want) {
        if (!active("HomePage")) return "the home page is not showing";
        if (label("HomePage/currProgress") != want.label())
            return "home continues at " + label("HomePage/currProgress") + ", not " + want.label();
        if (!h_->tapNode("HomePage/play btn")) return "no play button";
        h_->advance(0.1);
        return {};
    }

    // The house-ad page's close button, tapped.
    void tapAdClose() { h_->tapScreen(h_->localAds().closeButton().center()); }

    // Lets an interstitial offered at the level start come and closes it.
    void closeAds() {
        for (int i = 0; i < 120 && (active("adBreakGo") || h_->localAds().adPageShown()); ++i) {
            if (h_->localAds().page() == LocalAdManager::Page::Inter) tapAdClose();
            else h_->frames(6);
        }
    }

    // A rewarded video watched to its end (or closed early), its reward posted.
    bool watchVideo(bool toTheEnd = true) {
        if (h_->localAds().page() != LocalAdManager::Page::Reward) return false;
        h_->advance(toTheEnd ? LocalAdManager::kRewardSeconds + 0.1 : 1.0);
        tapAdClose();
        h_->frames(2);
        return true;
    }

    // A player looks before tapping: pages and lists settle first.
    bool tapWhenSettled(const std::string& path) {
        h_->advance(1.0);
        const bool ok = h_->tapNode(path);
        h_->frames(1);
        return ok;
    }

    // ---- moves on the board

    // A slide of a car by whole cells (board frame, y up), checked: one move
    // more and the grid in agreement with the cars.
    std::string drag(int car, Int2 by, const char* what) {
        const int before = gm().CurrMoves();
        dragCar(*h_, car, by);
        h_->advance(0.25);
        if (gm().CurrMoves() != before + 1) return std::string(what) + " (car " + std::to_string(car) + ") was not taken";
        if (std::string e = gridMismatch(); !e.empty()) return std::string("after ") + what + ": " + e;
        return {};
    }

    // A legal slide of another car than the target car that the solution
    // does not make next, if there is one: a wrong move.
    std::optional<Klotski::SolveStep> wrongMove(const std::optional<Klotski::SolveStep>& next) {
        std::vector<Klotski::SolveStep> moves;
        const IntGrid& map = gm().play().map;
        for (const CarBlockDesp* c : gm().allBlocks) {
            if (c->isRedCar()) continue;
            for (int sign : {-1, 1})
                for (int k = 1;; ++k) {
                    const Int2 d = c->direction * (sign * k);
                    bool free = true;
                    for (Int2 cell : c->holders) {
                        const Int2 q = cell + d;
                        free = free && map.inside(q.y, q.x) && (map.at(q) == 0 || map.at(q) == c->blockValue);
                    }
                    if (!free) break;
                    const Int2 by{d.x, -d.y};  // grid rows count down, the board frame up
                    if (!next || next->blockId != c->blockValue || next->distance != by) moves.push_back({0, 0, c->blockValue, by});
                }
        }
        if (moves.empty()) return std::nullopt;
        return moves[static_cast<size_t>(pick(static_cast<int>(moves.size())))];
    }

    // The hint's walk-through followed step by step: each pointed car dragged
    // onto its square, until the walk-through ends with the way out free.
    std::string followHint() {
        for (int i = 0; i < 200 && gm().isTutorSolving(); ++i) {
            h_->advance(0.35);
            CarBlockDesp* c = gm().hints.currTutorCar;
            if (!c || c->tutorTargetHolders.size() != c->holders.size()) continue;
            const Int2 d = c->tutorTargetHolders.front() - c->holders.front();
            if (std::string e = drag(c->blockValue, c->direction.y != 0 ? Int2{0, -d.y} : Int2{d.x, 0}, "a hint's step"); !e.empty()) return e;
        }
        h_->advance(0.3);
        if (gm().isTutorSolving()) return "the hint's walk-through did not end";
        if (!gm().play().redCarCanEscape) return "the hint's walk-through did not free the way out";
        return {};
    }

    // A hint: paid with coins when there are enough, else through the tips
    // dialog's video. The coins spent are counted.
    std::string hint() {
        const int coins = AM::DiamondCnt();
        if (!h_->tapNode("PlayPage/hint btn")) return "no hint button";
        h_->frames(2);
        if (coins >= GameConstant::HintPrice) {
            if (AM::DiamondCnt() != coins - GameConstant::HintPrice)
                return "a paid hint left " + std::to_string(AM::DiamondCnt()) + " coins of " + std::to_string(coins);
            coins_ -= GameConstant::HintPrice;
            ++tally_.hints;
        } else {
            if (!active("PlayPage/tip")) return "no tips dialog with " + std::to_string(coins) + " coins";
            if (!tapWhenSettled("PlayPage/tip/bg/vedio btn") || !watchVideo()) return "the tips dialog's video did not play";
            if (active("PlayPage/tip")) return "the tips dialog stayed after its video";
            ++tally_.videoHints;
        }
        if (!gm().isTutorSolving()) return "the hint started no walk-through";
        return followHint();
    }

    std::string undo(const IntGrid& want, int moves) {
        if (!h_->tapNode("PlayPage/undo btn")) return "no undo button";
        h_->advance(0.5);
        ++tally_.undos;
        if (gm().CurrMoves() != moves) return "undo left " + std::to_string(gm().CurrMoves()) + " moves, not " + std::to_string(moves);
        if (!(gm().play().map == want)) return "undo did not put the car back";
        return gridMismatch();
    }

    // The level as it starts: no moves, the level's own cars.
    std::string freshLevel(const Place& p, const char* after) {
        closeAds();
        if (!active("PlayPage") || label("PlayPage/currlevelInfo") != p.label()) return std::string("after ") + after + ": " + pages();
        if (gm().CurrMoves() != 0) return std::string("after ") + after + " the level starts with " + std::to_string(gm().CurrMoves()) + " moves";
        if (!(gm().play().map == PlayState(gm().currLv).map)) return std::string("after ") + after + " the board is not the level's start";
        return gridMismatch();
    }

    // Out to the level list (the play page's LEVELS button) or home, and the
    // same level entered again.
    std::string leaveAndComeBack(const Place& p, bool firstTry) {
        ++tally_.leaves;
        if (!firstTry || chance(0.5)) {
            if (!h_->tapNode("PlayPage/return btn")) return "no levels button";
            h_->advance(0.5);
            closeAds();
            if (!active("LevelsPage") || label("LevelsPage/headTitle") != p.group) return "the levels button opened " + pages();
            if (std::string e = chooseFromList(p); !e.empty()) return e;
            return freshLevel(p, "the level list");
        }
        if (!h_->tapNode("PlayPage/home btn")) return "no home button";
        h_->advance(0.5);
        closeAds();
        if (std::string e = enterFromHome(p); !e.empty()) return e;
        return freshLevel(p, "the home page");
    }

    // The level from its start to the finish page. On a first try the
    // player may wander; a replay from the finish page plays straight.
    std::string playLevel(const Place& p, bool firstTry, int& moves, bool& skipped) {
        skipped = false;
        if (!active("PlayPage")) return "the play page is not showing";
        if (label("PlayPage/currlevelInfo") != p.label()) return "the play page shows " + label("PlayPage/currlevelInfo");
        closeAds();
        const LevelDesp lv = gm().currLv;
        // The first level's tutorial takes over the board for a moment; it is played as told.
        const bool tutorial = p.index == 0 && groupId(p.group) == 0;
        for (int i = 0; i < 60 && !gm().userCanInput(); ++i) h_->frames(6);
        auto steps = solveLive();
        if (steps.empty()) return "the solver found no solution (" + std::to_string(gm().CurrMoves()) + " moves made, " + pages() + ")";
        if (static_cast<int>(steps.size()) != lv.minSteps)
            return "the solution has " + std::to_string(steps.size()) + " moves, the level says " + std::to_string(lv.minSteps);
        int events = o_.plain || tutorial ? 0 : 3;
        const double rate = firstTry ? 0.15 : 0.05;
        size_t i = 0;
        while (!gm().play().redCarCanEscape) {
            if (i + 1 >= steps.size()) return "the way out is not free after the solution";
            if (events > 0 && chance(rate)) {
                --events;
                const int what = pick(firstTry ? 13 : 8);
                if (what < 3) {  // a wrong move, then undo
                    if (auto w = wrongMove(steps[i])) {
                        const IntGrid before = gm().play().map;
                        const int m = gm().CurrMoves();
                        ++tally_.detours;
                        if (std::string e = drag(w->blockId, w->distance, "a wrong move"); !e.empty()) return e;
                        if (std::string e = undo(before, m); !e.empty()) return e;
                        continue;
                    }
                } else if (what < 6) {  // a wrong move, then a hint leads on
                    if (auto w = wrongMove(steps[i])) {
                        ++tally_.detours;
                        if (std::string e = drag(w->blockId, w->distance, "a wrong move"); !e.empty()) return e;
                        if (gm().play().redCarCanEscape) continue;  // the wrong move freed the way: no hint needed
                        if (std::string e = hint(); !e.empty()) return e;
                        continue;
                    }
                } else if (what < 8) {  // a real move undone and made again
                    const IntGrid before = gm().play().map;
                    const int m = gm().CurrMoves();
                    if (std::string e = drag(steps[i].blockId, steps[i].distance, "a move"); !e.empty()) return e;
                    if (std::string e = undo(before, m); !e.empty()) return e;
                    continue;
                } else if (what < 10 && gm().CurrMoves() > 0) {  // restart
                    if (!h_->tapNode("PlayPage/restart btn")) return "no restart button";
                    h_->advance(0.2);
                    ++tally_.restarts;
                    if (std::string e = freshLevel(p, "restart"); !e.empty()) return e;
                    steps = solveLive();
                    i = 0;
                    continue;
                } else if (what < 12) {  // out and back in
                    if (std::string e = leaveAndComeBack(p, firstTry); !e.empty()) return e;
                    steps = solveLive();
                    i = 0;
                    continue;
                } else {  // skipped by video
                    if (!h_->tapNode("PlayPage/skip btn")) return "no skip button";
                    h_->frames(2);
                    if (!watchVideo()) return "the skip video did not play";
                    if (!gm().success()) return "the skip video did not end the level";
                    ++tally_.skips;
                    skipped = true;
                    moves = lv.minSteps;
                    return {};
                }
            }
            if (std::string e = drag(steps[i].blockId, steps[i].distance, ("move " + std::to_string(i + 1)).c_str()); !e.empty()) return e;
            ++i;
        }
        // A hint may have freed the way before the plan's end.
        tapCar(*h_, 1);
        if (!gm().success()) return "tapping the target car did not end the level";
        moves = gm().CurrMoves();
        const int stars = BoardRules::calcPlayResult(moves, lv.minSteps);
        if (gm().flow.lastStars != stars)
            return std::to_string(gm().flow.lastStars) + " stars for " + std::to_string(moves) + " moves of " + std::to_string(lv.minSteps);
        return {};
    }

    // The level played until its finish page, maybe played again from there.
    std::string playToFinish(const Place& p) {
        bool firstTry = true;
        for (;;) {
            int moves = 0;
            bool skipped = false;
            if (std::string e = playLevel(p, firstTry, moves, skipped); !e.empty()) return e;
            const int stars = skipped ? 3 : BoardRules::calcPlayResult(moves, gm().currLv.minSteps);
            const std::string k = p.label();
            bestStars_[k] = std::max(bestStars_[k], stars);
            bestMoves_.try_emplace(k, INT_MAX);
            bestMoves_[k] = skipped ? gm().currLv.minSteps : std::min(bestMoves_[k], moves);
            if (std::string e = checkStored(p); !e.empty()) return e;
            if (o_.plain || !firstTry || !chance(0.04)) return {};
            // Once more from the finish page, unless the reward box comes
            // over it (the box leads on to the next level).
            for (int i = 0; i < 50 && !active("FinishPage/retry btn") && !active("BoxResultPage"); ++i) h_->advance(0.1);
            h_->advance(0.5);
            if (active("BoxResultPage")) return {};
            // The rating prompt covers the card: answered first, as a player would.
            if (active("RateUs")) h_->tapNode("RateUs/bg/later btn");
            if (!tapUntil("FinishPage/retry btn", [] { return gm().userCanInput() && gm().CurrMoves() == 0; }))
                return "the finish page's retry button did not start the level again (" + pages() + ")";
            ++tally_.replays;
            firstTry = false;
        }
    }

    // Taps the node, as soon as it shows and again while it does not answer
    // (buttons that grow in miss the first taps), until `done`.
    template <typename Done>
    bool tapUntil(const std::string& path, Done done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            if (active(path)) h_->tapNode(path);
            h_->advance(0.1);
        }
        return done();
    }

    // ---- progress

    // What the store holds for a level just finished.
    std::string checkStored(const Place& p) {
        const std::string k = p.label();
        if (AM::GetStarNum(p.group, p.index) != bestStars_[k])
            return "stored stars " + std::to_string(AM::GetStarNum(p.group, p.index)) + ", the best was " + std::to_string(bestStars_[k]);
        const int record = engine::PrefsStore::getInt(std::string(GameConstant::MoveRecord) + p.group + std::to_string(p.index), INT_MAX);
        if (record != bestMoves_[k]) return "stored best " + std::to_string(record) + " moves, the best was " + std::to_string(bestMoves_[k]);
        if (AM::GetPassedLevelCount(p.group) < p.index + 1) return "passed count " + std::to_string(AM::GetPassedLevelCount(p.group));
        return {};
    }

    // Once the way on has settled: the place to continue, the open groups and the coins.
    std::string settleAndCheck(const Place& p, const std::optional<Place>& next) {
        h_->advance(0.5);
        std::string group;
        int index = -1;
        AM::currHighestGroup(group, index);
        const Place want = next ? *next : p;
        if (Place{group, index} != want) return "the place to continue is " + Place{group, index}.label() + ", not " + want.label();
        std::set<int> open(AM::openedGroup.begin(), AM::openedGroup.end()), expected;
        for (int g = 0; g < 8 && g < AM::GroupCount(); ++g) expected.insert(g);
        for (int g = 0; g + 1 < AM::GroupCount(); ++g)
            if (AM::GetPassedLevelCount(AM::GetGroupNameById(g)) >= AM::GetLevelsCount(AM::GetGroupNameById(g))) expected.insert(g + 1);
        if (open != expected) return "open groups " + std::to_string(open.size()) + ", expected " + std::to_string(expected.size());
        return checkCoins();
    }

    std::string checkCoins() {
        const int now = AM::DiamondCnt();
        if (now < 0) return "coins " + std::to_string(now);
        if (now != coins_) return std::to_string(now) + " coins, but " + std::to_string(coins_) + " were earned less spent";
        return {};
    }

    // ---- the way on

    BoxResultPage* boxPage() {
        engine::Node* n = h_->find("BoxResultPage");
        return n ? n->getComponent<BoxResultPage>() : nullptr;
    }

    // From the finish page to the next level: the next button, with the
    // reward box (its video or no thanks) and the rating prompt answered;
    // after a group's last level the level list opens, and the next group's
    // first level is chosen there as a player would.
    std::string goOn(const Place& next) {
        const bool boxVideo = chance(0.5), early = chance(0.2);
        for (int i = 0; i < 400; ++i) {
            h_->advance(0.1);
            if (active("PlayPage") && !active("FinishPage") && !active("BoxResultPage") && label("PlayPage/currlevelInfo") == next.label()) break;
            if (active("LevelsPage")) {
                if (std::string e = chooseFromList(next); !e.empty()) return e;
                break;
            }
            if (h_->localAds().page() == LocalAdManager::Page::Inter) tapAdClose();
            else if (active("RateUs")) h_->tapNode("RateUs/bg/later btn");
            else if (BoxResultPage* box = boxPage(); box && !box->clicked && active("BoxResultPage/content/vedio btn")) {
                // The no-thanks button grows in late: a tap before that misses.
                h_->tapNode(boxVideo ? "BoxResultPage/content/vedio btn" : "BoxResultPage/content/noThanks btn");
                h_->frames(2);
                if (!box->clicked) continue;
                if (boxVideo && !watchVideo(!early)) return "the box's video did not play";
                coins_ += boxVideo && !early ? BoxResultPage::kBaseCount * 2 : BoxResultPage::kBaseCount;
            } else if (active("FinishPage/next btn")) {
                h_->tapNode("FinishPage/next btn");
            }
        }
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

    // The group's entry on the group page, its page turned and scrolled to.
    std::string tapGroup(const std::string& group) {
        ModelsPage& page = *ModelsPage::Instance;
        const int id = groupId(group);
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
    // played so far keeps its best stars, the coins are as they were (a box
    // left unopened is credited), and home continues at the next level.
    std::string restartAndCheck(const std::optional<Place>& next) {
        // Let a reward box or a bar still moving settle before the game ends.
        h_->advance(5);
        if (std::string e = checkCoins(); !e.empty()) return "before a restart: " + e;
        const bool boxDue = engine::PrefsStore::getInt(BoxResultPage::kBoxDueKey, 0) != 0;
        start();
        ++restarts_;
        if (settledRss_ == 0) settledRss_ = rssMB();
        for (const Place& p : played_)
            if (AM::GetStarNum(p.group, p.index) != bestStars_[p.label()])
                return "after a restart " + p.label() + " has " + std::to_string(AM::GetStarNum(p.group, p.index)) + " stars";
        if (boxDue) coins_ += BoxResultPage::kBaseCount;
        if (std::string e = checkCoins(); !e.empty()) return "after a restart" + std::string(boxDue ? " with a box due: " : ": ") + e;
        if (!next) return {};
        // Home names the level to continue at; the soak goes on there
        // through the group page and the level list.
        if (!active("HomePage") || label("HomePage/currProgress") != next->label())
            return "home shows " + label("HomePage/currProgress") + ", not " + next->label();
        if (!tapWhenSettled("HomePage/levels btn") || !active("ModelsPage")) return "the levels button did not open the group page";
        if (std::string e = tapGroup(next->group); !e.empty()) return e;
        return chooseFromList(*next);
    }

    Options o_;
    std::mt19937 rng_;
    TempDir dir_;
    std::unique_ptr<GameHarness> h_;
    std::vector<Place> played_;
    std::map<std::string, int> bestStars_, bestMoves_;
    Tally tally_;
    int done_ = 0;
    int scrolls_ = 0;
    int restarts_ = 0;
    int coins_ = 0;
    double startRss_ = 0, settledRss_ = 0;
};

bool number(const char* s, long lo, long hi, long& out) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi || s[0] == '+' || s[0] == '-') return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        long v = 0;
        const bool hasValue = i + 1 < argc;
        if (a == "--version") {
            std::puts("glimbrook-soak " GLIMBROOK_VERSION);
            return 0;
        }
        if (a == "--help" || a == "-h") {
            std::puts("usage: glimbrook-soak [--levels N] [--restart-every K] [--seed S] [--plain] [--draw] [--max-growth MB] [--quiet]\n"
                      "  Plays the first N catalogue levels (default 2000) headless through the game,\n"
                      "  restarting it on its store file every K levels (default 100) and at the end.\n"
                      "  Besides the solver's moves the player makes wrong moves, undoes, asks for hints\n"
                      "  (coins or video), restarts, skips, leaves for the level list or home and comes\n"
                      "  back, and plays levels again, as the generator seeded with S picks (default: a\n"
                      "  new seed, printed; give it again to replay a run). --plain plays the solver's\n"
                      "  moves only; --draw draws every frame as on a screen (slow). --max-growth fails\n"
                      "  the run when the memory grew more than MB from the first restart (or level 100,\n"
                      "  if sooner) to the end.\n"
                      "  Exit code 0 when all held, 1 on a failure.");
            return 0;
        }
        if (a == "--levels" && hasValue && number(argv[i + 1], 1, 100000, v)) o.levels = static_cast<int>(v), ++i;
        else if (a == "--restart-every" && hasValue && number(argv[i + 1], 1, 100000, v)) o.restartEvery = static_cast<int>(v), ++i;
        else if (a == "--seed" && hasValue && number(argv[i + 1], 0, 4294967295L, v)) o.seed = static_cast<uint32_t>(v), o.seedGiven = true, ++i;
        else if (a == "--max-growth" && hasValue && number(argv[i + 1], 0, 100000, v)) o.maxGrowthMB = static_cast<double>(v), ++i;
        else if (a == "--plain") o.plain = true;
        else if (a == "--draw") o.draw = true;
        else if (a == "--quiet") o.quiet = true;
        else {
            std::fprintf(stderr, "glimbrook-soak: bad argument %s (see --help)\n", argv[i]);
            return 2;
        }
    }
    if (!o.seedGiven) o.seed = std::random_device{}();
    std::printf("glimbrook-soak: seed %u%s\n", o.seed, o.plain ? " (plain)" : "");
    std::fflush(stdout);
    // Error lines still go to stderr; the game's debug chatter does not.
    engine::Log::setDebugToStderr(false);
    const auto t0 = std::chrono::steady_clock::now();
    Soak soak(o);
    std::string failure = soak.run();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double end = rssMB(), growth = end - soak.settledRss();
    const Tally& t = soak.tally();
    std::printf("glimbrook-soak: %d levels in %.1f s (%.0f levels/min), %d restarts, %d lists scrolled by hand, %d coins at the end\n",
                soak.levelsPlayed(), s, soak.levelsPlayed() / s * 60.0, soak.restarts(), soak.listScrolls(), soak.finalCoins());
    std::printf("glimbrook-soak: %d wrong moves, %d undos, %d paid hints, %d video hints, %d restarts, %d skips, %d levels left and entered again, "
                "%d played again\n",
                t.detours, t.undos, t.hints, t.videoHints, t.restarts, t.skips, t.leaves, t.replays);
    std::printf("glimbrook-soak: memory (resident) %.1f MB at the start, %.1f MB once settled (first restart or 100 levels), %.1f MB at the end, "
                "peak %.1f MB\n",
                soak.startRss(), soak.settledRss(), end, peakMB());
    if (o.draw) std::printf("glimbrook-soak: %zu textures cached at the end\n", soak.cachedTextures());
    if (failure.empty() && o.maxGrowthMB >= 0 && growth > o.maxGrowthMB) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "the end: memory grew %.1f MB since it settled, more than %.0f MB", growth, o.maxGrowthMB);
        failure = buf;
    }
    if (!failure.empty()) {
        std::printf("glimbrook-soak: FAILED at %s (seed %u)\n", failure.c_str(), o.seed);
        return 1;
    }
    std::printf("glimbrook-soak: all checks held\n");
    return 0;
}
