#pragma once
// The finish page's celebration: a burst of small stars and confetti strips
// that fly out from behind the earned stars, fall a little, spin and fade,
// with a short pop of sound (unless the level's chime sounds at the same
// moment, as it does for a skipped level). The pieces are made for each burst and gone
// when it ends (or when the page goes).

#include "engine/Node.h"
#include "engine/Tween.h"

class FinishPageEffect final : public engine::Component {
public:
    static constexpr const char* kSound = "Confetti";
    static constexpr int kPieces = 28;
    // From the first piece's flight to the last piece gone.
    static constexpr float kSeconds = 1.4f;

    // Starts a new burst, ending one still running.
    void Play();
    // The pieces of the running burst (0 when none runs).
    int pieceCount() const;

    void onDisable() override;
    const char* typeName() const override { return "FinishPageEffect"; }

private:
    void clearPieces();
    engine::Tween end_;
};
