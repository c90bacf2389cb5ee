#pragma once
// Home's Daily entry: today's difficulty, whether today is solved (with its
// stars) and the streak, brought up to date whenever home shows.

#include "engine/Node.h"

class DailyEntry final : public engine::Component {
public:
    engine::Node* title = nullptr;  // label: "Daily · Hard"
    engine::Node* state = nullptr;  // label: today's stars or "New today", and the streak

    // The two lines for the day the game takes for today.
    static std::string titleText();
    static std::string stateText();

    void refresh();
    void onEnable() override { refresh(); }
    const char* typeName() const override { return "DailyEntry"; }
};
