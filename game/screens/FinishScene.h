#pragma once
// The scene content of the level's end: the finish page with its star bar
// and box icon, the reward box page it opens, the page over the board while
// its best-solution replay plays, and the rating prompt of the store-review
// service.

#include "engine/Node.h"

class FinishScene {
public:
    static void Build(engine::Node& root);
};
