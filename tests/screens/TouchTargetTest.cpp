// Every button a player can press takes a finger: at each of the gallery's
// screen shapes, a square of 44 CSS pixels (window points on the desktop)
// centred on the button presses that button and nothing else, on every page
// and popup, and the ad pages' close button is as large.

#include "engine/Screen.h"
#include "engine/ui/Ui.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/DailyProgress.h"
#include "game/screens/DailyNav.h"
#include "game/screens/BoxResultPage.h"
#include "game/screens/CoinsController.h"
#include "game/screens/EditorPage.h"
#include "game/screens/FinishPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/ModelsPage.h"
#include "game/screens/PlayPage.h"
#include "game/screens/RatingPage.h"
#include "game/screens/ReplayPage.h"
#include "game/services/LocalAdManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LayoutCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::RectTransform;

namespace {

constexpr float kMinSide = 44;  // CSS pixels

using Shape = layoutcheck::GalleryShape;

// The button a press at px reaches: the top hit's nearest pointer handler.
const Node* pressed(Float2 px) {
    const std::vector<Node*> hits = engine::EventSystem::raycastAll(px);
    if (hits.empty()) return nullptr;
    for (const Node* n = hits.front(); n; n = n->parent()) {
        for (const auto& c : n->components())
            if (c->enabled() && dynamic_cast<const engine::PointerHandler*>(c.get())) return n;
        if (n->getComponent<engine::Canvas>()) break;
    }
    return nullptr;
}

// Whether a screen rectangle lies whole on the screen and inside every
// scrolled list's view around the node.
bool inView(const Node& n, const Rect& r) {
    const auto inside = [&](const Rect& v) { return r.x >= v.x && r.y >= v.y && r.x + r.w <= v.x + v.w && r.y + r.h <= v.y + v.h; };
    if (!inside({0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())})) return false;
    for (const Node* p = n.parent(); p; p = p->parent())
        if (p->name() == "Viewport" && !inside(RectTransform::of(*p)->screenRect())) return false;
    return true;
}

void buttons(const Node& n, std::vector<const Node*>& out) {
    if (!n.activeSelf()) return;
    if (auto* b = n.getComponent<engine::Button>(); b && b->interactable()) out.push_back(&n);
    for (const auto& c : n.children()) buttons(*c, out);
}

// One line for each button under root that a square of side `side` pixels
// around its centre does not reach whole ("" when all do). A page that is
// itself a button (a tap anywhere) is left out, and so is one off the
// screen or not scrolled whole into its list's view.
std::string smallTargets(const Node& root, float side, const std::string& what) {
    std::vector<const Node*> list;
    buttons(root, list);
    std::string out;
    for (const Node* b : list) {
        if (b == &root) continue;
        const Rect r = RectTransform::of(*b)->screenRect();
        const Rect square{r.x + r.w / 2 - side / 2, r.y + r.h / 2 - side / 2, side, side};
        if (!inView(*b, square)) continue;
        std::string missed;
        constexpr int kProbes = 5;
        for (int i = 0; i < kProbes && missed.empty(); ++i)
            for (int j = 0; j < kProbes && missed.empty(); ++j) {
                const Float2 p{square.x + 1 + (side - 2) * i / (kProbes - 1), square.y + 1 + (side - 2) * j / (kProbes - 1)};
                const Node* got = pressed(p);
                if (got != b) missed = " at (" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ") presses " + (got ? got->path() : "nothing");
            }
        if (!missed.empty())
            out += what + ": " + b->path() + " (" + std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + " px)" + missed + "\n";
    }
    return out;
}

class TouchTargets : public ::testing::TestWithParam<Shape> {
protected:
    // Touch areas need the layout, not the pictures: nothing is drawn.
    GameHarness h{GameHarness::Options{.screen = GetParam().pixels, .drawing = false}};
    float side() const { return kMinSide * GetParam().perCss; }

    static void hideAll() {
        for (PageBase* p : std::initializer_list<PageBase*>{HomePage::Instance, ModelsPage::Instance, LevelsPage::Instance, PlayPage::Instance, EditorPage::Instance})
            if (p) p->Hide();
    }
    void play() {
        hideAll();
        GameManager::Instance->GotoLevel(ApplicationModel::GetGroupNameById(1), 0);
        h.advance(1.0);
    }
};

TEST_P(TouchTargets, EveryButtonOnEveryPageAndPopupTakesAFinger) {
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* root;
    };
    // Every group open, so the group and level lists show their buttons.
    for (int id = 0; id < ApplicationModel::GroupCount(); ++id) ApplicationModel::openedGroup.push_back(id);
    const Case cases[] = {
        {"home", [&] { hideAll(); HomePage::Instance->Show(); h.advance(0.5); }, "HomePage"},
        {"settings", [&] { hideAll(); HomePage::Instance->Show(); h.frames(1); ASSERT_TRUE(h.tapNode("HomePage/setting btn")); h.advance(0.8); }, "SettingPage"},
        {"groups", [&] { hideAll(); ModelsPage::Instance->Show(); h.advance(0.5); }, "ModelsPage"},
        {"levels", [&] { hideAll(); LevelsPage::Instance->SetData(ApplicationModel::GetGroupNameById(0)); LevelsPage::Instance->Show(); h.advance(0.5); }, "LevelsPage"},
        {"editor", [&] { hideAll(); EditorPage::Open(LevelsPage::Instance); h.advance(0.5); }, "EditorPage"},
        {"play", [&] { play(); }, "PlayPage"},
        {"tips dialog", [&] { play(); PlayPage::Instance->ShowTip([] {}); h.advance(0.5); }, "PlayPage/tip"},
        {"coin offer", [&] { play(); ASSERT_TRUE(h.tapNode("PlayPage/coins/plus btn")); h.advance(0.5); }, "Canvas/moreCoinstips open"},
        {"finish", [&] { play(); FinishPage::Instance->ExpectReview(false); FinishPage::Instance->Show(2, 9, 7); h.advance(3.5); }, "FinishPage"},
        {"finish with its strip", [&] { play(); FinishPage::Instance->ExpectReview(true); FinishPage::Instance->Show(2, 9, 7); FinishPage::Instance->ShowReview({9, 7, 3, 5, 7}); h.advance(3.5); }, "FinishPage"},
        {"reward box", [&] { play(); h.find("BoxResultPage")->getComponent<BoxResultPage>()->Show(); h.advance(BoxResultPage::kNoThanksDelay + 1); }, "BoxResultPage"},
        {"rating", [&] { play(); h.find("RateUs")->getComponent<RatingPage>()->Open([](StoreReview::Answer) {}); h.advance(0.8); }, "RateUs"},
        {"replay", [&] { play(); ReplayPage::Instance->Show(1, 7); h.advance(0.5); }, "ReplayPage"},
        {"daily", [&] { hideAll(); DailyNav::openFromHome(); h.advance(0.5); }, "DailyPage"},
        {"daily left-handed", [&] { ApplicationModel::setLeftHanded(true); hideAll(); DailyNav::openFromHome(); h.advance(0.5); }, "DailyPage"},
        {"home left-handed", [&] { hideAll(); HomePage::Instance->Show(); h.advance(0.5); }, "HomePage"},
    };
    // Every day of a six-week month playable (May 2027), the month before open.
    DailyProgress::setToday(CivilDate{2027, 5, 31});
    for (const Case& c : cases) {
        c.open();
        if (HasFatalFailure()) return;
        Node* root = h.find(c.root);
        ASSERT_NE(root, nullptr) << c.root;
        ASSERT_TRUE(root->activeInHierarchy()) << c.name;
        EXPECT_EQ(smallTargets(*root, side(), c.name), "");
        if (std::string(c.root).find("open") != std::string::npos) root->destroy();
        else root->setActive(false);
        GameManager::Instance->ReleaseGame();
    }
    ApplicationModel::setLeftHanded(false);
    DailyProgress::setToday(std::nullopt);
}

TEST_P(TouchTargets, TheAdPagesCloseButtonTakesAFinger) {
    const Int2 s = GetParam().pixels;
    ASSERT_EQ(engine::Screen::width(), s.x);
    LocalAdManager ads(h.app(), true);
    const Rect r = ads.closeTouchArea();
    EXPECT_GE(r.w, side()) << r.w << " px";
    EXPECT_GE(r.h, side()) << r.h << " px";
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.w, static_cast<float>(s.x));
    EXPECT_GE(r.y, 0);
}

INSTANTIATE_TEST_SUITE_P(Gallery, TouchTargets, ::testing::ValuesIn(layoutcheck::galleryShapes()), [](const auto& info) { return std::string(info.param.name); });

} // namespace
