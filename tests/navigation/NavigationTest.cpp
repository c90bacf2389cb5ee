// The group and level lists and the ways between them and play: locks and
// stars as stored, locked entries that do nothing, open ones that lead on,
// the return buttons, and the end of a group.

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/PrefsStore.h"
#include "engine/ui/Ui.h"
#include "game/SceneBuilder.h"
#include "game/play/CarBlockDesp.h"
#include "game/board/GameConstant.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/MessageCenter.h"
#include "game/screens/FinishPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/ModelsPage.h"
#include "game/screens/PlayPage.h"
#include "game/screens/PageWidgets.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using engine::Node;

namespace {

// Ten groups: A (10 levels), B (100), C (20), then one- and two-level
// groups; "Exercise" is one of them, as the game needs. Every level is the
// red car alone in row 2 of a 6 x 6 board, leaving right.
const std::vector<std::pair<std::string, int>> kGroups = {{"A", 10}, {"B", 100}, {"C", 20}, {"Exercise", 1}, {"E", 1},
                                                          {"F", 1},  {"G", 1},   {"H", 2},  {"I", 1},        {"J", 1}};

// Writes the catalogue as JSON text, with the groups in the order of kGroups, so a group's place
// there is the id the tests use: 0 is A, 7 is H, 9 is J. Level numbers (lvid) start at 1 in every
// group. The car fills columns 1 and 2 of its row, which leaves one free cell on its left and
// three on its right; the tests that drag it by one cell either way count on that.
std::string catalogueJson() {
    std::string j = "{";
    for (size_t g = 0; g < kGroups.size(); ++g) {
        // The comma goes before each entry but the first, as JSON allows none at the end: group 0
        // begins with "A":[ and group 1 with ,"B":[.
        j += (g ? ",\"" : "\"") + kGroups[g].first + "\":[";
        for (int i = 1; i <= kGroups[g].second; ++i)
            j += (i > 1 ? "," : "") + std::string(R"({"x":6,"y":3,"width":6,"height":6,"lvid":)") + std::to_string(i) +
                 R"(,"minSteps":1,"blockCount":1,"data":[[0,0,0,0,0,0],[0,0,0,0,0,0],[0,1,1,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0]]})";
        j += "]";
    }
    return j + "}";
}

// The game on the ten-group catalogue, at its home page, with the stored
// values that `prefs` writes before the scene is built. Taps need drawing
// (the lists are laid out as they are drawn).
std::unique_ptr<GameHarness> startGame(const std::vector<std::pair<std::string, int>>& prefs = {}, const std::string& openGroups = "",
                                       bool drawing = true) {
    GameHarness::Options o;
    // The scene must wait until the stored values and the test catalogue are in place; the call to
    // Build below makes it.
    o.buildScene = false;
    o.drawing = drawing;
    auto h = std::make_unique<GameHarness>(o);
    h->ads().interLoaded = false;
    MessageCenter::resetForTest();
    for (const auto& [key, value] : prefs) engine::PrefsStore::setInt(key, value);
    // An empty openGroups leaves the key unwritten instead of storing an empty list, so the game
    // falls back on its own starting set.
    if (!openGroups.empty()) engine::PrefsStore::setString(GameConstant::OpenedGroups, openGroups);
    ApplicationModel::resetForTest();
    // Throws because GoogleTest's ASSERT macros work only in functions that return void; the
    // exception still fails the test, with the load error as its message.
    if (!ApplicationModel::loadFromText(catalogueJson(), "test catalogue")) throw std::runtime_error(ApplicationModel::loadError());
    SceneBuilder::Build(h->root());
    h->frames(1);
    // Sounds from building the scene and its first frame are dropped, so played() counts only what
    // the test itself sets off.
    engine::Audio::resetForTest();
    return h;
}

// The value under this key is the number of levels passed. Levels are passed in order, so it is
// also the index from 0 of the next one to play: 4 means levels 1 to 4 are passed and level 5 is
// next.
std::string passedKey(const std::string& group) { return std::string(GameConstant::PassedLevel) + group; }
// Here i counts from 0, unlike lvid: the stars of level 1 of A are stored under index 0.
std::string starKey(const std::string& group, int i) { return std::string(GameConstant::PassedStars) + group + std::to_string(i); }

// Counts exact name matches since the last Audio::resetForTest(), so a test resets first and then
// checks a total.
int played(const std::string& sound) {
    const auto& p = engine::Audio::played();
    return static_cast<int>(std::count(p.begin(), p.end(), sound));
}

// The result points at the harness's own events, not at copies, so read it before running further
// frames that may log more.
std::vector<const AnalyticsEvent*> eventsNamed(GameHarness& h, const std::string& name) {
    std::vector<const AnalyticsEvent*> out;
    for (const AnalyticsEvent& e : h.events())
        if (e.name == name) out.push_back(&e);
    return out;
}
// A missing parameter or one of another type throws here and so fails the test. In intParam the
// type must be int32_t exactly.
std::string strParam(const AnalyticsEvent* e, const char* key) { return std::get<std::string>(e->params.at(key)); }
int intParam(const AnalyticsEvent* e, const char* key) { return std::get<int32_t>(e->params.at(key)); }

// A path that leads to no node counts as not active, and so does a node that is on itself but sits
// under a hidden parent. Checks of a single node's own switch use activeSelf() instead.
bool active(GameHarness& h, const std::string& path) {
    Node* n = h.root().tryFind(path);
    return n && n->activeInHierarchy();
}

const std::string kGroupsPath = "ModelsPage/scroll/content/";
// The page number in the path comes from the id: group 9 gives 9 / 8 = 1, so it is looked for on
// page1 as group9. The id in the name runs on across pages and does not restart at 0.
std::string entryPath(int id) { return kGroupsPath + "page" + std::to_string(id / 8) + "/list/Viewport/Content/group" + std::to_string(id); }
std::string levelPath(int lvid) { return "LevelsPage/scroll/Viewport/Content/lv" + std::to_string(lvid); }
std::string label(GameHarness& h, const std::string& path) { return PageBase::labelText(h.root().tryFind(path)); }

// How far the level list is scrolled: 0 at the top, growing as later rows come into view.
float contentY() { return engine::RectTransform::of(*LevelsPage::Instance->scroll->content.get())->anchoredPosition().y; }
float contentHeight(Node& content) { return engine::RectTransform::of(content)->rect().h; }
float viewHeight() { return engine::RectTransform::of(LevelsPage::Instance->scroll->node())->rect().h; }

// Home → levels button → the group selection page.
void openGroups(GameHarness& h) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test runs on with
    // the failure recorded.
    ASSERT_TRUE(h.tapNode("HomePage/levels btn"));
    h.frames(1);
    ASSERT_TRUE(active(h, "ModelsPage"));
    ASSERT_FALSE(active(h, "HomePage"));
}

// The level list of a group, shown as the group page shows it.
void showLevels(GameHarness& h, const std::string& group) {
    // Hiding first lets the same call serve when the page is already open on another group or on
    // older stored values. SetData must come before Show, which opens the page on the group set.
    // The frame then lets the list be laid out before a tap or a measurement.
    LevelsPage::Instance->Hide();
    LevelsPage::Instance->SetData(group);
    LevelsPage::Instance->Show();
    h.frames(1);
}

TEST(GroupPage, EntriesSitOnPagesOfEightWithProgressOrALock) {
    // Group 8 stays locked; 9 is opened; B has 12 levels passed.
    auto hp = startGame({{passedKey("B"), 12}}, "[0,1,2,3,4,5,6,7,9]");
    GameHarness& h = *hp;
    openGroups(h);
    ModelsPage& page = *ModelsPage::Instance;
    // Ten groups need only two pages, but three are expected: the last one is there and empty.
    ASSERT_EQ(page.pageGOs.size(), 3u);
    ASSERT_EQ(page.groupGos.size(), kGroups.size());
    // Entries and content height for each page, at 220 a row with one entry to a row: 8 x 220 =
    // 1760, 2 x 220 = 440, and 0 for the empty page.
    const std::vector<std::pair<size_t, float>> pages = {{8, 1760}, {2, 440}, {0, 0}};
    for (size_t p = 0; p < 3; ++p) {
        Node& content = *page.pageGOs[p]->find(ModelsPage::kPageContent);
        EXPECT_EQ(content.childCount(), pages[p].first) << "page " << p;
        EXPECT_FLOAT_EQ(contentHeight(content), pages[p].second) << "page " << p;
    }
    for (int id = 0; id < static_cast<int>(kGroups.size()); ++id) {
        SCOPED_TRACE(id);
        const std::string e = entryPath(id);
        // Compares the nodes themselves, so the page's own list must hold the groups in catalogue
        // order and under the names the paths use.
        ASSERT_EQ(h.root().tryFind(e), page.groupGos[static_cast<size_t>(id)]);
        EXPECT_EQ(label(h, e + "/group name"), kGroups[static_cast<size_t>(id)].first);
        const bool open = id != 8;
        EXPECT_EQ(h.find(e + "/progress")->activeSelf(), open);
        EXPECT_EQ(h.find(e + "/lock")->activeSelf(), !open);
        EXPECT_EQ(h.find(e + "/veil")->activeSelf(), !open) << "a locked card is greyed";
        if (open) {
            // Only B has a stored count, so it reads 12/100 and the others start with 0/, as in
            // 0/10 for A.
            EXPECT_EQ(label(h, e + "/progress/progress"), (id == 1 ? "12/" : "0/") + std::to_string(kGroups[static_cast<size_t>(id)].second));
        }
        const engine::Color name = h.find(e + "/group name")->getComponent<engine::Text>()->color();
        // Ids 3 to 7 take the five colours at 0 to 4 of firsGroupColors; the rest are written in
        // the common ink.
        EXPECT_EQ(name, id >= 3 && id <= 7 ? page.firsGroupColors[static_cast<size_t>(id - 3)] : pagewidgets::kInk);
        Node* tag = h.find(e + "/tagframe");
        EXPECT_EQ(tag->activeSelf(), id >= 8);
        if (id >= 8) {
            // Tag colours are picked by place on the page: id 8 takes colour 0 and id 9 colour 1.
            EXPECT_EQ(tag->getComponent<engine::Image>()->color(), page.secondTagColors[static_cast<size_t>(id % 8)]);
        }
    }
    auto* title = page.groupTitleName->getComponent<engine::Image>();
    EXPECT_EQ(title->sprite, page.groupNames[0]);
}

TEST(GroupPage, ALockedGroupDoesNothingAnOpenOneOpensItsLevelsAndReturnGoesHome) {
    auto hp = startGame({}, "[0,1,2,3,4,5,6,7,9]");
    GameHarness& h = *hp;
    openGroups(h);
    // The tap on the home page's levels button is not to count among the clicks checked below.
    engine::Audio::resetForTest();
    // Turning to the second page changes the title picture.
    ModelsPage::Instance->scroll->goToPage(1, false);
    h.frames(2);
    EXPECT_EQ(ModelsPage::Instance->groupTitleName->getComponent<engine::Image>()->sprite, ModelsPage::Instance->groupNames[1]);

    // The tap must land, so that the silence after it is the lock's doing and not a miss.
    ASSERT_TRUE(h.tapNode(entryPath(8)));
    h.frames(1);
    EXPECT_EQ(played("Click"), 0);
    EXPECT_TRUE(active(h, "ModelsPage"));
    EXPECT_FALSE(active(h, "LevelsPage"));

    ASSERT_TRUE(h.tapNode(entryPath(9)));
    h.frames(1);
    EXPECT_EQ(played("Click"), 1);
    EXPECT_FALSE(active(h, "ModelsPage"));
    ASSERT_TRUE(active(h, "LevelsPage"));
    EXPECT_EQ(label(h, "LevelsPage/headTitle"), "J");

    // Level list → groups → home, each with a click.
    ASSERT_TRUE(h.tapNode("LevelsPage/return btn"));
    h.frames(1);
    EXPECT_FALSE(active(h, "LevelsPage"));
    EXPECT_TRUE(active(h, "ModelsPage"));
    ASSERT_TRUE(h.tapNode("ModelsPage/return btn"));
    h.frames(1);
    EXPECT_FALSE(active(h, "ModelsPage"));
    EXPECT_TRUE(active(h, "HomePage"));
    // One click each for opening group 9, leaving the level list and leaving the group page; the
    // tap on the locked group adds none.
    EXPECT_EQ(played("Click"), 3);
    EXPECT_TRUE(GameManager::Instance->allBlocks.empty()) << "no level was started";
}

TEST(LevelPage, ButtonsShowStarsTheNextLevelAndLocksAsStored) {
    auto hp = startGame();
    GameHarness& h = *hp;
    LevelsPage& page = *LevelsPage::Instance;
    const std::vector<int> stars = {3, 1, 2, 3, 2, 1, 3, 1, 2, 3};
    for (int i = 0; i < 10; ++i) engine::PrefsStore::setInt(starKey("A", i), stars[static_cast<size_t>(i)]);
    // Nothing passed, part of the group, and all of it. With 4 passed, tiles 0 to 3 show stars,
    // tile 4 is the yellow one to play next and tiles 5 to 9 are locked; with 10 no tile is yellow
    // or locked. The stored stars stay the same throughout, so those of levels not yet passed must
    // stay hidden.
    for (const int passed : {0, 4, 10}) {
        SCOPED_TRACE(passed);
        engine::PrefsStore::setInt(passedKey("A"), passed);
        showLevels(h, "A");
        EXPECT_EQ(label(h, "LevelsPage/headTitle"), "A");
        // Four tiles to a row, 252 high: ten levels take three rows, the last one half full.
        EXPECT_FLOAT_EQ(contentHeight(*page.scroll->content.get()), 3 * 252);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            const std::string b = levelPath(i + 1);
            EXPECT_EQ(label(h, b + "/lvid"), std::to_string(i + 1));
            auto* img = h.find(b)->getComponent<engine::Image>();
            EXPECT_EQ(img->sprite, i == passed ? page.yelloImage : page.whiteImage);
            EXPECT_FLOAT_EQ(img->color().a, i > passed ? 0.7f : 1.0f);
            EXPECT_EQ(h.find(b + "/lock")->activeSelf(), i > passed) << "a locked tile is greyed with a lock";
            EXPECT_EQ(h.find(b + "/slot")->activeSelf(), i < passed);
            EXPECT_EQ(h.find(b + "/stars")->activeSelf(), i < passed);
            if (i < passed) {
                for (int k = 0; k < 3; ++k) EXPECT_EQ(h.find(b + "/stars/s" + std::to_string(k))->activeSelf(), k < stars[static_cast<size_t>(i)]) << k;
            }
        }
    }
}

TEST(LevelPage, ALockedLevelDoesNothingAPassedOrTheNextOneStartsIt) {
    struct Case {
        int passed, lvid;
        bool starts;
    };
    // With 4 passed, level 5 is the next one, so 6 is the first locked level and 10 the last. The
    // other cases start a passed level, the next one, the last of a finished group and the first
    // of an untouched one.
    for (const Case c : {Case{4, 6, false}, Case{4, 10, false}, Case{4, 2, true}, Case{4, 5, true}, Case{10, 10, true}, Case{0, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.passed) + " passed, level " + std::to_string(c.lvid));
        // A new game for each case, since starting a level changes the page shown and the events
        // logged.
        auto hp = startGame({{passedKey("A"), c.passed}});
        GameHarness& h = *hp;
        showLevels(h, "A");
        ASSERT_TRUE(h.tapNode(levelPath(c.lvid)));
        h.frames(1);
        EXPECT_EQ(played("Click"), c.starts ? 1 : 0);
        EXPECT_EQ(active(h, "LevelsPage"), !c.starts);
        EXPECT_EQ(active(h, "PlayPage"), c.starts);
        const auto starts = eventsNamed(h, GameConstant::GameStart);
        ASSERT_EQ(starts.size(), c.starts ? 1u : 0u);
        if (!c.starts) continue;
        // The same level appears in three forms: A_5 in the event, A-5 on the play page, and index
        // 4 in the model, which counts from 0.
        EXPECT_EQ(strParam(starts[0], "stage"), "A_" + std::to_string(c.lvid));
        EXPECT_EQ(label(h, "PlayPage/currlevelInfo"), "A-" + std::to_string(c.lvid));
        EXPECT_EQ(ApplicationModel::currLevelIndex(), c.lvid - 1);
        EXPECT_EQ(GameManager::Instance->allBlocks.size(), 1u);
    }
}

TEST(LevelPage, OpensAtTheTopAndScrollsToThePlayersRow) {
    struct Case {
        std::string group;
        int passed;
        int row;  // the row scrolled to; -1: stays at the top
    };
    // With 50 passed, level 51 sits in the thirteenth row of four, hence 13. With 90 passed the
    // expected row is 19, short of the twenty-third that holds level 91. A group with nothing
    // passed, and the five-row group C when finished, stay at the top.
    for (const Case& c : {Case{"B", 50, 13}, Case{"B", 90, 19}, Case{"B", 0, -1}, Case{"A", 0, -1}, Case{"C", 20, -1}}) {
        SCOPED_TRACE(c.group + " " + std::to_string(c.passed));
        auto hp = startGame({{passedKey(c.group), c.passed}}, "", false);
        GameHarness& h = *hp;
        // Left scrolled elsewhere: a new opening starts from the top.
        showLevels(h, c.group);
        engine::RectTransform::of(*LevelsPage::Instance->scroll->content.get())->setAnchoredPosition({0, 500});
        LevelsPage::Instance->Hide();
        LevelsPage::Instance->Show();
        // Read before any frame has run: Show itself must put the list back to 0, not the scroll
        // that follows.
        EXPECT_FLOAT_EQ(contentY(), 0);
        // Puts the line that many rows down at the middle of the view: for 13 rows that is 3276,
        // less half the view's height.
        const float target = c.row < 0 ? 0 : static_cast<float>(c.row) * 252 - viewHeight() / 2;
        h.advance(0.3);
        // The two readings bracket the scroll's length: it is under way but not done after 0.3
        // seconds, and has arrived after 0.9.
        if (c.row >= 0) {
            EXPECT_GT(contentY(), target * 0.3f) << "moving";
            EXPECT_LT(contentY(), target - 1) << "still moving";
        }
        h.advance(0.6);
        EXPECT_NEAR(contentY(), target, 0.5f);
    }
}

TEST(LevelPage, APlayersDragTakesOverFromTheOpeningScroll) {
    auto hp = startGame({{passedKey("B"), 90}});
    GameHarness& h = *hp;
    showLevels(h, "B");
    const float target = 19 * 252 - viewHeight() / 2;
    // Early enough that the opening scroll is still running when the finger comes down.
    h.advance(0.2);
    const float before = contentY();
    ASSERT_GT(before, 0);
    // The finger pulls the list back towards its top.
    engine::Camera* cam = engine::Camera::main();
    // drag() takes world points, so the screen positions are converted first.
    h.drag(cam->screenToWorld({270, 450}), cam->screenToWorld({270, 700}), 0.25f);
    // Longer than the opening scroll needs. Had it gone on after the drag, the list would now
    // stand at the target, which the last check rules out by a wide margin.
    h.advance(1.5);
    EXPECT_LT(contentY(), before);
    EXPECT_LT(contentY(), target - 1000);
}

TEST(LevelPage, TheButtonPoolGrowsOnlyAndHidesWhatASmallerGroupDoesNotUse) {
    auto hp = startGame({{passedKey("C"), 3}});
    GameHarness& h = *hp;
    LevelsPage& page = *LevelsPage::Instance;
    // The larger group comes first, so that going to C leaves 80 buttons over.
    showLevels(h, "B");
    ASSERT_EQ(page.btns.size(), 100u);
    showLevels(h, "C");
    ASSERT_EQ(page.btns.size(), 100u);
    EXPECT_FLOAT_EQ(contentHeight(*page.scroll->content.get()), 5 * 252);
    for (size_t i = 0; i < page.btns.size(); ++i) EXPECT_EQ(page.btns[i]->activeSelf(), i < 20) << i;
    // Stars of C, not of B: level 4 of C is the next to play.
    EXPECT_EQ(page.btns[3]->getComponent<engine::Image>()->sprite, page.yelloImage);
    page.Hide();
    for (size_t i = 0; i < page.btns.size(); ++i) EXPECT_FALSE(page.btns[i]->activeSelf()) << i;
}

// Works only while a level is loaded, as it reads the first block. The position is taken anew for
// each gesture because the car moves; a block's position is local to moveZone and has to be turned
// into world units for a drag or tap.
Float2 redCarAt() {
    GameManager& gm = *GameManager::Instance;
    return gm.moveZone->localToWorld(gm.allBlocks.front()->node().localPosition());
}

// Drags the red car (alone on its row) by whole cells.
void moveRedCar(GameHarness& h, int cells) {
    // A negative count drags left. The distance follows the cell size of the current layout, so it
    // fits any screen.
    const Float2 at = redCarAt();
    h.drag(at, at + Float2{GameManager::Instance->layout.cellSize * static_cast<float>(cells), 0}, 0.3f);
    h.frames(2);
}

// Taps a group entry, after turning to its page and scrolling its row into view.
void tapGroup(GameHarness& h, int id) {
    ModelsPage& page = *ModelsPage::Instance;
    page.scroll->goToPage(id / ModelsPage::kGroupsPerPage, false);
    // Places 0 to 3 on a page are reached with the list at its top, 4 to 7 with it at its bottom:
    // id 7 scrolls down, id 9 has place 1 and stays up.
    if (auto* list = page.pageGOs[static_cast<size_t>(id / ModelsPage::kGroupsPerPage)]->find("list")->getComponent<engine::ScrollView>())
        list->setVerticalNormalizedPosition(id % ModelsPage::kGroupsPerPage < 4 ? 1.0f : 0.0f);
    h.frames(2);
    ASSERT_TRUE(h.tapNode(entryPath(id)));
    h.frames(1);
}

// Starts a level from its list: groups → group → level.
void startFromLists(GameHarness& h, int groupId, int lvid) {
    // Needs the home page showing, and a group and level that are both unlocked; on a locked one
    // the taps do nothing and a check fails.
    openGroups(h);
    tapGroup(h, groupId);
    ASSERT_TRUE(h.tapNode(levelPath(lvid)));
    h.frames(2);
    ASSERT_TRUE(active(h, "PlayPage"));
}

TEST(PlayPageReturn, LeavesForTheGroupsLevelListAndLogsTheMovesMade) {
    // Level 4 is already passed, so this is a replay, and leaving it must not alter the stored
    // progress.
    auto hp = startGame({{passedKey("B"), 5}});
    GameHarness& h = *hp;
    startFromLists(h, 1, 4);
    GameManager& gm = *GameManager::Instance;
    moveRedCar(h, -1);
    ASSERT_EQ(gm.CurrMoves(), 1);
    engine::Audio::resetForTest();
    h.ads().calls.clear();

    ASSERT_TRUE(h.tapNode("PlayPage/return btn"));
    h.frames(1);
    EXPECT_EQ(played("Click"), 1);
    EXPECT_FALSE(active(h, "PlayPage"));
    ASSERT_TRUE(active(h, "LevelsPage"));
    EXPECT_EQ(label(h, "LevelsPage/headTitle"), "B");
    // Still five passed, so level 6 stays the next to play.
    EXPECT_EQ(h.find(levelPath(6))->getComponent<engine::Image>()->sprite, LevelsPage::Instance->yelloImage);
    EXPECT_TRUE(gm.allBlocks.empty());
    EXPECT_EQ(gm.CurrMoves(), 0);
    EXPECT_NE(std::find(h.ads().calls.begin(), h.ads().calls.end(), "IsInterReady return_game glimbrook"), h.ads().calls.end());
    const auto fin = eventsNamed(h, GameConstant::GameFinish);
    ASSERT_EQ(fin.size(), 1u);
    EXPECT_EQ(strParam(fin[0], "result"), "interrupt");
    EXPECT_EQ(strParam(fin[0], "stage"), "B_4");
    EXPECT_EQ(intParam(fin[0], "stars"), 0);
    // The event carries the move although the counter already reads 0 here, so leaving must log
    // the game before it clears the board.
    EXPECT_EQ(intParam(fin[0], "moves"), 1);
}

TEST(PlayPageReturn, DoesNothingWhileAHintRunsOrAfterTheEscape) {
    for (const bool escaped : {false, true}) {
        SCOPED_TRACE(escaped);
        auto hp = startGame();
        GameHarness& h = *hp;
        startFromLists(h, 0, 1);
        GameManager& gm = *GameManager::Instance;
        if (escaped) {
            // The red car's way out is free: a tap drives it out.
            // A move lets the game see the free way out; then a tap drives the red car out.
            moveRedCar(h, 1);
            h.tapWorld(redCarAt());
            h.frames(2);
            ASSERT_TRUE(gm.success());
        } else {
            // Sets the round's busy state directly, in place of playing a real hint.
            gm.round.setBusy(true);
        }
        engine::Audio::resetForTest();
        // The escape may have logged events of its own, so the count is compared with this one and
        // not with 0.
        const size_t events = h.events().size();
        // Calls the button's handler directly, so the refusal must come from the game and not from
        // something that keeps a tap away.
        h.find("PlayPage/return btn")->getComponent<engine::Button>()->click();
        h.frames(1);
        EXPECT_EQ(played("Click"), 0);
        EXPECT_TRUE(active(h, "PlayPage"));
        EXPECT_FALSE(active(h, "LevelsPage"));
        EXPECT_EQ(h.events().size(), events);
        EXPECT_EQ(gm.allBlocks.size(), 1u);
    }
}

TEST(EndOfGroup, NextAfterTheLastLevelShowsTheListTheStoreNames) {
    struct Case {
        int groupId;
        std::string listShown;  // the finished group, or the first group after the last one
        std::string currentAfter;
    };
    // After H the list stays on H while the model moves on to I. J is the last group, so the list
    // goes to A and the model stays on J.
    for (const Case& c : {Case{7, "H", "I"}, Case{9, "A", "J"}}) {
        SCOPED_TRACE(c.groupId);
        const std::string group = kGroups[static_cast<size_t>(c.groupId)].first;
        const int last = kGroups[static_cast<size_t>(c.groupId)].second;
        // Every level but the last is passed, which makes the last one playable: level 2 of H,
        // level 1 of J. Group 8 is left out of the open list so that finishing H has something to
        // unlock.
        auto hp = startGame({{passedKey(group), last - 1}}, "[0,1,2,3,4,5,6,7,9]");
        GameHarness& h = *hp;
        startFromLists(h, c.groupId, last);
        // Skip the level with a watched video, then Next on the finish page.
        ASSERT_TRUE(h.tapNode("PlayPage/skip btn"));
        ASSERT_TRUE(h.ads().rewardShowing());
        // Reports the video as watched to its end, which is what passes the level.
        h.ads().finishReward(true);
        // The stars go into the star bar first; next comes when it stops.
        h.advance(4.5);
        ASSERT_TRUE(active(h, "FinishPage"));
        ASSERT_TRUE(h.find("FinishPage/next btn")->activeInHierarchy());
        ASSERT_TRUE(h.tapNode("FinishPage/next btn"));
        h.frames(1);
        EXPECT_FALSE(active(h, "PlayPage"));
        EXPECT_FALSE(active(h, "FinishPage"));
        ASSERT_TRUE(active(h, "LevelsPage"));
        EXPECT_EQ(label(h, "LevelsPage/headTitle"), c.listShown);
        EXPECT_EQ(ApplicationModel::currModelName(), c.currentAfter);
        EXPECT_EQ(ApplicationModel::currLevelIndex(), 0);
        // What follows concerns the group after H; J has none.
        if (c.groupId != 7) continue;
        // The finished group: every level passed, the skipped one with 3 stars.
        EXPECT_TRUE(h.find(levelPath(last) + "/stars/s2")->activeSelf());
        // White, not yellow: a finished group has no next level.
        EXPECT_EQ(h.find(levelPath(last))->getComponent<engine::Image>()->sprite, LevelsPage::Instance->whiteImage);
        // The group after it was locked at the first visit and is open now.
        ASSERT_TRUE(h.tapNode("LevelsPage/return btn"));
        h.frames(1);
        EXPECT_FALSE(h.find(entryPath(8) + "/lock")->activeSelf());
        EXPECT_EQ(label(h, entryPath(8) + "/progress/progress"), "0/1");
        EXPECT_EQ(label(h, entryPath(7) + "/progress/progress"), "2/2");
    }
}

TEST(GroupPage, TheShippedCatalogueFillsAllThreePages) {
    // A plain harness, not startGame, so the game's own catalogue and starting values are used.
    GameHarness h;
    openGroups(h);
    ModelsPage& page = *ModelsPage::Instance;
    ASSERT_EQ(page.groupGos.size(), static_cast<size_t>(ApplicationModel::GroupCount()));
    // Eight rows of 220 on each page, so no page may be partly filled.
    for (Node* p : page.pageGOs) EXPECT_FLOAT_EQ(contentHeight(*p->find(ModelsPage::kPageContent)), 8 * 220);
    // Groups 0 to 7 start open, the rest locked.
    for (size_t id = 0; id < page.groupGos.size(); ++id) EXPECT_EQ(page.groupGos[id]->childNamed("lock")->activeSelf(), id >= 8) << id;
}

} // namespace
