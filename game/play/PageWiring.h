#pragma once
// Connects the pages' signals to the play controller. The pages know
// nothing of it: they show what they are given and raise signals; this is
// the one place that includes both sides.

namespace engine {
class Node;
}
class GameManager;

class PageWiring {
public:
    // The pages under root (as SceneBuilder names them) to gm.
    static void Connect(engine::Node& root, GameManager& gm);
};
