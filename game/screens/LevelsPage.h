#pragma once
// The level selection page: every level of one group as a numbered button
// in a four-column scrolling grid. Passed levels show their stars, the next
// level to play is highlighted and later ones are locked. On opening the
// list scrolls to the player's place in the group; a passed level or the
// next one raises onPlayLevel on a press.

#include "engine/Signal.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "game/screens/PageBase.h"

#include <string>
#include <vector>

namespace engine {
class ScrollView;
}

class LevelsPage final : public PageBase {
public:
    // The first level selection page made; cleared when it goes.
    static inline LevelsPage* Instance = nullptr;
    LevelsPage();
    ~LevelsPage() override;

    engine::Node* headTitle = nullptr;       // label with the group name
    engine::Node* btnPrefab = nullptr;       // one copy per level button
    engine::ScrollView* scroll = nullptr;    // the buttons are children of its content
    engine::SpritePtr whiteImage;            // passed and locked levels
    engine::SpritePtr yelloImage;            // the next level to play
    std::string currGroupName;               // the group shown
    // Button pool, in level order; only grows. Weak handles: the page is
    // switched off after its children when the scene is torn down.
    std::vector<engine::NodeRef> btns;
    // A level pressed: its group and index, after the page is hidden.
    engine::Signal<const std::string&, int> onPlayLevel;

    // Names the group to show; called before the page is activated.
    void SetData(std::string groupName);
    void OnReturnClick();

    void onEnable() override;
    void onDisable() override;
    const char* typeName() const override { return "LevelsPage"; }

    static constexpr int kColumns = 4;
    static constexpr float kRowHeight = 252;
    static constexpr float kScrollTime = 0.8f;

    // Rows of a grid of n buttons.
    static int rowsFor(int n) { return n / kColumns + (n % kColumns != 0 ? 1 : 0); }
    // Where the list scrolls on opening (the content's anchored y), for a
    // group of n levels with p passed shown in a view h units tall; 0 or
    // less means it stays at the top.
    static float scrollTarget(int n, int p, float h);

private:
    void setupButton(engine::Node& btn, int i, int passed);
    void onLevel(int i, int passed);

    engine::Tween scrollTween_;
    engine::Connection dragged_;
};
