// The home page and the page framework: the place to continue, play and
// settings, and one node per page switched by activation.

#include "engine/Audio.h"
#include "engine/PrefsStore.h"
#include "game/SceneBuilder.h"
#include "game/board/GameConstant.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/FinishPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/PlayPage.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

// Drives the built scene as a player would, through taps, drags and advanced time, then reads the
// result back from node activity, label texts, recorded sounds and logged events. Each test makes
// its own harness, and the pages and the game manager are reached through their static Instance
// pointers, so the harness must exist before they are used.
TEST(HomePage, NewPlayerContinuesAtTheFirstLevelAndPlayStartsIt) {
    GameHarness h;
    EXPECT_EQ(PageBase::labelText(h.find("HomePage/currProgress")), "Welcome-1");
    EXPECT_TRUE(h.find("HomePage")->activeSelf());
    EXPECT_FALSE(h.find("PlayPage")->activeSelf());
    EXPECT_FALSE(h.find("FinishPage")->activeSelf());
    ASSERT_TRUE(h.tapNode("HomePage/play btn"));
    EXPECT_EQ(engine::Audio::played().front(), "Click");
    EXPECT_FALSE(h.find("HomePage")->activeSelf());
    EXPECT_TRUE(h.find("PlayPage")->activeSelf());
    EXPECT_EQ(ApplicationModel::currModelName(), "Welcome");
    EXPECT_EQ(ApplicationModel::currLevelIndex(), 0);
    // The tutorial level: no touches for a second, no hint button, no interstitial (new player).
    GameManager& gm = *GameManager::Instance;
    EXPECT_FALSE(gm.userCanInput());
    EXPECT_TRUE(gm.hints.isFirstLevel);
    EXPECT_FALSE(h.find("PlayPage/hint btn")->activeSelf());
    EXPECT_FALSE(h.find("adBreakGo")->activeSelf());
    h.advance(0.9);
    EXPECT_FALSE(gm.userCanInput());
    // Brings the total to 1.1 seconds, just past the one-second lock that still held at 0.9.
    h.advance(0.2);
    EXPECT_TRUE(gm.userCanInput());
    // rfind with position 0 matches only at the start of the text, so this rejects a last ad call
    // that begins with "ShowInter". The empty check comes first because back() needs an element.
    EXPECT_TRUE(h.ads().calls.empty() || h.ads().calls.back().rfind("ShowInter", 0) != 0);
}

TEST(HomePage, ShowsTheSavedPlaceAndRefreshesOnlyWhenItBecomesActive) {
    GameHarness::Options o;
    // The scene is held back so that the saved progress is in the store before the home page first
    // reads it.
    o.buildScene = false;
    GameHarness h(o);
    // A passed count equal to the level count finishes the group, so the place to continue moves
    // on to Exercise.
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Welcome", ApplicationModel::GetLevelsCount("Welcome"));
    // Two levels passed make the third the next one, shown as "Exercise-3".
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Exercise", 2);
    SceneBuilder::Build(h.root());
    EXPECT_EQ(PageBase::labelText(h.find("HomePage/currProgress")), "Exercise-3");
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Exercise", 3);
    HomePage::Instance->Show();  // already active: no refresh
    EXPECT_EQ(PageBase::labelText(h.find("HomePage/currProgress")), "Exercise-3");
    // Hiding first turns the next Show into a real activation, which rereads the store: three
    // passed now gives "Exercise-4".
    HomePage::Instance->Hide();
    HomePage::Instance->Show();
    EXPECT_EQ(PageBase::labelText(h.find("HomePage/currProgress")), "Exercise-4");
    ASSERT_TRUE(h.tapNode("HomePage/play btn"));
    EXPECT_EQ(PageBase::labelText(h.find("PlayPage/currlevelInfo")), "Exercise-4");
    EXPECT_EQ(GameManager::Instance->currLv.lvid, 4);
}

TEST(HomePage, SettingsButtonClicksAndKeepsTheHomePage) {
    GameHarness h;
    ASSERT_TRUE(h.tapNode("HomePage/setting btn"));
    // Comparing the whole list also proves that the click was the only sound.
    EXPECT_EQ(engine::Audio::played(), std::vector<std::string>{"Click"});
    EXPECT_TRUE(h.find("HomePage")->activeSelf());
    EXPECT_EQ(GameManager::Instance->allBlocks.size(), 0u);
}

TEST(HomePage, TheBoardUnderItTakesNoTouches) {
    GameHarness h;
    // A level laid out while the home page is shown (its board stays under the page).
    GameManager& gm = *GameManager::Instance;
    gm.GotoLevel("Welcome", 1);
    h.advance(0.1);
    ASSERT_TRUE(h.find("HomePage")->activeSelf());
    const auto before = gm.play().map;
    for (auto* c : gm.allBlocks) {
        // The car's position is local to the move zone, while drag takes world points.
        const Float2 at = gm.moveZone->localToWorld(c->node().localPosition());
        // One drag sideways and one upwards, so a car lying either way is pulled along its length.
        h.drag(at, at + Float2{2, 0});
        h.drag(at, at + Float2{0, 2});
    }
    EXPECT_EQ(gm.play().map, before);
    EXPECT_EQ(gm.CurrMoves(), 0);
}

TEST(Pages, OneInstanceEachNamedAfterItsClassAndHomeLeavesALevel) {
    GameHarness h;
    EXPECT_EQ(&HomePage::Instance->node(), h.find("HomePage"));
    EXPECT_EQ(&PlayPage::Instance->node(), h.find("PlayPage"));
    EXPECT_EQ(&FinishPage::Instance->node(), h.find("FinishPage"));
    EXPECT_EQ(&GameManager::Instance->node(), h.find("GameManager"));
    for (const char* path : {"HomePage/play btn", "HomePage/setting btn", "PlayPage/home btn", "PlayPage/undo btn/on", "PlayPage/restart btn/off",
                             "PlayPage/moves", "FinishPage/next btn", "FinishPage/retry btn", "FinishPage/stars/star2", "Board/parkBoard",
                             "Board/moveZone/escapeImg", "Board/moveZone/arrow", "Board/moveZone/roard", "Board/moveZone/hintMask/hint squar"})
        EXPECT_NE(h.root().tryFind(path), nullptr) << path;

    // Welcome-2 (no tutorial); home leaves it, logs it as interrupted and releases the board.
    GameManager::Instance->GotoLevel("Welcome", 1);
    // GotoLevel leaves the home page showing, and it would keep touches from the play page's
    // button.
    HomePage::Instance->Hide();
    h.advance(0.1);
    // Proves the cars were there, so that the empty list after leaving means something.
    ASSERT_EQ(GameManager::Instance->allBlocks.size(), static_cast<size_t>(GameManager::Instance->currLv.blockCount));
    ASSERT_TRUE(h.tapNode("PlayPage/home btn"));
    h.advance(0.1);
    EXPECT_TRUE(h.find("HomePage")->activeSelf());
    EXPECT_FALSE(h.find("PlayPage")->activeSelf());
    EXPECT_TRUE(GameManager::Instance->allBlocks.empty());
    // Counts direct children only, so the hint square inside the mask is not included. A new fixed
    // child of the move zone changes this number.
    EXPECT_EQ(h.find("Board/moveZone")->childCount(), 4u);  // road, marker, arrow, mask: the cars are gone
    ASSERT_FALSE(h.events().empty());
    EXPECT_EQ(h.events().back().name, "game_finish");
    // A missing "result" or one that is not a string throws here, which also fails the test.
    EXPECT_EQ(std::get<std::string>(h.events().back().params.at("result")), "interrupt");
}

} // namespace
