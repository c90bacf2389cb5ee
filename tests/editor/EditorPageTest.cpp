#include "tests/support/GameHarness.h"

#include "engine/Node.h"
#include "engine/Script.h"
#include "engine/ui/Ui.h"
#include "game/board/ShareCode.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/EditorPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/PlayPage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace engine;

namespace {

// The editor opened from the level list, driven by drags at its cells.
struct Editor {
    GameHarness h;

    Editor() {
        h.ads().interLoaded = false; // no ad break between the pages
        HomePage::Instance->Hide();
        LevelsPage::Instance->SetData(ApplicationModel::GetGroupNameById(1));
        LevelsPage::Instance->Show();
        h.advance(0.5);
        EXPECT_TRUE(h.tapNode("LevelsPage/make btn"));
        h.advance(0.2);
    }
    EditorPage& page() { return *EditorPage::Instance; }
    Rect rectOf(const std::string& path) { return RectTransform::of(*h.find(path))->screenRect(); }
    std::string line() { return PageBase::labelText(h.find("EditorPage/status")); }
    bool on(const std::string& button) { return h.find("EditorPage/" + button)->getComponent<Button>()->interactable(); }

    Float2 cellCentre(Int2 cell) {
        const Rect r = rectOf("EditorPage/board area/board");
        const float m = EditorPage::kGridMargin, share = (1 - 2 * m) / static_cast<float>(page().editor().width());
        return {r.x + (m + (static_cast<float>(cell.x) + 0.5f) * share) * r.w, r.y + (m + (static_cast<float>(cell.y) + 0.5f) * share) * r.h};
    }
    // A tray car held at its first cell and let go over a board cell.
    void fromTray(int piece, Int2 cell) {
        const Rect r = rectOf("EditorPage/tray/piece " + std::to_string(piece));
        const Float2 first = r.w >= r.h ? Float2{r.x + r.h / 2, r.y + r.h / 2} : Float2{r.x + r.w / 2, r.y + r.w / 2};
        h.dragScreen(first, cellCentre(cell));
        h.advance(0.1);
    }
    // A board car held at one of its cells and dragged by whole cells.
    void drag(Int2 from, Int2 to) {
        h.dragScreen(cellCentre(from), cellCentre(to));
        h.advance(0.1);
    }
    std::vector<std::string> rows() {
        const LevelDesp lv = page().editor().level();
        std::vector<std::string> out;
        for (int r = 0; r < lv.height; ++r) {
            std::string row;
            for (int c = 0; c < lv.width; ++c) row += lv.data(r, c) == 0 ? '.' : static_cast<char>('0' + lv.data(r, c));
            out.push_back(row);
        }
        return out;
    }
};

} // namespace

TEST(EditorPage, ABoardBuiltByDragsIsSolvedPlayedAndKeptForTheWayBack) {
    Editor e;
    ASSERT_TRUE(e.h.find("EditorPage")->activeInHierarchy());
    EXPECT_EQ(e.line(), "Drag the red car onto the board");
    EXPECT_FALSE(e.on("play btn"));

    e.fromTray(4, {0, 2});  // the red car
    e.fromTray(3, {5, 0});  // three cells down, one column too far right
    e.fromTray(1, {3, 3});  // three cells across
    e.fromTray(2, {0, 4});  // two cells down, to be taken off again
    e.drag({5, 1}, {4, 1}); // held by its middle: the whole car moves a column left
    e.drag({0, 5}, {0, 9}); // off the bottom of the board: gone
    e.fromTray(0, {4, 3});  // across, onto the car there: refused
    EXPECT_EQ(e.rows(), (std::vector<std::string>{"....2.", "....2.", "11..2.", "...333", "......", "......"}));
    EXPECT_EQ(e.line(), "Solvable in 3 moves");
    EXPECT_EQ(e.page().verdict(), EditorPage::Verdict::Solvable);
    ASSERT_TRUE(e.on("play btn"));
    ASSERT_TRUE(e.on("share btn"));

    // Share: the code on the page, the link on the clipboard.
    ASSERT_TRUE(e.h.tapNode("EditorPage/share btn"));
    const auto code = e.page().editor().code();
    ASSERT_TRUE(code);
    ASSERT_FALSE(e.h.platform().shares().empty());
    EXPECT_EQ(e.h.platform().shares().back().url, ShareCode::link(*code, "https://glimbrook.app/"));
    EXPECT_EQ(PageBase::labelText(e.h.find("EditorPage/code")), "Link copied · code " + *code);

    // Play: the board as a shared puzzle with the solver's optimum.
    ASSERT_TRUE(e.h.tapNode("EditorPage/play btn"));
    e.h.advance(0.5);
    EXPECT_FALSE(e.h.find("EditorPage")->activeInHierarchy());
    ASSERT_TRUE(e.h.find("PlayPage")->activeInHierarchy());
    const GameManager& gm = *GameManager::Instance;
    EXPECT_EQ(gm.currLv.minSteps, 3);
    EXPECT_EQ(gm.currLv.data, ShareCode::decode(*code)->data);
    EXPECT_EQ(PageBase::labelText(e.h.find("PlayPage/currlevelInfo")), "Shared puzzle");

    // Back: the editor again, the board and its line as they were.
    ASSERT_TRUE(e.h.tapNode("PlayPage/return btn"));
    e.h.advance(0.5);
    EXPECT_FALSE(e.h.find("PlayPage")->activeInHierarchy());
    ASSERT_TRUE(e.h.find("EditorPage")->activeInHierarchy());
    EXPECT_EQ(e.rows(), (std::vector<std::string>{"....2.", "....2.", "11..2.", "...333", "......", "......"}));
    EXPECT_EQ(e.line(), "Solvable in 3 moves");

    // The editor's own return goes back to the level list, and a level
    // played from there returns to the list as before.
    ASSERT_TRUE(e.h.tapNode("EditorPage/return btn"));
    e.h.advance(0.3);
    ASSERT_TRUE(e.h.find("LevelsPage")->activeInHierarchy());
    ASSERT_TRUE(e.h.tapNode("LevelsPage/scroll/Viewport/Content/lv1"));
    e.h.advance(0.5);
    ASSERT_TRUE(e.h.tapNode("PlayPage/return btn"));
    e.h.advance(0.5);
    EXPECT_TRUE(e.h.find("LevelsPage")->activeInHierarchy());
    EXPECT_FALSE(e.h.find("EditorPage")->activeInHierarchy());
}

TEST(EditorPage, ABoardThatCannotBePlayedSaysWhyAndCannotBePlayedOrShared) {
    Editor e;
    e.fromTray(4, {1, 2});
    e.fromTray(3, {4, 0});
    e.fromTray(3, {4, 3}); // the column in front of the red car is full
    EXPECT_EQ(e.line(), "No way out");
    EXPECT_FALSE(e.on("play btn"));
    EXPECT_FALSE(e.on("share btn"));
    ASSERT_TRUE(e.h.tapNode("EditorPage/share btn"));
    EXPECT_TRUE(e.h.platform().shares().empty());

    e.drag({4, 0}, {4, -3}); // up off the board: the way opens
    EXPECT_EQ(e.line(), "Solvable in 1 move");

    // The exit below: the red car turns down in its column.
    ASSERT_TRUE(e.h.tapNode("EditorPage/exit btn"));
    e.h.advance(0.1);
    EXPECT_EQ(e.page().editor().exit(), ExitSide::Bottom);
    EXPECT_EQ(PageBase::labelText(e.h.find("EditorPage/exit btn/label")), "Exit \u2193");
    e.drag({1, 2}, {0, 2}); // into the corner column
    EXPECT_EQ(e.line(), "The red car cannot leave from a corner column");
    EXPECT_FALSE(e.on("play btn"));
    e.drag({0, 3}, {2, 5}); // held by its lower cell, two columns in: onto the exit
    EXPECT_EQ(e.line(), "The red car is already at the exit");
    ASSERT_TRUE(e.h.tapNode("EditorPage/play btn")); // refused: nothing happens
    e.h.advance(0.3);
    EXPECT_TRUE(e.h.find("EditorPage")->activeInHierarchy());

    // A larger board keeps the cars where they are; its exit moves down a row.
    ASSERT_TRUE(e.h.tapNode("EditorPage/size btn"));
    e.h.advance(0.1);
    EXPECT_EQ(e.page().editor().width(), 7);
    EXPECT_EQ(PageBase::labelText(e.h.find("EditorPage/size btn/label")), "7 \u00d7 7");
    EXPECT_EQ(e.line(), "Solvable in 1 move");
}

// The play script that builds a board by drags on a phone, as a player
// would: the board and the solver's line it leaves, after Play and back.
TEST(EditorPage, ThePlayScriptBuildsItsBoardAndComesBackToIt) {
    std::ifstream in(std::string(EDITOR_TEST_DATA) + "/build-a-board-390x844.txt");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const auto script = parseScript(text.str());
    ASSERT_TRUE(script.ok()) << script.error;

    GameHarness h(GameHarness::Options{.screen = {390, 844}});
    h.ads().interLoaded = false;
    ScriptRunner runner(h.app(), script.commands);
    for (int frame = 0; frame < 60 * 60 && !runner.finished(); ++frame) {
        runner.beforeFrame();
        if (!runner.finished()) h.frames(1);
    }
    ASSERT_TRUE(runner.finished());
    ASSERT_EQ(runner.exitCode(), 0) << runner.error();
    ASSERT_TRUE(h.find("EditorPage")->activeInHierarchy());
    EXPECT_FALSE(h.find("PlayPage")->activeInHierarchy());
    const LevelDesp lv = EditorPage::Instance->editor().level();
    std::vector<std::string> rows;
    for (int r = 0; r < lv.height; ++r) {
        std::string row;
        for (int c = 0; c < lv.width; ++c) row += lv.data(r, c) == 0 ? '.' : static_cast<char>('0' + lv.data(r, c));
        rows.push_back(row);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"....2.", "....2.", "11..2.", "...333", "......", "......"}));
    EXPECT_EQ(PageBase::labelText(h.find("EditorPage/status")), "Solvable in 3 moves");
    // It went through the play page on the way: the trial was opened there.
    ASSERT_TRUE(GameManager::Instance->flow.shared().active());
    EXPECT_EQ(GameManager::Instance->flow.shared().code(), *EditorPage::Instance->editor().code());
}
