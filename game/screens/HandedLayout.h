#pragma once
// The left-handed layout of a page: the named nodes (paths under the page)
// mirrored left for right — anchors, pivot and the anchored position's x —
// while the left-handed setting is on. Mirroring twice gives the first
// layout back, so the component only keeps which way the nodes stand now.
// Applied when the page opens and when the setting changes.

#include "engine/Node.h"
#include "engine/Signal.h"

#include <string>
#include <vector>

class HandedLayout final : public engine::Component {
public:
    std::vector<std::string> mirrored;  // node paths under the page

    // Lays the nodes out for the given hand now.
    void apply(bool leftHanded);
    bool isMirrored() const { return mirrored_; }

    void onEnable() override;
    void onDisable() override;
    const char* typeName() const override { return "HandedLayout"; }

private:
    bool mirrored_ = false;
    engine::ScopedConnection sub_;
};
