// The keyboard as a player uses it, through play scripts' key commands:
// cars chosen with Tab and the arrows, moved cell by cell, driven out with
// Enter; one run of a car is one move and one undo; locked boards ignore
// the keys; the pages' buttons are reached with Tab and pressed with Enter.

#include "engine/Script.h"
#include "engine/ui/KeyboardFocus.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "engine/ui/ScrollView.h"
#include "game/screens/PageBase.h"
#include "game/screens/PlayPage.h"
#include "game/progress/ApplicationModel.h"
#include "game/services/LocalAdManager.h"
#include "tests/help/HelpSession.h"
#include "tests/play/PlaySession.h"
#include "tests/play/TestLevels.h"

#include <gtest/gtest.h>

using namespace play;

namespace {

struct Keys : ::testing::Test {
    std::unique_ptr<GameHarness> h;
    void SetUp() override {
        h.reset();  // one game at a time
        h = gameOn(kLevels);
    }
    void level(int index) { openLevel(*h, index); }
    // Runs a play script to its end, then lets the last slide settle.
    void keys(const std::string& text) {
        const engine::ScriptParse p = engine::parseScript(text);
        ASSERT_TRUE(p.ok()) << p.error;
        engine::ScriptRunner r(h->app(), p.commands);
        for (int i = 0; i < 20000 && !r.finished(); ++i) {
            r.beforeFrame();
            if (!r.finished()) h->frames(1);
        }
        ASSERT_TRUE(r.finished());
        ASSERT_EQ(r.exitCode(), 0) << r.error();
        h->advance(0.3);
    }
    static std::vector<Int2> cellsOf(int value) { return car(value)->holders; }
    static std::vector<Int2> history() {
        std::vector<Int2> d;
        for (const auto& s : gm().play().changedMoves) d.push_back({s.blockId, s.distance.x * 10 + s.distance.y});
        return d;
    }
};

// Level T-1 (6 x 6, exit on the right of row 2): the target car on row 2,
// car 2 upright in column 4 across its way, car 3 on the bottom row. The
// cars in Tab order: 4 and 5 on the top row, then 1, 2 and 3.
TEST_F(Keys, ALevelSolvedByKeysCountsAsTheSameDragsAndTaps) {
    level(0);
    keys("key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\n"  // car 3
         "key Right\nkey Right\n"                        // two cells in one run
         "key Shift+Tab\n"                               // car 2: car 3's run counts
         "key Down\n"                                    // out of the target car's way
         "key Return\n");                                // the target car drives out
    EXPECT_TRUE(gm().success());
    const int moves = gm().CurrMoves();
    const auto records = history();
    h->advance(3);
    ASSERT_TRUE(h->find("FinishPage")->activeSelf());
    int stars = 0;
    for (int i = 0; i < 3; ++i) stars += h->find("FinishPage/stars/star" + std::to_string(i))->activeSelf() ? 1 : 0;
    EXPECT_EQ(stars, 3);
    EXPECT_EQ(PageBase::labelText(h->find("FinishPage/moves")), std::to_string(moves));

    // The same cells by drags and a tap, in a fresh game.
    SetUp();
    level(0);
    dragCar(*h, 3, {2, 0});
    h->advance(0.3);
    dragCar(*h, 2, {0, -1});
    h->advance(0.3);
    tapCar(*h, 1);
    EXPECT_TRUE(gm().success());
    EXPECT_EQ(gm().CurrMoves(), moves);
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(history(), records);
}

TEST_F(Keys, OneRunIsOneMoveAndOneUndo) {
    level(0);
    const auto start = cellsOf(3);
    // Car 3 two cells right, then Escape leaves it: one move of (2, 0).
    keys("key Shift+Tab\nkey Right\nkey Right\nkey Escape\n");
    EXPECT_EQ(gm().CurrMoves(), 1);
    ASSERT_EQ(gm().play().changedMoves.size(), 1u);
    EXPECT_EQ(gm().play().changedMoves[0].distance, (Int2{2, 0}));
    EXPECT_EQ(gm().keys.chosen(), nullptr);
    EXPECT_EQ(gridMismatch(), "");
    EXPECT_EQ(viewMismatch(), "");
    // U takes the whole run back at once.
    keys("key u\n");
    EXPECT_EQ(cellsOf(3), start);
    EXPECT_EQ(gm().CurrMoves(), 0);
    EXPECT_TRUE(gm().play().changedMoves.empty());
    // Out and back in one run is no move; a blocked step (the border) moves nothing.
    keys("key Shift+Tab\nkey Right\nkey Left\nkey Left\nkey Tab\n");
    EXPECT_EQ(cellsOf(3), start);
    EXPECT_EQ(gm().CurrMoves(), 0);
    EXPECT_EQ(viewMismatch(), "");
}

TEST_F(Keys, AHeldArrowDrivesTheCarOnAndIsStillOneMove) {
    level(0);
    keys("key Shift+Tab\n");  // car 3, on the bottom row's two left cells
    using K = platform::InputEvent::Kind;
    h->app().pushEvent({K::KeyDown, {}, "Right"});
    h->frames(1);
    for (int i = 0; i < 5; ++i) {  // the system's repeats while the key is held
        h->app().pushEvent({K::KeyDown, {}, "Right", true});
        h->frames(2);
    }
    h->app().pushEvent({K::KeyUp, {}, "Right"});
    h->app().pushEvent({K::KeyDown, {}, "Right", true});  // a repeat after the release counts for nothing
    keys("key Escape\n");
    // Six steps asked, four cells free up to the border: the last two nudge.
    EXPECT_EQ(cellsOf(3), (std::vector<Int2>{{4, 5}, {5, 5}}));
    EXPECT_EQ(gm().CurrMoves(), 1);
    EXPECT_EQ(viewMismatch(), "");
}

TEST_F(Keys, ArrowsAcrossACarChooseTheNearestThatWay) {
    level(0);
    keys("key Down\n");  // no car chosen: the first, car 4
    EXPECT_EQ(gm().keys.chosen(), car(4));
    keys("key Down\n");  // across car 4: the target car, below and nearest
    EXPECT_EQ(gm().keys.chosen(), car(1));
    keys("key Up\n");  // across the target car: car 4 above it
    EXPECT_EQ(gm().keys.chosen(), car(4));
    EXPECT_EQ(gm().CurrMoves(), 0);
}

// R, H and B press the play page's restart, hint and bomb buttons, after a
// move by the keys (a run the key itself must first count).
TEST_F(Keys, LettersPressTheRestartHintAndBombButtons) {
    struct Case {
        const char* key;
        std::function<void(Keys&)> check;
    };
    const Case cases[] = {
        {"r",
         [](Keys&) {
             EXPECT_EQ(gm().CurrMoves(), 0);
             EXPECT_EQ(gm().play().map, gm().currLv.data);
         }},
        {"h",
         [](Keys&) {
             EXPECT_TRUE(gm().isTutorSolving()) << "the walk-through runs";
             EXPECT_EQ(ApplicationModel::DiamondCnt(), 100 - GameConstant::HintPrice);
         }},
        {"b",
         [](Keys& t) {
             ASSERT_TRUE(t.h->ads().rewardShowing()) << "the bomb's video";
             EXPECT_FALSE(gm().props.isBombUsing);
             t.h->ads().finishReward(true);
             EXPECT_TRUE(gm().props.isBombUsing);
             EXPECT_TRUE(gm().bombTip->activeSelf());
             // The armed bomb takes the car tapped next, as after the button.
             tapCar(*t.h, 2);
             t.h->advance(1);
             EXPECT_EQ(car(2), nullptr);
             EXPECT_EQ(gridMismatch(), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SetUp();
        level(0);
        ApplicationModel::setDiamondCnt(100);
        keys("key Shift+Tab\nkey Right\n");  // car 3 one cell, its run still open
        ASSERT_EQ(gm().CurrMoves(), 0);
        keys(std::string("key ") + c.key + "\n");
        c.check(*this);
    }
}

TEST_F(Keys, LockedBoardsIgnoreTheKeys) {
    struct Case {
        const char* what;
        std::function<void(Keys&)> lock;
    };
    const Case cases[] = {
        {"while an undo slides a car back",
         [](Keys& t) {
             dragCar(*t.h, 3, {1, 0});
             t.h->advance(0.3);
             ASSERT_EQ(gm().CurrMoves(), 1);
             ASSERT_TRUE(t.h->tapNode("PlayPage/undo btn"));
             ASSERT_TRUE(gm().isTutorSolving());
         }},
        {"while the tutorial waits to start", [](Keys&) { gm().round.holdForTutorial(); }},
        {"once the level is solved", [](Keys&) { gm().round.skip(); }},
    };
    for (const Case& c : cases) {
        SetUp();
        level(0);
        c.lock(*this);
        const IntGrid before = gm().play().map;
        const int moves = gm().CurrMoves();
        // Two steps: the keys, and no time for the lock to end.
        const engine::ScriptParse p = engine::parseScript("key Tab\nkey Right\nkey Down\n");
        engine::ScriptRunner r(h->app(), p.commands);
        for (int i = 0; i < 12 && !r.finished(); ++i) {
            r.beforeFrame();
            h->frames(1);
        }
        EXPECT_EQ(gm().keys.chosen(), nullptr) << c.what;
        EXPECT_EQ(gm().play().map, before) << c.what;
        EXPECT_EQ(gm().CurrMoves(), moves) << c.what;
    }
}

TEST_F(Keys, AFullScreenAdTakesEveryKeyAndEscapeClosesIt) {
    level(0);
    LocalAdManager local(h->app(), true);
    struct Restore {
        ZEPHADManager* was = ZEPHADManager::Instance;
        ~Restore() { ZEPHADManager::Instance = was; }
    } restore;  // the harness's fake comes back, whatever happens here
    ZEPHADManager::Instance = &local;
    local.ShowInter("game_start", "glimbrook");
    ASSERT_TRUE(local.adPageShown());
    const IntGrid before = gm().play().map;
    keys("key Tab\nkey Down\nkey Down\n");
    EXPECT_EQ(gm().keys.chosen(), nullptr);
    EXPECT_EQ(gm().play().map, before);
    keys("key Escape\n");
    EXPECT_FALSE(local.adPageShown());
    EXPECT_TRUE(PlayPage::Instance->node().activeSelf()) << "the Escape closed the ad, not the level";
    keys("key Tab\n");
    EXPECT_EQ(gm().keys.chosen(), car(4));
}

TEST_F(Keys, TabWalksAPagesButtonsInReadingOrderAndEnterPresses) {
    h->frames(1);
    const char* order[] = {"setting btn", "play btn", "levels btn", "daily btn", "setting btn"};
    for (const char* name : order) {
        keys("key Tab\n");
        ASSERT_NE(engine::KeyboardFocus::focused(), nullptr);
        EXPECT_EQ(engine::KeyboardFocus::focused()->node().name(), name);
    }
    keys("key Shift+Tab\n");
    EXPECT_EQ(engine::KeyboardFocus::focused()->node().name(), "daily btn");
    keys("key Shift+Tab\n");
    EXPECT_EQ(engine::KeyboardFocus::focused()->node().name(), "levels btn");
    keys("key Return\n");
    EXPECT_FALSE(h->find("HomePage")->activeSelf());
    EXPECT_TRUE(h->find("ModelsPage")->activeSelf());
    // Escape presses the page's way back.
    keys("key Escape\n");
    EXPECT_TRUE(h->find("HomePage")->activeSelf());
    // Space presses too: Play opens the level to continue with.
    keys("key Tab\nkey Tab\nkey Tab\nkey Space\n");
    EXPECT_TRUE(h->find("PlayPage")->activeSelf());
}

// The settings popup's switch rows, Marks among them, are reached in reading
// order with Tab like its buttons, and Enter flips the one focused.
TEST_F(Keys, TabReachesEverySettingsRowAndEnterFlipsMarks) {
    ASSERT_TRUE(h->tapNode("HomePage/setting btn"));
    h->advance(0.3);
    ASSERT_TRUE(h->find("SettingPage")->activeSelf());
    const char* order[] = {"close btn", "language", "vibrations", "music", "marks", "dark", "left handed", "reduced motion", "moves to go", "privacy btn", "contact btn", "about", "close btn"};
    for (const char* name : order) {
        keys("key Tab\n");
        ASSERT_NE(engine::KeyboardFocus::focused(), nullptr) << name;
        EXPECT_EQ(engine::KeyboardFocus::focused()->node().name(), name);
    }
    keys("key Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\n");
    ASSERT_EQ(engine::KeyboardFocus::focused()->node().name(), "marks");
    ASSERT_FALSE(ApplicationModel::carMarks());
    const bool vibrate = ApplicationModel::vibrate(), sound = ApplicationModel::music();
    for (bool on : {true, false}) {
        keys("key Return\n");
        EXPECT_EQ(ApplicationModel::carMarks(), on);
        EXPECT_EQ(h->find("SettingPage/bg/marks/toggle_on")->activeSelf(), on);
        EXPECT_EQ(h->find("SettingPage/bg/marks/toggle_off")->activeSelf(), !on);
        EXPECT_EQ(engine::KeyboardFocus::focused()->node().name(), "marks") << "the focus stays on the row";
    }
    // Space presses too; the other rows are left as they were.
    keys("key Space\n");
    EXPECT_TRUE(ApplicationModel::carMarks());
    EXPECT_EQ(ApplicationModel::vibrate(), vibrate);
    EXPECT_EQ(ApplicationModel::music(), sound);
    EXPECT_TRUE(h->find("SettingPage")->activeSelf());
}

// The level list of group T, every level passed: four a row, lv5 under lv1.
TEST_F(Keys, ArrowsOnAPageGoToTheNearestButtonThatWay) {
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "T", 5);
    HomePage::Instance->Hide();
    LevelsPage::Instance->SetData("T");
    LevelsPage::Instance->Show();
    h->frames(1);
    const std::string content = "LevelsPage/scroll/Viewport/Content/";
    engine::KeyboardFocus::focus(h->find(content + "lv1")->getComponent<engine::Button>());
    const struct {
        const char* key;
        const char* to;
    } steps[] = {{"Down", "lv5"},  {"Up", "lv1"},   {"Right", "lv2"}, {"Right", "lv3"},
                 // Nothing under lv3 or left of lv5: below it is lv5, and left of lv5 nothing.
                 {"Down", "lv5"}, {"Left", "lv5"}, {"Up", "lv1"},   {"Up", "return btn"}};
    for (const auto& s : steps) {
        keys(std::string("key ") + s.key + "\n");
        ASSERT_NE(engine::KeyboardFocus::focused(), nullptr) << s.key;
        EXPECT_EQ(engine::KeyboardFocus::focused()->node().name(), s.to) << s.key;
    }
    keys("key Down\nkey Down\nkey Return\n");
    EXPECT_TRUE(h->find("PlayPage")->activeSelf());
    EXPECT_EQ(gm().currLv.lvid, 5);
}

// A long list of the shipped catalogue, every level passed: Down at the
// last row in view scrolls the list on, row by row.
TEST(KeysLists, ArrowsAtTheEdgeOfAListScrollItOn) {
    GameHarness::Options o;
    o.drawing = false;
    GameHarness h(o);
    const std::string group = ApplicationModel::GetGroupNameById(1);
    ASSERT_GE(ApplicationModel::GetLevelsCount(group), 80);
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + group, ApplicationModel::GetLevelsCount(group));
    HomePage::Instance->Hide();
    LevelsPage::Instance->SetData(group);
    LevelsPage::Instance->Show();
    h.advance(1.5);  // the list's own scroll to the player's place ends
    h.find("LevelsPage/scroll")->getComponent<engine::ScrollView>()->setVerticalNormalizedPosition(1);
    h.frames(1);
    const std::string content = "LevelsPage/scroll/Viewport/Content/";
    engine::KeyboardFocus::focus(h.find(content + "lv1")->getComponent<engine::Button>());
    const float top = h.find(content + "lv1")->getComponent<engine::RectTransform>()->screenRect().y;
    for (int i = 0; i < 15; ++i) {
        h.app().pushEvent({platform::InputEvent::Kind::KeyDown, {}, "Down"});
        h.app().pushEvent({platform::InputEvent::Kind::KeyUp, {}, "Down"});
        h.frames(1);
    }
    ASSERT_NE(engine::KeyboardFocus::focused(), nullptr);
    EXPECT_EQ(engine::KeyboardFocus::focused()->node().name(), "lv61") << "fifteen rows of four down";
    EXPECT_LT(h.find(content + "lv1")->getComponent<engine::RectTransform>()->screenRect().y, top) << "the list scrolled";
}

TEST_F(Keys, F6HandsThePlayPagesButtonsTheKeys) {
    level(0);
    keys("key Shift+Tab\nkey Right\nkey F6\n");
    EXPECT_TRUE(gm().keys.onButtons());
    EXPECT_EQ(gm().keys.chosen(), nullptr);
    EXPECT_EQ(gm().CurrMoves(), 1);  // leaving the board leaves the car
    // Tab to the undo button and press it.
    engine::Button* undo = PlayPage::Instance->undoBtn->getComponent<engine::Button>();
    for (int i = 0; i < 12 && engine::KeyboardFocus::focused() != undo; ++i) keys("key Tab\n");
    ASSERT_EQ(engine::KeyboardFocus::focused(), undo);
    keys("key Return\n");
    EXPECT_EQ(gm().CurrMoves(), 0);
    // F6 again: the arrows are the board's.
    keys("key F6\nkey Down\n");
    EXPECT_FALSE(gm().keys.onButtons());
    EXPECT_NE(gm().keys.chosen(), nullptr);
}

// The shipped tutorial level, each step played with the keys the arrow asks for.
TEST(KeysTutorial, EveryStepPlayedByKeysGoesOnAndEnterFinishes) {
    auto hp = help::startGame(false);
    GameHarness& h = *hp;
    ASSERT_TRUE(gm().hints.isFirstLevel);
    const auto solution = solveLive();
    h.advance(1.0);
    auto press = [&](const char* key) {
        h.app().pushEvent({platform::InputEvent::Kind::KeyDown, {}, key});
        h.frames(1);
        h.app().pushEvent({platform::InputEvent::Kind::KeyUp, {}, key});
        h.frames(1);
    };
    // Every step but the last: the car onto its square, one cell a press.
    for (size_t i = 0; i + 1 < solution.size(); ++i) {
        SCOPED_TRACE(i);
        h.advance(0.35);
        CarBlockDesp* c = gm().hints.currTutorCar;
        ASSERT_NE(c, nullptr);
        const size_t left = gm().hints.hintSequeue.size();
        press("Tab");  // whatever was chosen, the walk-through's car
        EXPECT_EQ(gm().keys.chosen(), c);
        const Int2 d = help::moveToTarget(*c);
        for (int k = std::abs(d.x) + std::abs(d.y); k > 0; --k) press(d.x > 0 ? "Right" : d.x < 0 ? "Left" : d.y > 0 ? "Up" : "Down");
        EXPECT_EQ(gm().hints.hintSequeue.size(), left - 1) << "the step went on";
        EXPECT_EQ(gm().CurrMoves(), static_cast<int>(i + 1));
        h.advance(0.25);
    }
    // The last step is the target car's, its way now free: Enter drives it
    // out, as a touch on it would, and that is the last move.
    h.advance(0.35);
    ASSERT_EQ(gm().hints.currTutorCar, car(1));
    ASSERT_TRUE(gm().play().redCarCanEscape);
    press("Return");
    EXPECT_TRUE(gm().success());
    EXPECT_EQ(gm().CurrMoves(), static_cast<int>(solution.size()));
    h.advance(2.5);
    EXPECT_TRUE(h.find("FinishPage")->activeSelf());
}

} // namespace
