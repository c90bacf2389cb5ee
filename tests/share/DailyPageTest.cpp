// The daily puzzle on screen: home's Daily entry opens the daily page, whose
// Play starts today's puzzle as its own mode; solved, the calendar shows its
// stars and the streak counts it, and a past day played from the calendar
// fills the calendar alone. The catalogue's progress never moves.

#include "engine/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/ShareCode.h"
#include "game/progress/DailyPool.h"
#include "game/progress/DailyProgress.h"
#include "game/screens/DailyEntry.h"
#include "game/screens/DailyNav.h"
#include "game/screens/DailyPage.h"
#include "game/screens/DateText.h"
#include "game/screens/FinishPage.h"
#include "game/screens/PlayPage.h"
#include "game/solver/LevelSolve.h"
#include "tests/play/PlaySession.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace play;
using engine::Node;

namespace {

CivilDate on(const char* text) { return DailyPuzzle::parseDate(text).value(); }

std::string text(const Node* label) {
    const auto* t = label ? label->getComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string("(no label)");
}

auto catalogueProgress() {
    std::vector<std::tuple<int, int, int>> groups;
    for (int g = 0; g < ApplicationModel::GroupCount(); ++g) {
        const std::string name = ApplicationModel::GetGroupNameById(g);
        groups.emplace_back(ApplicationModel::GetPassedLevelCount(name), ApplicationModel::GetStarNum(name, 0), ApplicationModel::GetStarNum(name, 1));
    }
    return std::make_tuple(groups, ApplicationModel::currModelName(), ApplicationModel::currLevelIndex(), ApplicationModel::GetCurrLvMoveRecord(),
                           ApplicationModel::boxStars(), ApplicationModel::DiamondCnt());
}

// The stars a calendar cell shows, -1 when it shows none (not solved).
int cellStars(const Node* cell) {
    const Node* stars = cell ? cell->childNamed("stars") : nullptr;
    if (!stars || !stars->activeSelf()) return -1;
    int n = 0;
    for (int k = 0; k < 3; ++k)
        if (const Node* s = stars->childNamed("s" + std::to_string(k)); s && s->activeSelf()) ++n;
    return n;
}

bool playable(const Node* cell) {
    const auto* b = cell ? cell->getComponent<engine::Button>() : nullptr;
    return b && cell->activeInHierarchy() && b->interactable();
}

class DailyPlay : public ::testing::Test {
protected:
    void SetUp() override { DailyProgress::setToday(today); }
    void TearDown() override { DailyProgress::setToday(std::nullopt); }

    // The day's puzzle as the game opens it: its code, and its optimum from the solver.
    static std::pair<std::string, int> puzzleOf(CivilDate d) {
        const LevelDesp* lv = DailyPool::puzzle(d);
        const auto code = lv ? ShareCode::encode(*lv) : std::nullopt;
        const auto board = code ? LevelSolve::openCode(*code) : std::nullopt;
        return {code.value_or(""), board ? board->minSteps : -1};
    }

    // Plays the open board by the solver's moves, as drags, to the finish page's Next.
    void solveAndGoOn() {
        const auto steps = solveLive();
        ASSERT_FALSE(steps.empty());
        for (const auto& s : steps) dragCar(h, s.blockId, s.distance);
        h.advance(4);
        ASSERT_TRUE(FinishPage::Instance->node().activeInHierarchy());
        FinishPage::Instance->Next();
        h.advance(1);
    }

    CivilDate today = on("2027-01-05");  // a Tuesday
    GameHarness h;
};

} // namespace

TEST_F(DailyPlay, TodaySolvedByTheSolversMovesShowsItsStarsAndStartsTheStreak) {
    const auto before = catalogueProgress();
    const auto [code, optimum] = puzzleOf(today);
    ASSERT_GT(optimum, 0) << code;
    EXPECT_EQ(text(h.find("HomePage/daily btn/title")), "Daily · Easy");
    EXPECT_EQ(text(h.find("HomePage/daily btn/state")), "New today");

    ASSERT_TRUE(h.tapNode("HomePage/daily btn"));
    h.advance(0.5);
    DailyPage& page = *DailyPage::Instance;
    ASSERT_TRUE(page.node().activeInHierarchy());
    EXPECT_FALSE(HomePage::Instance->node().activeInHierarchy());
    EXPECT_EQ(text(page.dayTitle), "Tue 5 Jan · Easy");
    EXPECT_EQ(text(page.dayState), "Not solved yet");
    EXPECT_EQ(text(page.monthTitle), "January 2027");
    EXPECT_EQ(text(page.streakLine), "Streak: 0 days · best 0");
    EXPECT_EQ(cellStars(page.cellOf(5)), -1);

    ASSERT_TRUE(h.tapNode("DailyPage/play btn"));
    h.advance(0.5);
    ASSERT_TRUE(PlayPage::Instance->node().activeInHierarchy());
    EXPECT_FALSE(page.node().activeInHierarchy());
    EXPECT_EQ(text(PlayPage::Instance->currlevelInfo), "Daily · Tue 5 Jan · Easy");
    EXPECT_EQ(gm().currLv.minSteps, optimum);
    ASSERT_EQ(gm().flow.shared().day(), today);
    EXPECT_EQ(gm().flow.shared().code(), code);

    solveAndGoOn();
    if (HasFatalFailure()) return;
    // Next is the daily page again, with today solved in the fewest moves.
    ASSERT_TRUE(page.node().activeInHierarchy());
    EXPECT_FALSE(HomePage::Instance->node().activeInHierarchy());
    EXPECT_EQ(DailyProgress::result(today), (DailyProgress::DayResult{optimum, 3}));
    EXPECT_EQ(DailyProgress::streak(today), 1);
    EXPECT_EQ(cellStars(page.cellOf(5)), 3);
    EXPECT_EQ(text(page.dayState), "Solved in " + std::to_string(optimum) + " moves ★★★");
    EXPECT_EQ(text(page.streakLine), "Streak: 1 day · best 1");
    EXPECT_EQ(catalogueProgress(), before);

    ASSERT_TRUE(h.tapNode("DailyPage/return btn"));
    h.advance(0.5);
    ASSERT_TRUE(HomePage::Instance->node().activeInHierarchy());
    EXPECT_EQ(text(h.find("HomePage/daily btn/state")), "★★★ · 1-day streak");
}

TEST_F(DailyPlay, APastDayFromTheCalendarFillsItAndLeavesTheStreak) {
    const auto before = catalogueProgress();
    const CivilDate past = on("2027-01-03");
    DailyNav::openFromHome();
    h.advance(0.5);
    DailyPage& page = *DailyPage::Instance;
    // From the first day to today; none later, and no month before the first.
    EXPECT_TRUE(playable(page.cellOf(1)));
    EXPECT_TRUE(playable(page.cellOf(5)));
    EXPECT_FALSE(playable(page.cellOf(6)));
    EXPECT_FALSE(playable(page.cellOf(31)));
    EXPECT_FALSE(playable(page.prevBtn));
    EXPECT_FALSE(playable(page.nextBtn));
    // 1 January 2027 is a Friday: the fifth cell of the first week.
    EXPECT_EQ(page.cellOf(1), page.cells[4]);

    Node* cell = page.cellOf(past.day);
    ASSERT_NE(cell, nullptr);
    const std::string cellPath = "DailyPage/calendar/" + cell->name();
    // Left by the play page's return button: back on the daily page, nothing stored.
    ASSERT_TRUE(h.tapNode(cellPath));
    h.advance(0.5);
    ASSERT_TRUE(PlayPage::Instance->node().activeInHierarchy());
    ASSERT_TRUE(h.tapNode("PlayPage/return btn"));
    h.advance(0.5);
    ASSERT_TRUE(page.node().activeInHierarchy());
    EXPECT_FALSE(DailyProgress::result(past).solved());

    ASSERT_TRUE(h.tapNode(cellPath));
    h.advance(0.5);
    ASSERT_TRUE(PlayPage::Instance->node().activeInHierarchy());
    EXPECT_EQ(gm().flow.shared().day(), past);
    EXPECT_EQ(text(PlayPage::Instance->currlevelInfo), "Daily · Sun 3 Jan · Hardest");
    EXPECT_EQ(gm().currLv.minSteps, puzzleOf(past).second);

    solveAndGoOn();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(page.node().activeInHierarchy());
    EXPECT_EQ(DailyProgress::result(past).stars, 3);
    EXPECT_EQ(cellStars(page.cellOf(past.day)), 3);
    EXPECT_EQ(cellStars(page.cellOf(today.day)), -1);
    EXPECT_EQ(DailyProgress::streak(today), 0);
    EXPECT_EQ(DailyProgress::bestStreak(), 0);
    EXPECT_EQ(catalogueProgress(), before);
}

// The calendar walks back to the first daily month and forward to today's,
// and no further either way.
TEST_F(DailyPlay, TheMonthsRunFromTheFirstDailyToToday) {
    DailyProgress::setToday(on("2027-03-02"));
    DailyNav::openFromHome();
    h.advance(0.5);
    DailyPage& page = *DailyPage::Instance;
    const struct {
        const char* tap;
        const char* month;
        bool prev, next;
    } steps[] = {
        {nullptr, "March 2027", true, false},
        {"DailyPage/next btn", "March 2027", true, false},
        {"DailyPage/prev btn", "February 2027", true, true},
        {"DailyPage/prev btn", "January 2027", false, true},
        {"DailyPage/prev btn", "January 2027", false, true},
        {"DailyPage/next btn", "February 2027", true, true},
    };
    for (const auto& s : steps) {
        if (s.tap) {
            h.tapNode(s.tap);
            h.frames(2);
        }
        EXPECT_EQ(text(page.monthTitle), s.month) << (s.tap ? s.tap : "opened");
        EXPECT_EQ(playable(page.prevBtn), s.prev) << s.month;
        EXPECT_EQ(playable(page.nextBtn), s.next) << s.month;
    }
    // Every day of February 2027 is past: all playable, and 28 of them.
    for (int d = 1; d <= 28; ++d) EXPECT_TRUE(playable(page.cellOf(d))) << d;
    int shown = 0;
    for (const Node* c : page.cells) shown += c->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 28);
    // Opened from home again, the calendar is back at today's month.
    DailyNav::backHome();
    DailyNav::openFromHome();
    h.frames(2);
    EXPECT_EQ(text(page.monthTitle), "March 2027");
}

// Every text of the daily page and entry comes from the string tables:
// in another language none falls back to English.
TEST_F(DailyPlay, EveryTextIsInEachLanguage) {
    for (const auto& lang : engine::Strings::languages()) {
        ASSERT_TRUE(engine::Strings::setLanguage(lang.code));
        engine::Strings::clearMissing();
        std::vector<std::string> seen{DailyEntry::titleText(), DailyEntry::stateText()};
        for (int m = 1; m <= 12; ++m) seen.push_back(DateText::monthYear(2027, m) + DateText::day({2027, m, 1}));
        for (int b = 1; b <= 7; ++b) seen.push_back(DateText::difficulty(b) + DateText::weekday(b - 1));
        for (long n : {0L, 1L, 2L, 5L, 22L}) {
            seen.push_back(engine::Strings::plural("daily.solved", n, {{"stars", "*"}}));
            seen.push_back(engine::Strings::plural("daily.streak", n) + engine::Strings::plural("home.daily_streak", n));
        }
        seen.push_back(engine::tr("daily.title") + engine::tr("shared.title") + engine::tr("shared.bad_code") + engine::tr("shared.cannot_play"));
        EXPECT_EQ(engine::Strings::missingKeys(), std::vector<std::string>{}) << lang.code;
        for (const std::string& s : seen) EXPECT_EQ(s.find('{'), std::string::npos) << lang.code << ": " << s;
    }
    engine::Strings::setLanguage("en");
}
