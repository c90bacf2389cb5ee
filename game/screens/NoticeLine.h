#pragma once
// One line of text over every page for a few seconds: the game's short
// notices. It also watches the prefs store: when saving starts to fail it
// says that progress cannot be saved right now (once per failure; again
// only after saving has worked in between).

#include "engine/Node.h"

#include <string>
#include <string_view>

class NoticeLine final : public engine::Component {
public:
    // The first notice line made; cleared when it goes.
    static inline NoticeLine* Instance = nullptr;

    static constexpr float kSeconds = 4.0f;
    static constexpr const char* kSaveProblemText = "Progress cannot be saved right now";

    engine::Node* line = nullptr;   // shown while a notice is up
    engine::Node* label = nullptr;  // its text

    void Show(std::string_view text, float seconds = kSeconds);
    bool showing() const;

    NoticeLine();
    ~NoticeLine() override;
    void update(float dt) override;
    const char* typeName() const override { return "NoticeLine"; }
    std::string describe() const override;

    // Adds the notice page (always active, above every page and popup).
    static NoticeLine& Build(engine::Node& root);

private:
    float left_ = 0;
    bool sawProblem_ = false;
};
