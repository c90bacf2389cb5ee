// After the finish, played through the scene on a small board with a known
// best line: the strip of the player's moves beside the best marks the first
// move that left every shortest solution, the moves-to-go counter follows
// each move when switched on, and Share hands the result's line with the
// board's link to the platform.

#include "engine/PrefsStore.h"
#include "engine/Strings.h"
#include "engine/ui/RectTransform.h"
#include "game/board/ShareCode.h"
#include "game/screens/FinishPage.h"
#include "game/screens/NoticeLine.h"
#include "game/screens/PlayPage.h"
#include "game/solver/LevelSolve.h"
#include "tests/play/PlaySession.h"
#include "tests/share/ThreeMoves.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

using namespace play;

namespace {

struct Opened {
    std::string code;
    LevelDesp board;
};

// The board opened as a shared puzzle, ready for drags.
Opened openBoard(GameHarness& h) {
    const std::string code = ShareCode::encode(threeMoves()).value_or("");
    std::string why;
    auto board = LevelSolve::openCode(code, &why);
    EXPECT_TRUE(board) << why;
    HomePage::Instance->Hide();
    gm().OpenShared(code, *board);
    h.advance(0.5);
    return {code, board ? *board : LevelDesp{}};
}

std::string text(const char* path, GameHarness& h) { return PageBase::labelText(h.find(path)); }

// Marks shown in a strip row, and which of them is drawn larger.
struct Row {
    int shown = 0;
    int larger = 0;  // the mark's number from 1, 0 for none
};
Row row(GameHarness& h, const std::string& name) {
    Row r;
    std::vector<float> widths;
    for (int i = 0; i < FinishPage::kStripMarks; ++i) {
        engine::Node* m = h.find("FinishPage/strip/" + name + "/m" + std::to_string(i));
        if (!m || !m->activeSelf()) break;
        ++r.shown;
        widths.push_back(engine::RectTransform::of(*m)->size().x);
    }
    if (widths.empty()) return r;
    const float least = *std::min_element(widths.begin(), widths.end());
    for (size_t i = 0; i < widths.size(); ++i)
        if (widths[i] > least * 1.1f) r.larger = static_cast<int>(i) + 1;
    return r;
}

} // namespace

TEST(AfterFinish, TheStripMarksTheFirstMoveOffEveryShortestLine) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, Int2>> drags;  // then the target car is tapped out
        bool strip;
        int leftAt, bestFromThere, tookFromThere;
    };
    const Case cases[] = {
        // Car 4 aside and back, aside again: the board after move 2 is the start.
        {"a step back at move 2", {{4, {1, 0}}, {4, {-1, 0}}, {4, {1, 0}}, {3, {0, -1}}}, true, 2, 2, 4},
        {"off at once", {{4, {-1, 0}}, {4, {2, 0}}, {3, {0, -1}}}, true, 1, 3, 4},
        {"a best line", {{4, {1, 0}}, {3, {0, -1}}}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        openBoard(h);
        ASSERT_EQ(gm().currLv.minSteps, 3);
        for (const auto& [car, cells] : c.drags) dragCar(h, car, cells);
        tapCar(h, 1);
        h.advance(4);
        ASSERT_TRUE(FinishPage::Instance->node().activeInHierarchy());
        const int moves = static_cast<int>(c.drags.size()) + 1;
        EXPECT_EQ(gm().play().currMoves, moves);
        EXPECT_EQ(FinishPage::Instance->expectsReview(), c.strip);
        EXPECT_EQ(h.find("FinishPage/strip")->activeSelf(), c.strip);
        if (!c.strip) continue;
        ASSERT_TRUE(gm().extras.review());
        EXPECT_EQ(gm().extras.review()->leftAt, c.leftAt);
        const Row you = row(h, "you"), best = row(h, "best");
        EXPECT_EQ(you.shown, moves);
        EXPECT_EQ(you.larger, c.leftAt);
        EXPECT_EQ(best.shown, 3);
        EXPECT_EQ(best.larger, 0);
        const std::string line = "From move " + std::to_string(c.leftAt) + " the best needed " + std::to_string(c.bestFromThere) + " more; you took " +
                                 std::to_string(c.tookFromThere);
        EXPECT_EQ(text("FinishPage/strip/line", h), line);
        // A screen reader hears it with the result as the card opens.
        const auto& said = h.platform().announcements();
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& s) { return s.find(line) != std::string::npos; }))
            << (said.empty() ? std::string("nothing said") : said.back());
    }
}

TEST(AfterFinish, TheCardMakesRoomForTheStripOnlyWhenItShowsOne) {
    GameHarness h;
    openBoard(h);
    const auto at = [&](const char* path) { return engine::RectTransform::of(*h.find(path))->anchoredPosition().y; };
    FinishPage::Instance->ExpectReview(false);
    const float barWithout = at("FinishPage/progress"), bestWithout = at("FinishPage/show best btn");
    FinishPage::Instance->ExpectReview(true);
    EXPECT_FLOAT_EQ(at("FinishPage/progress"), barWithout - FinishPage::kStripRoom);
    EXPECT_FLOAT_EQ(at("FinishPage/show best btn"), bestWithout - FinishPage::kStripRoom);
    // A review that found the line shortest after all shows nothing.
    FinishPage::Instance->ShowReview({3, 3, 0, 0, 0});
    EXPECT_FALSE(h.find("FinishPage/strip")->activeSelf());
    FinishPage::Instance->ExpectReview(false);
    EXPECT_FLOAT_EQ(at("FinishPage/progress"), barWithout);
}

TEST(AfterFinish, MovesToGoFollowsEachMoveWhenSwitchedOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        GameHarness h;
        if (on) ApplicationModel::setMovesToGo(true);
        EXPECT_EQ(engine::PrefsStore::getInt("glimbrook_movestogo", -1), on ? 1 : -1);
        openBoard(h);
        engine::Node* label = h.find("PlayPage/to go");
        ASSERT_NE(label, nullptr);
        auto shows = [&]() -> std::string { return label->activeSelf() ? PageBase::labelText(label) : "(hidden)"; };
        auto expect = [&](const char* text) { return on ? std::string(text) : std::string("(hidden)"); };
        EXPECT_EQ(shows(), expect("3 moves to go"));
        dragCar(h, 4, {1, 0});
        EXPECT_EQ(shows(), expect("2 moves to go"));
        dragCar(h, 4, {-1, 0});
        EXPECT_EQ(shows(), expect("3 moves to go"));
        dragCar(h, 4, {-2, 0});
        EXPECT_EQ(shows(), expect("2 moves to go"));
        dragCar(h, 3, {0, -1});
        EXPECT_EQ(shows(), expect("1 move to go"));
        // A screen reader hears the counter as it changes, in the goal line's place.
        const auto& said = h.platform().announcements();
        EXPECT_EQ(std::count_if(said.begin(), said.end(), [](const std::string& s) { return s.find("1 move to go") != std::string::npos; }), on ? 1 : 0);
        ASSERT_TRUE(h.tapNode("PlayPage/undo btn"));
        h.advance(0.5);
        EXPECT_EQ(shows(), expect("2 moves to go"));
    }
}

TEST(AfterFinish, ShareHandsTheResultAndTheBoardsLinkToThePlatform) {
    GameHarness h;
    const Opened o = openBoard(h);
    dragCar(h, 4, {1, 0});
    dragCar(h, 4, {-1, 0});
    dragCar(h, 4, {1, 0});
    dragCar(h, 3, {0, -1});
    tapCar(h, 1);
    h.advance(4);
    ASSERT_TRUE(h.find("FinishPage/share btn")->activeInHierarchy());
    ASSERT_TRUE(h.tapNode("FinishPage/share btn"));
    ASSERT_EQ(h.platform().shares().size(), 1u);
    const auto& s = h.platform().shares().back();
    const std::string link = "https://glimbrook.app/#p=" + o.code;
    EXPECT_EQ(s.url, link);
    EXPECT_EQ(s.text, ShareCode::shareText(5, 3, link));
    EXPECT_EQ(s.text, "Glimbrook \u2014 I freed the red car in 5 moves (best 3). Can you? " + link);
    // The headless copy stands for the desktop's clipboard: the notice says so.
    EXPECT_TRUE(NoticeLine::Instance->showing());
    EXPECT_EQ(PageBase::labelText(NoticeLine::Instance->label), "Copied to the clipboard");
    EXPECT_TRUE(FinishPage::Instance->node().activeInHierarchy()) << "the page stays";
    // The link opens the same board.
    EXPECT_EQ(ShareCode::codeOfLink(s.url), o.code);

    // In another language the same result, its words translated.
    engine::Strings::setLanguage("de");
    ASSERT_TRUE(h.tapNode("FinishPage/share btn"));
    EXPECT_EQ(h.platform().shares().back().text, "Glimbrook \u2014 Ich habe das rote Auto in 5 Z\u00fcgen befreit (Bestwert 3). Schaffst du das? " + link);
    engine::Strings::setLanguage("en");
}

TEST(AfterFinish, ACatalogueLevelSharesItsOwnCodeAndASkipSharesNothing) {
    GameHarness h;
    HomePage::Instance->Hide();
    gm().GotoLevel(ApplicationModel::GetGroupNameById(1), 0);
    h.advance(1);
    const std::string code = ShareCode::encode(ApplicationModel::currLevel).value_or("");
    ASSERT_FALSE(code.empty());
    for (const auto& s : solveLive()) dragCar(h, s.blockId, s.distance);
    h.advance(4);
    ASSERT_TRUE(h.tapNode("FinishPage/share btn"));
    ASSERT_FALSE(h.platform().shares().empty());
    EXPECT_EQ(ShareCode::codeOfLink(h.platform().shares().back().url), code);
    EXPECT_FALSE(h.find("FinishPage/strip")->activeSelf()) << "the solver's own line is a best line";

    // A skipped level's card offers no Share: there is no result to boast of.
    FinishPage::Instance->Show(3, 2, 7, FinishPage::kSkipNote);
    h.advance(4);
    EXPECT_TRUE(h.find("FinishPage/next btn")->activeSelf());
    EXPECT_FALSE(h.find("FinishPage/share btn")->activeSelf());
}

TEST(MoveReviewRun, OneSolveAStepAndNoMoreThanTheBestAndTwo) {
    const LevelDesp lv = threeMoves();
    auto across = [](int car, int cells) { return Klotski::SolveStep{0, 0, car, {cells, 0}}; };
    // A long line that leaves the best at move 2: the review stops there.
    std::vector<Klotski::SolveStep> line{across(4, 1)};
    for (int i = 0; i < 20; ++i) line.push_back(across(4, i % 2 ? 1 : -1));
    MoveReviewRun run(lv, line);
    int steps = 0;
    while (run.step()) ++steps;
    EXPECT_TRUE(run.finished());
    ASSERT_TRUE(run.result()) << run.why();
    EXPECT_EQ(run.result()->leftAt, 2);
    EXPECT_EQ(run.solves(), steps + 1);
    EXPECT_LE(run.solves(), run.result()->best + 2);
    const auto whole = reviewMoves(lv, line);
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::make_tuple(whole->leftAt, whole->bestFromThere, whole->tookFromThere, whole->solved),
              std::make_tuple(run.result()->leftAt, run.result()->bestFromThere, run.result()->tookFromThere, run.result()->solved));
}

// The strip and the counter at a phone's and a tablet's shape in both looks,
// written to $GLIMBROOK_SHOTS when set (to look at): the strip stands whole
// on the card between the count and the star bar.
TEST(AfterFinishShots, TheStripAndTheCounterAtTwoShapesInBothLooks) {
    TempDir tmp;
    const char* env = std::getenv("GLIMBROOK_SHOTS");
    const std::string dir = env ? env : tmp.path().string();
    const struct {
        const char* name;
        Int2 screen;
    } shapes[] = {{"phone390x844", {1170, 2532}}, {"tablet768x1024", {1536, 2048}}};
    for (const auto& shape : shapes)
        for (bool dark : {false, true}) {
            const std::string name = std::string(shape.name) + (dark ? "-dark" : "");
            SCOPED_TRACE(name);
            GameHarness::Options o;
            o.screen = shape.screen;
            o.systemDark = dark;
            o.drawing = false;  // drawn only for the pictures
            GameHarness h(o);
            ApplicationModel::setMovesToGo(true);
            openBoard(h);
            dragCar(h, 4, {1, 0});
            h.advance(0.5);
            EXPECT_EQ(PageBase::labelText(h.find("PlayPage/to go")), "2 moves to go");
            ASSERT_TRUE(h.screenshot(dir + "/togo-" + name + ".png"));
            dragCar(h, 4, {-1, 0});
            dragCar(h, 4, {1, 0});
            dragCar(h, 3, {0, -1});
            tapCar(h, 1);
            h.advance(5);
            ASSERT_TRUE(h.find("FinishPage/strip")->activeInHierarchy());
            const auto rect = [&](const char* path) { return engine::RectTransform::of(*h.find(path))->screenRect(); };
            const auto strip = rect("FinishPage/strip"), bar = rect("FinishPage/progress"), moves = rect("FinishPage/moves"),
                       card = rect("FinishPage/panel");
            EXPECT_GE(strip.y, moves.y + moves.h - 1);
            EXPECT_LE(strip.y + strip.h, bar.y + 1);
            EXPECT_GE(strip.x, card.x);
            EXPECT_LE(strip.x + strip.w, card.x + card.w);
            ASSERT_TRUE(h.screenshot(dir + "/strip-" + name + ".png"));
        }
}
