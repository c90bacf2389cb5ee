// The finish page's "Show best": the level solved by hand, then its best
// solution replayed on the board from the start, the target car driving out
// after exactly the level's minimum of moves; a skip (a tap, the skip
// button, Escape or Enter) ends it at once. Either way the finish page and
// the board come back as the player left them, and nothing is stored,
// awarded or logged.

#include "game/screens/FinishPage.h"
#include "game/screens/PageBase.h"
#include "game/screens/ReplayPage.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "tests/play/PlaySession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace play;

namespace {

// The store in memory, with every key written to it noted.
class WriteLog final : public engine::PrefsBackend {
public:
    std::vector<std::string> writes;
    std::optional<int> findInt(std::string_view key) override { return inner_.findInt(key); }
    std::optional<std::string> findString(std::string_view key) override { return inner_.findString(key); }
    void setInt(std::string_view key, int value) override {
        writes.emplace_back(key);
        inner_.setInt(key, value);
    }
    void setString(std::string_view key, std::string_view value) override {
        writes.emplace_back(key);
        inner_.setString(key, value);
    }
    bool hasKey(std::string_view key) override { return inner_.hasKey(key); }
    void deleteKey(std::string_view key) override {
        writes.emplace_back(key);
        inner_.deleteKey(key);
    }
    void deleteAll() override {
        writes.emplace_back("(all)");
        inner_.deleteAll();
    }

private:
    engine::MemoryPrefs inner_;
};

// What the finish page shows once its buttons are there.
struct FinishLook {
    std::string moves, best, progress;
    int stars = 0;
    float bar = 0;
    bool retry = false, next = false, showBest = false;
    bool operator==(const FinishLook&) const = default;
};

std::ostream& operator<<(std::ostream& os, const FinishLook& f) {
    return os << "{moves " << f.moves << ", best " << f.best << ", " << f.progress << ", stars " << f.stars << ", bar " << f.bar << ", buttons "
              << f.retry << f.next << f.showBest << '}';
}

FinishLook finishLook(GameHarness& h) {
    FinishLook f;
    f.moves = PageBase::labelText(h.find("FinishPage/moves"));
    f.best = PageBase::labelText(h.find("FinishPage/best"));
    f.progress = PageBase::labelText(h.find("FinishPage/progress/progressDesp"));
    for (int i = 0; i < 3; ++i) f.stars += h.find("FinishPage/stars/star" + std::to_string(i))->activeSelf() ? 1 : 0;
    f.bar = h.find("FinishPage/progress/progress")->getComponent<engine::Slider>()->value();
    f.retry = h.find("FinishPage/retry btn")->activeSelf();
    f.next = h.find("FinishPage/next btn")->activeSelf();
    f.showBest = h.find("FinishPage/show best btn")->activeSelf();
    return f;
}

// The board as the player left it: the grid, the move count and history.
struct BoardLook {
    IntGrid map;
    int moves = 0;
    size_t history = 0;
    bool operator==(const BoardLook&) const = default;
};

BoardLook boardLook() { return {gm().play().map, gm().play().currMoves, gm().play().changedMoves.size()}; }

std::vector<Int2> sorted(std::vector<Int2> cells) {
    std::sort(cells.begin(), cells.end(), [](Int2 a, Int2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return cells;
}

struct Session {
    std::unique_ptr<GameHarness> h;
    WriteLog* store = nullptr;
    FinishLook finish;
    BoardLook board;
    size_t events = 0;
    bool asked = false;  // the rating prompt came with the finish page
    bool video = false;  // passed by the skip video
    std::map<int, Float2> carsAt;  // every car's view on the player's board

    // The level solved by hand in `extra` moves over its minimum (out and
    // back with the first car to move), up to the finish page's buttons.
    void solve(const std::string& group, int index, int extra = 0, bool byVideo = false) {
        GameHarness::Options o;
        o.buildScene = false;
        o.drawing = false;
        h = std::make_unique<GameHarness>(o);
        auto log = std::make_unique<WriteLog>();
        store = log.get();
        engine::PrefsStore::use(std::move(log));
        SceneBuilder::Build(h->root());
        h->ads().interLoaded = false;
        HomePage::Instance->Hide();
        gm().GotoLevel(group, index);
        h->advance(0.1);
        const auto steps = solveLive();
        ASSERT_EQ(static_cast<int>(steps.size()), gm().currLv.minSteps);
        const Int2 d = steps.front().distance;
        const Int2 unit{d.x > 0 ? 1 : d.x < 0 ? -1 : 0, d.y > 0 ? 1 : d.y < 0 ? -1 : 0};
        video = byVideo;
        if (byVideo) extra = 0;
        for (int i = 0; i < extra; i += 2) {
            dragCar(*h, steps.front().blockId, unit);
            h->advance(0.25);
            dragCar(*h, steps.front().blockId, -unit);
            h->advance(0.25);
        }
        if (byVideo) {
            // Two moves, then the skip video passes the level.
            for (size_t i = 0; i < 2; ++i) {
                dragCar(*h, steps[i].blockId, steps[i].distance);
                h->advance(0.25);
            }
            ASSERT_TRUE(h->tapNode("PlayPage/skip btn"));
            h->ads().finishReward(true);
        } else {
            for (size_t i = 0; i + 1 < steps.size(); ++i) {
                dragCar(*h, steps[i].blockId, steps[i].distance);
                h->advance(0.25);
            }
            tapCar(*h, 1);
        }
        ASSERT_TRUE(gm().success());
        // The drive-out takes longer the farther the target car stands from
        // the exit; then the finish page's bar and buttons.
        for (int i = 0; i < 100 && !h->find("FinishPage")->activeSelf(); ++i) h->advance(0.1);
        h->advance(3.5);
        // The rating prompt of the first group: asked later.
        asked = h->find("RateUs")->activeSelf();
        if (asked) {
            ASSERT_TRUE(h->tapNode("RateUs/bg/later btn"));
        }
        h->advance(0.1);
        ASSERT_TRUE(h->find("FinishPage/show best btn")->activeSelf());
        finish = finishLook(*h);
        board = boardLook();
        for (const CarBlockDesp* c : gm().allBlocks) carsAt[c->blockValue] = c->node().localPosition();
        events = h->events().size();
        store->writes.clear();
    }

    void startReplay() {
        ASSERT_TRUE(h->tapNode("FinishPage/show best btn"));
        ASSERT_TRUE(gm().replay.running());
    }

    // The finish page back as it was, over the player's board, with nothing
    // written, logged or asked since the button.
    void expectBackAsBefore() {
        EXPECT_FALSE(gm().replay.running());
        EXPECT_FALSE(h->find("ReplayPage")->activeSelf());
        EXPECT_TRUE(h->find("FinishPage")->activeSelf());
        EXPECT_FALSE(h->find("RateUs")->activeSelf());
        EXPECT_EQ(finishLook(*h), finish);
        EXPECT_TRUE(gm().success());
        EXPECT_EQ(boardLook(), board);
        EXPECT_EQ(PageBase::labelText(h->find("PlayPage/moves")), std::to_string(board.moves));
        EXPECT_EQ(gridMismatch(), "");
        // Every car's view where it was: the target car out beyond the exit
        // after a drive-out, the others on their cells.
        std::map<int, Float2> now;
        for (const CarBlockDesp* c : gm().allBlocks) now[c->blockValue] = c->node().localPosition();
        ASSERT_EQ(now.size(), carsAt.size());
        for (const auto& [value, at] : carsAt) {
            EXPECT_NEAR(now[value].x, at.x, 1e-3f) << "car " << value;
            EXPECT_NEAR(now[value].y, at.y, 1e-3f) << "car " << value;
        }
        if (!video) {
            EXPECT_EQ(carsAt.at(1), gm().getCarEndPos()) << "the target car drove out";
        }
        EXPECT_EQ(store->writes, std::vector<std::string>{});
        EXPECT_EQ(h->events().size(), events);
    }
};

struct Level {
    const char* group;
    int index;
    int extra;  // the player's moves over the minimum
    bool asked;  // the finish page asks for a rating (first group)
    bool byVideo = false;  // passed by the skip video, not by hand
};

class ShowBest : public ::testing::TestWithParam<Level> {};

// The first group (with its rating prompt), a left exit, a 7 x 7 board and
// the catalogue's last group.
TEST_P(ShowBest, PlaysTheMinimumFromTheStartAndEndsWithTheTargetCarOut) {
    const Level lv = GetParam();
    Session s;
    ASSERT_NO_FATAL_FAILURE(s.solve(lv.group, lv.index, lv.extra, lv.byVideo));
    GameHarness& h = *s.h;
    const int minSteps = gm().currLv.minSteps;
    EXPECT_EQ(s.asked, lv.asked);
    s.startReplay();
    EXPECT_FALSE(h.find("FinishPage")->activeSelf());
    EXPECT_TRUE(h.find("ReplayPage")->activeSelf());
    // The board at the level's start, every car on its cells.
    EXPECT_EQ(gm().play().map, gm().currLv.data);
    EXPECT_EQ(gridMismatch(), "");
    EXPECT_EQ(viewMismatch(), "");
    EXPECT_EQ(PageBase::labelText(h.find("ReplayPage/counter")), "Best solution: move 0 of " + std::to_string(minSteps));
    // One move at a time, at least 0.7 s apart, the grid and the count following.
    int shown = 0;
    double at = 0, lastAt = 0;
    const double dt = engine::kFixedStep;
    for (int f = 0; f < 60 * 60 && gm().replay.stage() == BestReplay::Stage::Moves; ++f) {
        h.frames(1);
        at += dt;
        if (gm().replay.shown() == shown) continue;
        ASSERT_EQ(gm().replay.shown(), shown + 1);
        if (shown > 0) {
            EXPECT_GE(at - lastAt, 0.7 - 1e-6) << "move " << shown + 1;
        }
        ++shown, lastAt = at;
        ASSERT_EQ(gridMismatch(), "") << "move " << shown;
        EXPECT_EQ(PageBase::labelText(h.find("PlayPage/moves")), std::to_string(shown));
        EXPECT_EQ(PageBase::labelText(h.find("ReplayPage/counter")),
                  "Best solution: move " + std::to_string(shown) + " of " + std::to_string(minSteps));
    }
    ASSERT_EQ(gm().replay.stage(), BestReplay::Stage::DrivingOut);
    EXPECT_EQ(shown, minSteps);
    EXPECT_EQ(viewMismatch().find("car 1 "), std::string::npos) << "the others settled: " << viewMismatch();
    const PlayState& p = gm().play();
    const auto exit = BoardRules::escapeHolders(p.escapeP, p.width, p.height);
    EXPECT_EQ(sorted(p.car(1)->cells), sorted({exit.begin(), exit.end()}));
    EXPECT_TRUE(p.redCarCanEscape);
    // The target car drives on out past the exit.
    const Float2 end = gm().getCarEndPos();
    int frames = 0;
    while (car(1)->node().localPosition() != end && frames < 600) h.frames(1), ++frames;
    ASSERT_LT(frames, 600);
    EXPECT_TRUE(gm().replay.running()) << "a look at the empty exit first";
    h.advance(1.0);
    s.expectBackAsBefore();
    // Once more: the same replay again.
    s.startReplay();
    EXPECT_EQ(gm().play().map, gm().currLv.data);
    EXPECT_EQ(gm().replay.total(), minSteps);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShowBest,
                         ::testing::Values(Level{"Welcome", 2, 0, true}, Level{"Side Streets", 7, 4, false}, Level{"Wide Yard", 0, 2, false},
                                           Level{"Grandmaster", 100, 0, false}, Level{"Exercise", 9, 0, false, true}),
                         [](const auto& info) {
                             std::string n = std::string(info.param.group) + std::to_string(info.param.index) + (info.param.byVideo ? "Video" : "");
                             std::erase(n, ' ');
                             return n;
                         });

struct SkipWay {
    const char* name;
    std::function<void(GameHarness&)> skip;
};

void key(GameHarness& h, const char* name) {
    h.app().pushEvent({platform::InputEvent::Kind::KeyDown, {}, name});
    h.frames(1);
    h.app().pushEvent({platform::InputEvent::Kind::KeyUp, {}, name});
}

class SkipBest : public ::testing::TestWithParam<SkipWay> {};

TEST_P(SkipBest, EndsTheReplayAtOnceAndBringsTheFinishPageBack) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(s.solve("Exercise", 4, 2));
    GameHarness& h = *s.h;
    s.startReplay();
    h.advance(2.0);
    ASSERT_GE(gm().replay.shown(), 1);
    ASSERT_LT(gm().replay.shown(), gm().replay.total());
    GetParam().skip(h);
    h.frames(1);
    s.expectBackAsBefore();
    // Nothing of the replay comes later.
    h.advance(30);
    s.expectBackAsBefore();
}

INSTANTIATE_TEST_SUITE_P(Ways, SkipBest,
                         ::testing::Values(SkipWay{"TapOnTheBoard", [](GameHarness& h) { tapCar(h, 2); }},
                                           SkipWay{"DragOfACar", [](GameHarness& h) { dragCar(h, 2, {0, 1}); }},
                                           SkipWay{"SkipButton", [](GameHarness& h) { ASSERT_TRUE(h.tapNode("ReplayPage/skip btn")); }},
                                           SkipWay{"Escape", [](GameHarness& h) { key(h, "Escape"); }},
                                           SkipWay{"Enter", [](GameHarness& h) { key(h, "Return"); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The replay's own button, "End replay", sits in the bottom bar while the
// prop buttons step aside: it covers none of the play page's buttons, and
// they come back with the finish page.
TEST(ShowBestButton, EndReplayHasItsOwnPlace) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(s.solve("Exercise", 4));
    GameHarness& h = *s.h;
    s.startReplay();
    h.advance(1.0);
    engine::Node* end = h.find("ReplayPage/skip btn");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(PageBase::labelText(end->childNamed("label")), "End replay");
    const engine::Rect r = engine::RectTransform::of(*end)->screenRect();
    const char* const props[] = {"undo btn", "restart btn", "hint btn", "bomb btn", "skip btn"};
    for (const char* b : {"home btn", "return btn", "undo btn", "restart btn", "hint btn", "bomb btn", "skip btn"}) {
        engine::Node* n = h.find(std::string("PlayPage/") + b);
        ASSERT_NE(n, nullptr) << b;
        if (!n->activeInHierarchy()) continue;
        const engine::Rect o = engine::RectTransform::of(*n)->screenRect();
        EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h) << "End replay covers " << b;
    }
    ASSERT_TRUE(h.tapNode("ReplayPage/skip btn"));
    h.frames(1);
    for (const char* b : props) EXPECT_TRUE(h.find(std::string("PlayPage/") + b)->activeSelf()) << b;
}

// The board's and the props' keys wait while the replay plays: it goes on
// to its end as ever.
TEST(ShowBestKeys, BoardAndPropKeysWait) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(s.solve("Exercise", 4));
    GameHarness& h = *s.h;
    s.startReplay();
    h.advance(1.0);
    for (const char* k : {"Tab", "Right", "Down", "u", "r", "h", "b", "F6", "Tab", "Left"}) key(h, k);
    h.frames(1);
    EXPECT_TRUE(gm().replay.running());
    EXPECT_FALSE(h.ads().rewardShowing());
    EXPECT_FALSE(h.find("PlayPage/tip")->activeSelf());
    EXPECT_EQ(gm().keys.chosen(), nullptr);
    while (gm().replay.stage() == BestReplay::Stage::Moves) {
        h.frames(1);
        ASSERT_EQ(gridMismatch(), "");
    }
    EXPECT_EQ(gm().replay.shown(), gm().currLv.minSteps);
    EXPECT_EQ(h.log().errors(), std::vector<std::string>{});
    h.advance(5);
    s.expectBackAsBefore();
}

} // namespace
