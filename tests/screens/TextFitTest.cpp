// Every language's texts fit, on every page and popup at the gallery's six
// shapes: in each shipped language and in the pseudo-language that makes
// every English text 40 % longer, no label's drawn text overlaps a button or
// another label, reaches into the banner or leaves its own box. One scene a
// shape serves every language: the language is switched as the settings row
// does (every label looked up again), then each page opened afresh.
//
// The pages come from the scene itself: besides the ways of opening listed
// here, every page of the scene (a node with its own canvas) that none of
// them opens is shown as it is and checked too, so a page added later is
// walked without a word here.

#include "engine/Strings.h"
#include "engine/ui/Ui.h"
#include "game/board/GameConstant.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/BoxResultPage.h"
#include "game/screens/FinishPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/ModelsPage.h"
#include "game/screens/PageBase.h"
#include "game/screens/PlayPage.h"
#include "game/screens/RatingPage.h"
#include "game/screens/ReplayPage.h"
#include "game/screens/TutorBanner.h"
#include "engine/PrefsStore.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LayoutCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using engine::Node;
using engine::tr;

namespace {

size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xc0) != 0x80;
    return n;
}

// The longest of some texts in the language now set.
std::string longest(const std::vector<std::string>& texts) {
    std::string best;
    for (const std::string& t : texts)
        if (codePoints(t) > codePoints(best)) best = t;
    return best;
}

// The group whose name is longest in the language now set.
std::string longestGroup() {
    std::string best;
    for (int id = 0; id < ApplicationModel::GroupCount(); ++id) {
        const std::string g = ApplicationModel::GetGroupNameById(id);
        if (best.empty() || codePoints(PageBase::groupTitle(g)) > codePoints(PageBase::groupTitle(best))) best = g;
    }
    return best;
}

// The tutorial's longest line: its longest sentence with the longest car
// name and way.
std::string longestTutorLine() {
    std::vector<std::string> cars, ways;
    for (const char* colour : {"orange", "light_blue", "green", "yellow", "blue", "purple", "white"}) {
        cars.push_back(tr(std::string("tutor.car.") + colour));
        cars.push_back(tr(std::string("tutor.truck.") + colour));
    }
    for (const char* way : {"tutor.right", "tutor.left", "tutor.up", "tutor.down"}) ways.push_back(tr(way));
    const engine::StringArgs args{{"car", longest(cars)}, {"way", longest(ways)}};
    return longest({tr("tutor.drag", args), tr("tutor.drag_next", args), tr("tutor.drive_next")});
}

class TextFit : public ::testing::TestWithParam<layoutcheck::GalleryShape> {
protected:
    // Laid out and measured, never drawn: the texts' boxes need no pictures.
    GameHarness h{GameHarness::Options{.screen = GetParam().pixels, .drawing = false}};

    void SetUp() override { h.app().setTextsMeasured(true); }
    void TearDown() override { engine::Strings::resetForTest(); }

    static void hideAll() {
        for (PageBase* p : std::initializer_list<PageBase*>{HomePage::Instance, ModelsPage::Instance, LevelsPage::Instance, PlayPage::Instance})
            if (p) p->Hide();
    }
    void play(const std::string& group, int level) {
        hideAll();
        GameManager::Instance->GotoLevel(group, level);
        h.advance(0.6);
    }
    void play() { play(ApplicationModel::GetGroupNameById(1), 0); }

    // Both checks on one shown page or popup.
    std::string problems(const Node& root, const std::string& what) {
        return layoutcheck::collisions(root, GetParam().pixels, what) + layoutcheck::overruns(root, GetParam().perCss, what);
    }
};

TEST_P(TextFit, EveryLanguageFitsEveryPageAndPopup) {
    // Every group open with all but its last level passed: the widest
    // progress on the group cards.
    const int groups = ApplicationModel::GroupCount();
    for (int id = 0; id < groups; ++id) {
        ApplicationModel::openedGroup.push_back(id);
        const std::string group = ApplicationModel::GetGroupNameById(id);
        engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + group, ApplicationModel::GetLevelsCount(group) - 1);
    }
    struct Opening {
        const char* name;
        std::function<void()> open;
        const char* root;
    };
    const Opening openings[] = {
        {"home", [&] { hideAll(); HomePage::Instance->Show(); h.advance(0.5); }, "HomePage"},
        {"settings", [&] { hideAll(); HomePage::Instance->Show(); h.frames(1); ASSERT_TRUE(h.tapNode("HomePage/setting btn")); h.advance(0.8); }, "SettingPage"},
        {"levels", [&] { hideAll(); LevelsPage::Instance->SetData(longestGroup()); LevelsPage::Instance->Show(); h.advance(0.5); }, "LevelsPage"},
        {"play", [&] { const std::string g = longestGroup(); play(g, ApplicationModel::GetLevelsCount(g) - 1); }, "PlayPage"},
        {"tutorial line", [&] { play(); TutorBanner::Instance->Show(longestTutorLine(), true); h.advance(0.5); }, "PlayPage"},
        {"tips dialog", [&] { play(); PlayPage::Instance->ShowTip([] {}); h.advance(0.5); }, "PlayPage/tip"},
        {"coin offer", [&] { play(); ASSERT_TRUE(h.tapNode("PlayPage/coins/plus btn")); h.advance(0.5); }, "Canvas/moreCoinstips open"},
        {"finish", [&] {
             play();
             // The longer of the two notes in this language, and no box filled
             // (the reward box would take the finish page's place).
             const char* note = codePoints(tr(FinishPage::kBombNote)) > codePoints(tr(FinishPage::kSkipNote)) ? FinishPage::kBombNote : FinishPage::kSkipNote;
             FinishPage::Instance->Show(2, 99, 17, note, false);
             h.advance(3.5);
         },
         "FinishPage"},
        {"reward box", [&] { play(); h.find("BoxResultPage")->getComponent<BoxResultPage>()->Show(); h.advance(BoxResultPage::kNoThanksDelay + 1); }, "BoxResultPage"},
        {"rating", [&] { play(); h.find("RateUs")->getComponent<RatingPage>()->Open([](StoreReview::Answer) {}); h.advance(0.8); }, "RateUs"},
        {"replay", [&] { play(); ReplayPage::Instance->Show(18, 18); h.advance(0.5); }, "ReplayPage"},
    };
    std::set<std::string> opened{"ModelsPage"};
    for (const Opening& o : openings) {
        const std::string root = o.root;
        opened.insert(root.substr(0, root.find('/')));
    }
    // The scene's other pages, shown as they are.
    std::vector<Node*> others;
    for (const auto& c : h.root().children())
        if (c->getComponent<engine::Canvas>() && !opened.count(c->name())) others.push_back(c.get());

    auto close = [&](Node& root) {
        if (root.name().find("open") != std::string::npos) root.destroy();
        else root.setActive(false);
        if (TutorBanner::Instance) TutorBanner::Instance->Hide();
        GameManager::Instance->ReleaseGame();
    };

    std::vector<std::string> codes;
    for (const auto& l : engine::Strings::languages()) codes.push_back(l.code);
    codes.emplace_back(engine::Strings::kPseudo);
    for (const std::string& code : codes) {
        // As the settings row switches: every label on the scene looked up again.
        ASSERT_TRUE(engine::Strings::setLanguage(code)) << code;
        engine::Text::retranslate(h.root());
        engine::Strings::clearMissing();
        for (const Opening& o : openings) {
            o.open();
            if (HasFatalFailure()) return;
            Node* root = h.find(o.root);
            ASSERT_NE(root, nullptr) << o.root;
            ASSERT_TRUE(root->activeInHierarchy()) << code << " " << o.name;
            EXPECT_EQ(problems(*root, code + " " + o.name), "");
            close(*root);
        }
        // Every page of the group list.
        hideAll();
        ModelsPage::Instance->Show();
        for (int page = 0; page < ModelsPage::kPages; ++page) {
            ModelsPage::Instance->scroll->goToPage(page, false);
            h.advance(0.05);
            EXPECT_EQ(problems(*h.find("ModelsPage"), code + " group list page " + std::to_string(page)), "");
        }
        for (Node* page : others) {
            hideAll();
            if (auto* p = page->getComponent<PageBase>()) p->Show();
            else page->setActive(true);
            h.advance(0.5);
            EXPECT_EQ(problems(*page, code + " " + page->name()), "");
            close(*page);
        }
        EXPECT_EQ(engine::Strings::missingKeys(), std::vector<std::string>{}) << code;
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, TextFit, ::testing::ValuesIn(layoutcheck::galleryShapes()), [](const auto& info) { return std::string(info.param.name); });

} // namespace
