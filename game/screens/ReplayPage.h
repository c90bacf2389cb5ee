#pragma once
// Over the board while the finish page's replay of the best solution plays:
// dark bands over the header and the bottom bar, a line saying which move
// of the solution shows (in the place of the play page's goal line), and an
// "End replay" button in the place of the play page's prop buttons, which
// step aside meanwhile. A tap anywhere (the button or
// not) raises onSkip; the play controller ends the replay then. The page
// takes every touch while it shows, so the board and the play page's
// buttons wait.

#include "engine/Signal.h"
#include "game/screens/PageBase.h"

#include <vector>

class ReplayPage final : public PageBase {
public:
    // The first replay page made; cleared when it goes.
    static inline ReplayPage* Instance = nullptr;
    ReplayPage();
    ~ReplayPage() override;

    engine::Node* counter = nullptr;  // label "Best solution: move 3 of 12"
    engine::Node* skipBtn = nullptr;  // button

    engine::Signal<> onSkip;

    // Shows the page with the moves done so far of the solution's total.
    using PageBase::Show;
    void Show(int shown, int total);
    void Skip();

    // Builds the page, hidden, on the root.
    static ReplayPage& Build(engine::Node& root);

    // The play page's goal line and prop buttons step aside while the page shows.
    void onEnable() override;
    void onDisable() override;
    const char* typeName() const override { return "ReplayPage"; }

private:
    std::vector<engine::NodeRef> hidden_;
};
