// The left-handed and reduced-motion switches: stored like the others; the
// left-handed play page has its button row, corner buttons and coin counter
// mirrored; reduced motion follows the system until chosen and starts no
// confetti, shake or pulse, and cars still slide, in half the time.

#include "engine/PrefsStore.h"
#include "engine/Script.h"
#include "game/screens/FinishPageEffect.h"
#include "tests/play/PlaySession.h"
#include "tests/play/TestLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace play;

namespace {

constexpr const char* kMirrored[] = {"bomb btn", "undo btn", "restart btn", "hint btn", "skip btn", "home btn", "return btn", "coins"};

// Where each mirrored node's centre stands on screen, in pixels.
std::map<std::string, Float2> centres(GameHarness& h) {
    std::map<std::string, Float2> out;
    for (const char* name : kMirrored) {
        Float2 px;
        const std::string path = std::string("PlayPage/") + name;
        EXPECT_TRUE(engine::ScriptRunner::nodeScreenPoint(h.app(), path, px)) << path;
        out[name] = px;
    }
    return out;
}

float gap(Float2 a, Float2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

void openSettings(GameHarness& h) {
    ASSERT_TRUE(h.tapNode("HomePage/setting btn"));
    h.advance(0.3);
}

// Opens level T-2 from the home page's place, as Play would.
void playLevel(GameHarness& h) {
    openLevel(h, 1);
    h.advance(0.5);
}

void leaveToHome(GameHarness& h) {
    ASSERT_TRUE(h.tapNode("PlayPage/home btn"));
    h.advance(0.5);
    ASSERT_TRUE(h.find("HomePage")->activeSelf());
}

void flipLeftHanded(GameHarness& h) {
    openSettings(h);
    ASSERT_TRUE(h.tapNode("SettingPage/bg/left handed"));
    ASSERT_TRUE(h.tapNode("SettingPage/bg/close btn"));
    h.advance(0.3);
}

TEST(LeftHanded, TheSwitchMirrorsThePlayPagesButtonsAndIsKept) {
    for (const Int2 screen : {Int2{390, 844}, Int2{768, 1024}}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        GameHarness::Options o;
        o.screen = screen;
        o.drawing = false;
        o.buildScene = false;
        GameHarness h(o);
        useCatalogue(kLevels);
        SceneBuilder::Build(h.root());
        h.frames(1);
        playLevel(h);
        const auto right = centres(h);
        leaveToHome(h);
        flipLeftHanded(h);
        EXPECT_EQ(engine::PrefsStore::getInt("glimbrook_lefthanded", -1), 1);
        playLevel(h);
        const auto left = centres(h);
        for (const char* name : kMirrored) {
            SCOPED_TRACE(name);
            EXPECT_NEAR(left.at(name).x, static_cast<float>(screen.x) - right.at(name).x, 1.0f);
            EXPECT_NEAR(left.at(name).y, right.at(name).y, 1.0f);
        }
        // The row reads the other way round: skip first, bomb last.
        EXPECT_LT(left.at("skip btn").x, left.at("hint btn").x);
        EXPECT_LT(left.at("undo btn").x, left.at("bomb btn").x);
        // Switched back, the first layout returns.
        leaveToHome(h);
        flipLeftHanded(h);
        EXPECT_EQ(engine::PrefsStore::getInt("glimbrook_lefthanded", -1), 0);
        playLevel(h);
        const auto again = centres(h);
        for (const char* name : kMirrored) EXPECT_NEAR(again.at(name).x, right.at(name).x, 1.0f) << name;
    }
}

TEST(ReducedMotion, FollowsTheSystemUntilThePlayerChooses) {
    const struct {
        bool system;
        int stored;  // -1: nothing stored
        bool reduced;
    } cases[] = {{false, -1, false}, {true, -1, true}, {true, 0, false}, {false, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("system " + std::to_string(c.system) + ", stored " + std::to_string(c.stored));
        GameHarness::Options o;
        o.drawing = false;
        o.systemReducedMotion = c.system;
        GameHarness h(o);
        if (c.stored >= 0) engine::PrefsStore::setInt("glimbrook_reducedmotion", c.stored);
        EXPECT_EQ(ApplicationModel::reducedMotion(), c.reduced);
        openSettings(h);
        EXPECT_EQ(h.find("SettingPage/bg/reduced motion/toggle_on")->activeSelf(), c.reduced);
        ASSERT_TRUE(h.tapNode("SettingPage/bg/reduced motion"));
        EXPECT_EQ(engine::PrefsStore::getInt("glimbrook_reducedmotion", -1), c.reduced ? 0 : 1);
        EXPECT_EQ(ApplicationModel::reducedMotion(), !c.reduced);
    }
}

// Level T-1 with reduced motion off and on: a shake, the armed pulse, a
// slide and the finish page's burst.
TEST(ReducedMotion, StartsNoConfettiShakeOrPulseAndHalvesTheSlides) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full motion");
        auto h = gameOn(kLevels);
        ApplicationModel::setReducedMotion(reduced);
        openLevel(*h, 0);
        h->advance(0.5);
        CarBlockDesp& truck = *car(2);
        const Float2 home = truck.node().localPosition();
        truck.shake();
        h->frames(2);
        EXPECT_EQ(truck.node().localPosition() != home, !reduced) << "shake";
        h->advance(0.5);

        const Float2 size = truck.node().localScale();
        truck.setArmedLook(true);
        h->advance(0.3);
        EXPECT_EQ(truck.node().localScale() != size, !reduced) << "pulse";
        truck.setArmedLook(false);

        // One cell down by keys: the slide takes 0.2 s, or 0.1 s with less motion.
        const engine::ScriptParse p = engine::parseScript("key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Down\n");
        ASSERT_TRUE(p.ok());
        engine::ScriptRunner r(h->app(), p.commands);
        while (!r.finished()) {
            r.beforeFrame();
            if (!r.finished()) h->frames(1);
        }
        const Float2 target = BoardRules::carPos(truck.holders, truck.offset, truck.mapHeight, truck.cellSize);
        h->advance(0.13);
        EXPECT_EQ(gap(truck.node().localPosition(), target) < 1e-3f, reduced) << "slide";
        h->advance(0.2);
        EXPECT_LT(gap(truck.node().localPosition(), target), 1e-3f) << "the car still gets there";

        // Out by Enter: the finish page bursts only with full motion.
        h->frames(1);
        engine::ScriptRunner out(h->app(), engine::parseScript("key Return\n").commands);
        while (!out.finished()) {
            out.beforeFrame();
            if (!out.finished()) h->frames(1);
        }
        for (int i = 0; i < 300 && !h->find("FinishPage")->activeSelf(); ++i) h->frames(1);
        ASSERT_TRUE(h->find("FinishPage")->activeSelf());
        h->frames(1);
        EXPECT_EQ(h->find("FinishPage/finishEff")->getComponent<FinishPageEffect>()->pieceCount(), reduced ? 0 : FinishPageEffect::kPieces);
    }
}

} // namespace
