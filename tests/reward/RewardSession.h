#pragma once
// A player's session at the end of a level: the game from its home page into
// Exercise-1 with a given star progress and balance, then the finish page
// and the reward box as the player meets them, watched frame by frame.

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/screens/BoxResultPage.h"
#include "game/screens/FinishPage.h"
#include "game/screens/PageBase.h"
#include "tests/help/HelpSession.h"

#include <functional>
#include <memory>

namespace reward {

using namespace help;

struct Start {
    int storedStars = 0;
    int coins = 0;
    bool drawing = false;  // every frame drawn (screenshots draw anyway)
    Int2 screen{540, 960};
    // The store the session plays on (default: the harness's, in memory).
    std::function<std::unique_ptr<engine::PrefsBackend>()> store = {};
};

// Home, then play: Exercise-1 (the "Welcome" group is passed), no interstitials.
inline std::unique_ptr<GameHarness> startAt(const Start& s) {
    GameHarness::Options o;
    o.buildScene = false;
    o.drawing = s.drawing;
    o.screen = s.screen;
    auto h = std::make_unique<GameHarness>(o);
    if (s.store) engine::PrefsStore::use(s.store());
    h->ads().interLoaded = false;
    MessageCenter::resetForTest();
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Welcome", ApplicationModel::GetLevelsCount("Welcome"));
    engine::PrefsStore::setInt(ApplicationModel::kCoinKey, s.coins);
    engine::PrefsStore::setInt(FinishPage::kProgressKey, s.storedStars);
    SceneBuilder::Build(h->root());
    if (!h->tapNode("HomePage/play btn")) throw std::runtime_error("no play button");
    h->frames(2);
    engine::Audio::resetForTest();
    return h;
}

inline FinishPage& finish() { return *FinishPage::Instance; }

inline float barValue(GameHarness& h) { return h.find("FinishPage/progress/progress")->getComponent<engine::Slider>()->value(); }
inline float boxFill(GameHarness& h) { return h.find("FinishPage/progress/box/boxFill")->getComponent<engine::Image>()->fillAmount(); }
inline std::string barLabel(GameHarness& h) { return PageBase::labelText(h.find("FinishPage/progress/progressDesp")); }
inline std::string levelLabel(GameHarness& h) { return PageBase::labelText(h.find("PlayPage/currlevelInfo")); }

// The skip video watched to its end: the level passes with 3 stars.
inline void skipLevel(GameHarness& h) {
    if (!h.tapNode("PlayPage/skip btn")) throw std::runtime_error("no skip button");
    h.ads().finishReward(true);
    h.frames(1);
}

} // namespace reward
