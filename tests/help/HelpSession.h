#pragma once
// A player's session for the help tests: the game scene headless with the
// fake ad service, started on a level, and the moves a hint points at.

#include "engine/Audio.h"
#include "engine/SpriteRenderer.h"
#include "game/progress/MessageCenter.h"
#include "game/services/LocalAdManager.h"
#include "tests/play/PlaySession.h"

#include <gtest/gtest.h>

namespace help {

using namespace play;

// The game from its home page; with welcomeDone the player has passed the
// "Welcome" group, so play opens Exercise-1, else the tutorial level.
// drawing keeps the renderer on, for screenshots.
inline std::unique_ptr<GameHarness> startGame(bool welcomeDone, int coins = 0, bool drawing = false, Int2 screen = {540, 960}) {
    GameHarness::Options o;
    o.buildScene = false;
    o.drawing = drawing;
    o.screen = screen;
    auto h = std::make_unique<GameHarness>(o);
    h->ads().interLoaded = false;
    MessageCenter::resetForTest();
    if (welcomeDone) engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Welcome", ApplicationModel::GetLevelsCount("Welcome"));
    engine::PrefsStore::setInt("game_coin", coins);
    SceneBuilder::Build(h->root());
    if (!h->tapNode("HomePage/play btn")) throw std::runtime_error("no play button");
    h->frames(2);
    engine::Audio::resetForTest();
    return h;
}

inline std::vector<const AnalyticsEvent*> eventsNamed(GameHarness& h, const std::string& name) {
    std::vector<const AnalyticsEvent*> out;
    for (const AnalyticsEvent& e : h.events())
        if (e.name == name) out.push_back(&e);
    return out;
}

inline int intParam(const AnalyticsEvent* e, const char* key) { return std::get<int32_t>(e->params.at(key)); }
inline std::string strParam(const AnalyticsEvent* e, const char* key) { return std::get<std::string>(e->params.at(key)); }

inline int played(const std::string& sound) {
    int n = 0;
    for (const std::string& s : engine::Audio::played()) n += s == sound ? 1 : 0;
    return n;
}

// The move (board frame) from a car's cells to the target cells of its hint step.
inline Int2 moveToTarget(const CarBlockDesp& c) {
    const Int2 d = c.tutorTargetHolders.front() - c.holders.front();
    return c.direction.y != 0 ? Int2{0, -d.y} : Int2{d.x, 0};
}

inline engine::SpriteRenderer* squareOf() { return gm().hintMask->childNamed("hint squar")->getComponent<engine::SpriteRenderer>(); }

// Waits out the step's pause, checks its pointer, and drags the pointed car onto the square.
inline void followStep(GameHarness& h) {
    h.advance(0.35);
    CarBlockDesp* c = gm().hints.currTutorCar;
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->arrowSprite->activeSelf());
    ASSERT_TRUE(squareOf()->node().activeSelf());
    ASSERT_EQ(c->tutorTargetHolders.size(), c->holders.size());
    // The square stands where the car will be.
    const Int2 m = moveToTarget(*c);
    const Float2 want = c->node().localPosition() + Float2{static_cast<float>(m.x), static_cast<float>(m.y)} * gm().layout.cellSize;
    EXPECT_NEAR(squareOf()->node().localPosition().x, want.x, 1e-3f);
    EXPECT_NEAR(squareOf()->node().localPosition().y, want.y, 1e-3f);
    dragCar(h, c->blockValue, m);
    h.advance(0.3);
    ASSERT_EQ(gridMismatch(), "");
}

// The shipped ad service in place of the harness's fake, for as long as it
// lives: its rewarded video runs its seconds and grants the reward only when
// the player closes it after the end.
struct LocalAds {
    explicit LocalAds(GameHarness& h) : h(h), ads(h.app(), true), before(ZEPHADManager::Instance) { ZEPHADManager::Instance = &ads; }
    ~LocalAds() { ZEPHADManager::Instance = before; }
    // The video from the bomb button, closed after `seconds`; then the
    // callback's frame.
    void watchBomb(double seconds) {
        ASSERT_TRUE(h.tapNode("PlayPage/bomb btn"));
        ASSERT_EQ(ads.page(), LocalAdManager::Page::Reward);
        h.advance(seconds);
        h.tapScreen(ads.closeButton().center());
        h.frames(2);
        ASSERT_EQ(ads.page(), LocalAdManager::Page::None);
    }
    GameHarness& h;
    LocalAdManager ads;
    ZEPHADManager* before;
};

inline bool active(GameHarness& h, const std::string& path) {
    engine::Node* n = h.find(path);
    return n && n->activeInHierarchy();
}

} // namespace help
