// Nothing on the pages collides, on every screen shape: each label's drawn
// text (its measured glyphs, not its box) stays off every button and every
// other label and above the ad banner's strip, for every group name of the
// catalogue with its largest level number; the lists end above the banner;
// the board sits midway between the play page's header and its button row.

#include "engine/Camera.h"
#include "engine/PrefsStore.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Ui.h"
#include "game/board/GameConstant.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/DailyProgress.h"
#include "engine/Strings.h"
#include "game/screens/CoinsController.h"
#include "game/screens/DailyNav.h"
#include "game/screens/DarkTheme.h"
#include "game/screens/EditorPage.h"
#include "game/screens/FinishPage.h"
#include "game/screens/RatingPage.h"
#include "game/services/StoreReview.h"
#include "game/screens/DailyPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/ModelsPage.h"
#include "game/screens/PageBase.h"
#include "game/screens/PlayPage.h"
#include "game/services/ZEPHADManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LayoutCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::RectTransform;

namespace {

struct Shape {
    const char* name;
    Int2 size;
};
const Shape kShapes[] = {
    {"phone", {1080, 1920}}, {"iphoneX", {1125, 2436}}, {"ipad", {1536, 2048}}, {"short", {1080, 1800}}, {"tall", {1080, 2340}},
    // A tablet (820 x 1180 at 2), a small phone (360 x 780 at 2), and the
    // portrait column of a tablet held in landscape (1180 x 820 at 2).
    {"tablet", {1640, 2360}}, {"smallPhone", {720, 1560}}, {"tabletLandscape", {1230, 1640}},
};

std::string show(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + ")";
}

using layoutcheck::Box;
using layoutcheck::collect;
using layoutcheck::collisions;
using layoutcheck::overlaps;

class PageLayout : public ::testing::TestWithParam<Shape> {
protected:
    GameHarness h{GameHarness::Options{GetParam().size}};

    static void hideAll() {
        for (PageBase* p : std::initializer_list<PageBase*>{HomePage::Instance, ModelsPage::Instance, LevelsPage::Instance, PlayPage::Instance})
            if (p) p->Hide();
    }
};

// The editor with a car on its board: labels and buttons apart, the board
// and the tray clear of them, of each other and of the banner.
TEST_P(PageLayout, TheEditorCollidesWithNothing) {
    const Int2 screen = GetParam().size;
    hideAll();
    EditorPage::Open(LevelsPage::Instance);
    h.advance(0.3);
    Node& page = *h.find("EditorPage");
    ASSERT_TRUE(page.activeInHierarchy());
    EXPECT_EQ(collisions(page, screen, "editor"), "");
    std::vector<Box> boxes;
    collect(page, boxes, nullptr);
    const float bannerTop = ZEPHADManager::bannerStrip(screen).y;
    const Rect board = RectTransform::of(*h.find("EditorPage/board area/board"))->screenRect();
    Rect tray{1e9f, 1e9f, 0, 0};
    float right = 0, bottom = 0;
    for (int i = 0; i < 5; ++i) {
        const Rect r = RectTransform::of(*h.find("EditorPage/tray/piece " + std::to_string(i)))->screenRect();
        tray.x = std::min(tray.x, r.x), tray.y = std::min(tray.y, r.y);
        right = std::max(right, r.x + r.w), bottom = std::max(bottom, r.y + r.h);
    }
    tray.w = right - tray.x, tray.h = bottom - tray.y;
    EXPECT_GT(board.w, 0.4f * static_cast<float>(std::min(screen.x, screen.y))) << "the board is " << show(board);
    EXPECT_FALSE(overlaps(board, tray)) << show(board) << " and the tray " << show(tray);
    for (const auto& [what, r] : {std::pair<const char*, Rect>{"board", board}, {"tray", tray}}) {
        EXPECT_GE(r.x, 0) << what;
        EXPECT_GE(r.y, 0) << what;
        EXPECT_LE(r.x + r.w, static_cast<float>(screen.x)) << what;
        EXPECT_LE(r.y + r.h, bannerTop) << what;
        for (const Box& b : boxes) {
            EXPECT_FALSE(overlaps(r, b.rect)) << what << " " << show(r) << " overlaps " << b.node->path() << " " << show(b.rect);
        }
    }
}

TEST_P(PageLayout, EveryTitleFitsOnOneLineAndCollidesWithNothing) {
    const Int2 screen = GetParam().size;
    const int groups = ApplicationModel::GroupCount();
    ASSERT_EQ(groups, 24);
    for (int id = 0; id < groups; ++id) {
        const std::string group = ApplicationModel::GetGroupNameById(id);
        const int last = ApplicationModel::GetLevelsCount(group) - 1;
        const std::string title = group + "-" + std::to_string(last + 1);

        hideAll();
        GameManager::Instance->GotoLevel(group, last);
        h.frames(2);
        Node& play = *h.find("PlayPage");
        const auto* info = PlayPage::Instance->currlevelInfo->getComponent<engine::Text>();
        ASSERT_EQ(info->text, title);
        EXPECT_EQ(info->lines().size(), 1u) << title;
        EXPECT_EQ(collisions(play, screen, title), "");
        GameManager::Instance->ReleaseGame();

        hideAll();
        LevelsPage::Instance->SetData(group);
        LevelsPage::Instance->Show();
        h.frames(2);
        const auto* head = LevelsPage::Instance->headTitle->getComponent<engine::Text>();
        ASSERT_EQ(head->text, group);
        EXPECT_EQ(head->lines().size(), 1u) << group;
        EXPECT_EQ(collisions(*h.find("LevelsPage"), screen, "level list of " + group), "");

        // The home page's continue line with the same title.
        hideAll();
        HomePage::Instance->Show();
        PageBase::setLabel(HomePage::Instance->currProgress, title);
        h.frames(1);
        EXPECT_EQ(HomePage::Instance->currProgress->getComponent<engine::Text>()->lines().size(), 1u) << title;
        EXPECT_EQ(collisions(*h.find("HomePage"), screen, "home with " + title), "");
    }
    // The group list with every group open and all but its last level
    // passed (the widest progress), page by page.
    ApplicationModel::openedGroup.clear();
    for (int id = 0; id < groups; ++id) {
        ApplicationModel::openedGroup.push_back(id);
        const std::string group = ApplicationModel::GetGroupNameById(id);
        engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + group, ApplicationModel::GetLevelsCount(group) - 1);
    }
    hideAll();
    ModelsPage::Instance->Show();
    for (int page = 0; page < ModelsPage::kPages; ++page) {
        ModelsPage::Instance->scroll->goToPage(page, false);
        h.frames(2);
        EXPECT_EQ(collisions(*h.find("ModelsPage"), screen, "group list page " + std::to_string(page)), "");
    }
}

// The popups and the pages over the play page: nothing collides on them
// either (the play page under their dim is left out).
TEST_P(PageLayout, PopupsCollideWithNothing) {
    const Int2 screen = GetParam().size;
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* root;
    };
    auto play = [&] {
        hideAll();
        GameManager::Instance->GotoLevel(ApplicationModel::GetGroupNameById(1), 0);
        h.frames(2);
    };
    const Case cases[] = {
        {"settings", [&] { hideAll(); HomePage::Instance->Show(); h.frames(1); ASSERT_TRUE(h.tapNode("HomePage/setting btn")); h.advance(0.8); }, "SettingPage"},
        {"tips dialog", [&] { play(); PlayPage::Instance->ShowTip([] {}); h.advance(0.5); }, "PlayPage/tip"},
        {"finish", [&] { play(); FinishPage::Instance->ExpectReview(false); FinishPage::Instance->Show(2, 9, 7); h.advance(3.5); }, "FinishPage"},
        // With the strip of the moves beside the best, its line as long as it gets.
        {"finish with its strip", [&] {
             play();
             FinishPage::Instance->ExpectReview(true);
             FinishPage::Instance->Show(1, 48, 25);
             FinishPage::Instance->ShowReview({48, 25, 12, 14, 37});
             h.advance(3.5);
         }, "FinishPage"},
        {"rating", [&] { play(); RatingPage* r = h.find("RateUs")->getComponent<RatingPage>(); r->Open([](StoreReview::Answer) {}); h.advance(0.8); }, "RateUs"},
    };
    for (const Case& c : cases) {
        c.open();
        if (HasFatalFailure()) return;
        Node* root = h.find(c.root);
        ASSERT_NE(root, nullptr) << c.root;
        ASSERT_TRUE(root->activeInHierarchy()) << c.name;
        EXPECT_EQ(collisions(*root, screen, c.name), "");
        root->setActive(false);
        GameManager::Instance->ReleaseGame();
    }
}

// The finish card opens over the play page below its goal line, never
// through "Drive the red car out".
TEST_P(PageLayout, FinishCardClearsTheGoalLine) {
    GameManager::Instance->GotoLevel(ApplicationModel::GetGroupNameById(1), 0);
    h.frames(2);
    FinishPage::Instance->Show(3, 7, 7);
    h.advance(0.5);
    const Node* goal = h.find("PlayPage/goal");
    // The label's whole box (its line with the room above and below).
    const Rect line = RectTransform::of(*goal)->screenRect();
    const Rect card = RectTransform::of(*h.find("FinishPage/panel"))->screenRect();
    // A clear gap (24 page units) between the two, not an edge touching the line.
    const float gap = 24 * FinishPage::Instance->node().getComponent<engine::Canvas>()->scaleFactor();
    EXPECT_GE(card.y, line.y + line.h + gap) << "card " << show(card) << ", goal line " << show(line);
}

// Scrolled to its end, a list shows its last entry whole, above the banner.
TEST_P(PageLayout, ListsEndAboveTheBanner) {
    const Int2 screen = GetParam().size;
    const float bannerTop = ZEPHADManager::bannerStrip(screen).y;
    struct Case {
        std::string name;
        std::function<engine::ScrollView*()> open;
        std::string lastEntry;
    };
    const std::string longest = "Exercise";  // 500 levels
    const std::vector<Case> cases = {
        {"level list", [&] {
             hideAll();
             LevelsPage::Instance->SetData(longest);
             LevelsPage::Instance->Show();
             return LevelsPage::Instance->scroll;
         },
         "LevelsPage/scroll/Viewport/Content/lv500"},
        {"group list", [&] {
             hideAll();
             ModelsPage::Instance->Show();
             h.frames(2);
             return h.find("ModelsPage/scroll/content/page0/list")->getComponent<engine::ScrollView>();
         },
         "ModelsPage/scroll/content/page0/list/Viewport/Content/group7"},
    };
    for (const Case& c : cases) {
        engine::ScrollView* list = c.open();
        ASSERT_NE(list, nullptr) << c.name;
        h.frames(2);
        // A player's long swipe up, then the list put at its very end.
        const Rect view = RectTransform::of(list->node())->screenRect();
        const Float2 from{view.x + view.w / 2, view.y + view.h * 0.9f};
        auto* cam = engine::Camera::main();
        h.drag(cam->screenToWorld(from), cam->screenToWorld(from - Float2{0, view.h * 0.8f}), 0.1f);
        list->setVerticalNormalizedPosition(0);
        h.frames(2);
        EXPECT_NEAR(list->verticalNormalizedPosition(), 0.0f, 0.01f) << c.name << " is at its end";
        EXPECT_LE(view.y + view.h, bannerTop + 0.5f) << c.name << "'s view ends above the banner";
        Node* last = h.find(c.lastEntry);
        ASSERT_NE(last, nullptr) << c.lastEntry;
        const Rect r = RectTransform::of(*last)->screenRect();
        EXPECT_LE(r.y + r.h, bannerTop) << c.name << ": the last entry " << show(r) << " ends above the banner at " << bannerTop;
        EXPECT_LE(r.y + r.h, view.y + view.h + 0.5f) << c.name << ": the last entry " << show(r) << " lies inside the view " << show(view);
    }
}

// The group pages' dots sit in their own band: under the pages' view (clear
// of its last card), over the banner.
TEST_P(PageLayout, GroupPageDotsSitBetweenTheListAndTheBanner) {
    hideAll();
    ModelsPage::Instance->Show();
    h.frames(2);
    const Rect view = RectTransform::of(*h.find("ModelsPage/scroll"))->screenRect();
    const float bannerTop = ZEPHADManager::bannerStrip(GetParam().size).y;
    for (int p = 0; p < ModelsPage::kPages; ++p) {
        const Rect dot = RectTransform::of(*h.find("ModelsPage/dots/dot" + std::to_string(p)))->screenRect();
        EXPECT_GE(dot.y, view.y + view.h + dot.h / 2) << "dot " << p << " " << show(dot) << " under the view " << show(view);
        EXPECT_LE(dot.y + dot.h, bannerTop) << "dot " << p << " " << show(dot) << " over the banner at " << bannerTop;
    }
}

// The space over the board (to the header's last line) and under it (to the
// button row, with the hint's price tag) is the same, and neither is cramped.
TEST_P(PageLayout, BoardSitsMidwayBetweenHeaderAndButtons) {
    GameManager::Instance->GotoLevel(ApplicationModel::GetGroupNameById(1), 0);
    h.advance(1.0);
    auto top = [&](const std::string& path) { return RectTransform::of(*h.find(path))->screenRect(); };
    const Rect goal = top("PlayPage/goal");
    const Rect hint = top("PlayPage/hint btn");
    const engine::Bounds b = GameManager::Instance->parkBoard->getComponent<engine::SpriteRenderer>()->bounds();
    const Float2 boardTop = h.worldToScreen({0, b.max().y}), boardBottom = h.worldToScreen({0, b.min().y});
    const float above = boardTop.y - (goal.y + goal.h);
    const float tag = 30 * hint.w / 140;  // the price tag over the 140-unit button
    const float below = (hint.y - tag) - boardBottom.y;
    EXPECT_GT(above, 0) << "the board clears the header";
    EXPECT_GT(below, 0) << "the board clears the button row: board " << boardTop.y << ".." << boardBottom.y << ", row " << show(hint);
    EXPECT_NEAR(above, below, 0.05f * static_cast<float>(GetParam().size.y)) << "above " << above << " px, below " << below << " px";
    const float bannerTop = ZEPHADManager::bannerStrip(GetParam().size).y;
    EXPECT_LE(hint.y + hint.h, bannerTop) << "the button row sits over the banner";
}

// The daily page with a full six-week month, every day solved and a long
// streak (its widest texts), and home with its Daily entry: nothing collides,
// in the longest languages, left-handed too, in both looks.
TEST_P(PageLayout, TheDailyPageAndHomesEntryCollideWithNothing) {
    const Int2 screen = GetParam().size;
    const CivilDate today{2027, 5, 31};  // May 2027 starts on a Saturday: six weeks
    DailyProgress::setToday(today);
    for (int64_t d = DailyPuzzle::dayNumber({2027, 1, 1}); d <= DailyPuzzle::dayNumber(today); ++d)
        DailyProgress::recordSolve(DailyPuzzle::dateOfDay(d), DailyPuzzle::dateOfDay(d), 12, 3);
    ASSERT_EQ(DailyProgress::streak(today), 151);
    for (const char* lang : {"en", "de", "ru", "pl"})
        for (bool left : {false, true}) {
            const std::string what = std::string(lang) + (left ? " left-handed" : "");
            engine::Strings::setLanguage(lang);
            ApplicationModel::setLeftHanded(left);
            DarkTheme::apply(left);
            hideAll();
            DailyNav::openFromHome();
            h.frames(2);
            ASSERT_EQ(DailyPage::Instance->cellOf(31)->name(), "day35") << "a month over six weeks";
            EXPECT_EQ(collisions(*h.find("DailyPage"), screen, "daily page " + what), "");
            DailyNav::backHome();
            h.frames(2);
            EXPECT_EQ(collisions(*h.find("HomePage"), screen, "home with the Daily entry " + what), "");
        }
    engine::Strings::setLanguage("en");
    ApplicationModel::setLeftHanded(false);
    DarkTheme::apply(false);
    DailyProgress::setToday(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Screens, PageLayout, ::testing::ValuesIn(kShapes), [](const auto& info) { return std::string(info.param.name); });

} // namespace
