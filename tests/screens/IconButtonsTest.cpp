// The round controls are icons: each shows its own picture (all of them
// present in the assets), undo's and restart's off looks are greyed
// pictures of the same icons, and the bottom bar's controls carry a label.

#include "engine/ui/Ui.h"
#include "game/screens/HomePage.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

std::string pictureOf(GameHarness& h, const std::string& path) {
    engine::Node* n = h.root().tryFind(path);
    auto* img = n ? n->getComponent<engine::Image>() : nullptr;
    return img && img->sprite ? img->sprite->name() : "(none)";
}

TEST(IconButtons, EachControlShowsItsIcon) {
    GameHarness h;
    const struct {
        const char* path;
        const char* picture;
        const char* label;  // "" for a control without one
    } cases[] = {
        {"HomePage/setting btn", "btn_settings", ""},
        {"PlayPage/home btn", "btn_home", ""},
        {"PlayPage/return btn", "btn_levels", ""},
        {"ModelsPage/return btn", "btn_back", ""},
        {"LevelsPage/return btn", "btn_back", ""},
        {"PlayPage/bomb btn", "btn_bomb", "Bomb"},
        {"PlayPage/skip btn", "btn_skip", "Skip"},
        {"PlayPage/hint btn", "btn_hint", "Hint"},
        {"PlayPage/undo btn/on", "btn_undo", "Undo"},
        {"PlayPage/undo btn/off", "btn_undo_off", "Undo"},
        {"PlayPage/restart btn/on", "btn_restart", "Restart"},
        {"PlayPage/restart btn/off", "btn_restart_off", "Restart"},
        {"PlayPage/coins/plus btn", "btn_plus", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pictureOf(h, c.path), c.picture);
        engine::Node* label = h.root().tryFind(std::string(c.path) + "/label");
        EXPECT_EQ(label ? PageBase::labelText(label) : "", c.label);
    }
}

} // namespace
