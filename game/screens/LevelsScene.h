#pragma once
// The scene parts of the group and level lists, added by SceneBuilder: the
// group selection page with its page and entry templates, the level
// selection page with its button template, the play page's return button
// and the home page's button to the groups.

#include "engine/Node.h"

class LevelsScene {
public:
    // Builds under root; the home and play pages must already be there.
    static void Build(engine::Node& root);
};
