// Every text a player is meant to read, on every page and popup (the best
// solution's replay too), in both
// looks, measured from the pixels drawn: each page is drawn twice, once as
// it is and once with every text left out (the renderer's text probe), so
// the second picture is what lies behind each label. A label's glyph pixels
// are where the two differ most; its contrast is the WCAG ratio between the
// drawn glyph pixel and the background pixel behind it, the median over its
// glyph pixels. In both looks each label must reach 4.5:1. Labels of
// controls that are shut (a locked group or level under its veil, an
// unavailable button's grey caption) are left out, as WCAG leaves out
// inactive controls, and so are the entries a list's edge is fading out.

#include "engine/Renderer.h"
#include "engine/PrefsStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/progress/DailyProgress.h"
#include "game/screens/FinishPage.h"
#include "game/services/LocalAdManager.h"
#include "platform/sdl/ImageCompare.h"
#include "tests/help/HelpSession.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

using namespace help;

namespace {

constexpr double kMinContrast = 4.5;

double channel(uint32_t v) {
    const double c = static_cast<double>(v & 0xff) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(uint32_t argb) { return 0.2126 * channel(argb >> 16) + 0.7152 * channel(argb >> 8) + 0.0722 * channel(argb); }
double contrast(uint32_t a, uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
int channelGap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int s : {0, 8, 16}) gap = std::max(gap, std::abs(static_cast<int>((a >> s) & 0xff) - static_cast<int>((b >> s) & 0xff)));
    return gap;
}

// The game with the shipped ad service (its banner, house ads and videos
// are pages to read too), in the look asked for, on its home page.
struct Session {
    std::unique_ptr<GameHarness> h;
    std::unique_ptr<LocalAdManager> ads;
    ZEPHADManager* before = nullptr;
    Session(bool dark, int coins) {
        GameHarness::Options o;
        o.buildScene = false;
        h = std::make_unique<GameHarness>(o);
        MessageCenter::resetForTest();
        engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Welcome", ApplicationModel::GetLevelsCount("Welcome"));
        engine::PrefsStore::setInt("game_coin", coins);
        engine::PrefsStore::setInt("glimbrook_dark", dark ? 1 : 0);
        before = ZEPHADManager::Instance;
        ads = std::make_unique<LocalAdManager>(h->app(), true);
        ZEPHADManager::Instance = ads.get();
        SceneBuilder::Build(h->root());
        h->advance(1);
    }
    ~Session() {
        h->app().renderer().setTextProbe(false, false);
        ZEPHADManager::Instance = before;
    }
    // A tap on a node, then time for what it opens to settle.
    void tap(const std::string& path, double settle = 0.8) {
        ASSERT_TRUE(h->tapNode(path)) << path;
        h->advance(settle);
    }
    // A rewarded video, watched for some seconds.
    void video(double seconds) {
        ads->ShowReward("test", [](bool) {}, "");
        h->advance(seconds);
        ASSERT_EQ(ads->page(), LocalAdManager::Page::Reward);
    }
    // A house ad showing tip card `card`, `seconds` into its picture.
    void card(int card, double seconds) {
        ads->setNextCard(card);
        ads->ShowInter("test", "");
        h->advance(seconds);
        ASSERT_EQ(ads->page(), LocalAdManager::Page::Inter);
        ASSERT_EQ(ads->card(), card);
    }
    // Play from the home page (Exercise-1), past the house ad that may open first.
    void play() {
        ASSERT_TRUE(h->tapNode("HomePage/play btn"));
        h->advance(1.5);
        ads->closeAdPage();
        h->advance(0.5);
    }
};

struct Label {
    std::string text;
    double contrast = 1;
};

// Screen rectangles of the labels that belong to shut controls.
std::vector<engine::Rect> shutLabels(engine::Node& n, bool shut = false) {
    std::vector<engine::Rect> out;
    if (!n.activeInHierarchy()) return out;
    for (const char* veil : {"lock", "veil"})
        if (engine::Node* v = n.childNamed(veil); v && v->activeSelf()) shut = true;
    if (n.name() == "off") shut = true;
    if (auto* g = n.getComponent<engine::CanvasGroup>(); g && g->alpha < 1 && n.parent() && n.parent()->name() == "Content") shut = true;
    if (shut && n.getComponent<engine::Text>())
        if (auto* rt = engine::RectTransform::of(n)) out.push_back(rt->screenRect());
    for (auto& c : n.children()) {
        auto more = shutLabels(*c, shut);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// The texts shown below a node: each one's lines and its box on the screen.
struct Shown {
    std::vector<std::string> lines;
    engine::Rect box;
};
void textsBelow(engine::Node& n, std::vector<Shown>& out) {
    if (!n.activeInHierarchy()) return;
    auto* t = n.getComponent<engine::Text>();
    auto* rt = engine::RectTransform::of(n);
    if (t && rt && t->enabled() && !t->text.empty()) {
        Shown s{t->lines(), rt->screenRect()};
        s.lines.push_back(t->text);
        out.push_back(std::move(s));
    }
    for (auto& c : n.children()) textsBelow(*c, out);
}

// Whether a drawn line is one of those texts, drawn inside its box.
bool among(const std::vector<Shown>& shown, const engine::Renderer::DrawnText& t) {
    return std::any_of(shown.begin(), shown.end(), [&](const Shown& s) {
        return s.box.contains(t.px.center()) && std::find(s.lines.begin(), s.lines.end(), t.text) != s.lines.end();
    });
}

// The texts a case reads: every text drawn (""), those of the topmost
// layer that drew text (kTopLayer: an ad page over everything), or those of
// one page or popup.
constexpr const char* kTopLayer = "(top layer)";

std::vector<Label> measure(Session& s, const std::string& root) {
    GameHarness& h = *s.h;
    engine::Renderer& r = h.app().renderer();
    TempDir tmp;
    const std::string withText = (tmp / "text.png").string(), behind = (tmp / "behind.png").string();
    r.setTextProbe(true, false);
    EXPECT_TRUE(h.screenshot(withText));
    const std::vector<engine::Renderer::DrawnText> drawn = r.drawnTexts();
    r.setTextProbe(false, true);
    EXPECT_TRUE(h.screenshot(behind));
    r.setTextProbe(false, false);
    const platform::PngPixels a = platform::loadPng(withText), b = platform::loadPng(behind);
    EXPECT_FALSE(a.argb.empty());
    if (a.argb.empty() || a.width != b.width || a.height != b.height) return {};

    std::vector<Shown> shown;
    const bool topLayer = root == kTopLayer;
    int top = engine::Renderer::kWorldLayer;
    for (const auto& t : drawn) top = std::max(top, t.layer);
    if (!root.empty() && !topLayer) {
        engine::Node* page = h.find(root);
        EXPECT_NE(page, nullptr) << root;
        if (page) textsBelow(*page, shown);
    }
    const std::vector<engine::Rect> shut = shutLabels(h.root());
    std::vector<Label> out;
    for (const auto& t : drawn) {
        if (t.colour.a == 0) continue;
        if (topLayer ? t.layer != top : !root.empty() && !among(shown, t)) continue;
        const Float2 mid = t.px.center();
        if (std::any_of(shut.begin(), shut.end(), [&](const engine::Rect& q) { return q.contains(mid); })) continue;
        const int x0 = std::max(0, static_cast<int>(t.px.x)), y0 = std::max(0, static_cast<int>(t.px.y));
        const int x1 = std::min(a.width, static_cast<int>(std::ceil(t.px.x + t.px.w)));
        const int y1 = std::min(a.height, static_cast<int>(std::ceil(t.px.y + t.px.h)));
        int most = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) most = std::max(most, channelGap(a.at(x, y), b.at(x, y)));
        if (x1 <= x0 || y1 <= y0) continue;  // drawn off the screen
        std::vector<double> core;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (most > 0 && channelGap(a.at(x, y), b.at(x, y)) * 4 >= most * 3) core.push_back(contrast(a.at(x, y), b.at(x, y)));
        Label l{t.text, 1.0};
        if (!core.empty()) {
            std::nth_element(core.begin(), core.begin() + static_cast<long>(core.size() / 2), core.end());
            l.contrast = core[core.size() / 2];
        }
        out.push_back(l);
    }
    return out;
}

struct Case {
    const char* name;
    std::function<void(Session&)> open;
    const char* root;  // whose texts are read; "" for every text on the screen
};

const Case kCases[] = {
    {"home", [](Session&) {}, ""},
    {"settings", [](Session& s) { s.tap("HomePage/setting btn"); }, "SettingPage"},
    {"groups", [](Session& s) { s.tap("HomePage/levels btn"); }, ""},
    {"daily",
     [](Session& s) {
         // A day solved before today, so the calendar shows stars.
         DailyProgress::setToday(CivilDate{2027, 1, 5});
         DailyProgress::recordSolve({2027, 1, 4}, {2027, 1, 4}, 8, 2);
         s.tap("HomePage/daily btn");
     },
     "DailyPage"},
    {"levels list",
     [](Session& s) {
         s.tap("HomePage/levels btn");
         s.tap("ModelsPage/scroll/content/page0/list/Viewport/Content/group1");
     },
     ""},
    {"play", [](Session& s) { s.play(); }, ""},
    {"tips dialog",
     [](Session& s) {
         s.play();
         s.tap("PlayPage/hint btn");
     },
     "PlayPage/tip"},
    {"more coins",
     [](Session& s) {
         s.play();
         s.tap("PlayPage/coins/plus btn");
     },
     "Canvas/moreCoinstips open"},
    {"finish",
     [](Session& s) {
         s.play();
         FinishPage::Instance->Show(2, 9, 7);
         s.h->advance(3);
     },
     "FinishPage"},
    {"best replay",
     [](Session& s) {
         // The level passed by the skip video, watched to its end.
         s.play();
         s.tap("PlayPage/skip btn", LocalAdManager::kRewardSeconds + 0.5);
         s.h->tapScreen(s.ads->closeButton().center());
         s.h->advance(3.5);
         ASSERT_TRUE(s.h->find("FinishPage")->activeSelf());
         s.tap("FinishPage/show best btn", 1.5);
         ASSERT_TRUE(s.h->find("ReplayPage")->activeSelf());
     },
     "ReplayPage"},
    {"reward box",
     [](Session& s) {
         s.play();
         engine::PrefsStore::setInt(FinishPage::kProgressKey, 9);
         FinishPage::Instance->Show(3, 12, 7);
         s.h->advance(7.5);
         ASSERT_TRUE(s.h->find("BoxResultPage")->activeSelf());
     },
     "BoxResultPage"},
    {"rating",
     [](Session& s) {
         s.play();
         GameManager::Instance->GotoLevel("Welcome", 2);
         s.h->frames(2);
         FinishPage::Instance->Show(3, 8, 8);
         s.h->advance(1);
         ASSERT_TRUE(s.h->find("RateUs")->activeSelf());
     },
     "RateUs"},
    {"ad break",
     [](Session& s) {
         s.play();
         GameManager::Instance->adBreakGo->setActive(true);
         s.h->advance(0.3);
     },
     "adBreakGo"},
    {"house ad",
     [](Session& s) {
         s.ads->ShowInter("test", "");
         s.h->advance(0.5);
         ASSERT_EQ(s.ads->page(), LocalAdManager::Page::Inter);
     },
     kTopLayer},
    {"rewarded video", [](Session& s) { s.video(1); }, kTopLayer},
    // The other tip cards of the house ads, each at the moment its picture
    // is busiest.
    {"tip card 1", [](Session& s) { s.card(1, 1.0); }, kTopLayer},
    {"tip card 2", [](Session& s) { s.card(2, 1.5); }, kTopLayer},
    {"tip card 3", [](Session& s) { s.card(3, 2.5); }, kTopLayer},
    {"tip card 4", [](Session& s) { s.card(4, 1.5); }, kTopLayer},
    {"rewarded video done", [](Session& s) { s.video(LocalAdManager::kRewardSeconds + 0.5); }, kTopLayer},
};

std::string report(const std::vector<Label>& labels) {
    std::ostringstream os;
    for (const Label& l : labels) os << "\n  " << (l.contrast < kMinContrast ? "LOW " : "    ") << l.contrast << "  \"" << l.text << '"';
    return os.str();
}

void checkLook(bool dark) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(dark ? "dark: " : "light: ") + c.name);
        Session s(dark, 10);
        c.open(s);
        if (::testing::Test::HasFatalFailure()) return;
        const std::vector<Label> labels = measure(s, c.root);
        EXPECT_FALSE(labels.empty()) << "no text read";
        const bool low = std::any_of(labels.begin(), labels.end(), [&](const Label& l) { return l.contrast < kMinContrast; });
        EXPECT_FALSE(low) << "contrast below " << kMinContrast << ":1" << report(labels);
        if (std::getenv("GLIMBROOK_CONTRAST")) std::cout << (dark ? "dark " : "light ") << c.name << report(labels) << "\n";
        DailyProgress::setToday(std::nullopt);
    }
}

} // namespace

TEST(TextContrast, DarkLookEveryLabelReadsAtLeast4Point5To1) { checkLook(true); }
TEST(TextContrast, LightLookEveryLabelReadsAtLeast4Point5To1) { checkLook(false); }
