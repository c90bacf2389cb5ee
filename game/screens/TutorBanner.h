#pragma once
// The first level's words and the dimming of the page around the board: a
// line under the header that says what to do now (in the place of the
// level's goal while it shows), and soft-edged dark bands over the header
// and the bottom bar, so the whole screen but the pointed car sits under
// the tutorial's overlay. The play controller says what to show.

#include "engine/Node.h"

#include <optional>
#include <string>

class TutorBanner final : public engine::Component {
public:
    // The first banner made; cleared when it goes.
    static inline TutorBanner* Instance = nullptr;
    TutorBanner();
    ~TutorBanner() override;

    engine::Node* line = nullptr;   // the words
    engine::Node* goal = nullptr;   // the page's own line, hidden while the words show
    engine::Node* bands = nullptr;  // the dark bands over the header and the bottom bar

    // Builds the banner on the play page, over everything built there so far.
    static TutorBanner& Build(engine::Node& page);

    // Shows the words; dim darkens the header and the bottom bar as well,
    // the bands reaching from the screen's edges to `reach`: the top and the
    // bottom of the board's dark overlay, as fractions of the screen's
    // height from its top (unset: the bands keep their size).
    void Show(const std::string& words, bool dim, std::optional<Float2> reach = {});
    void Hide();
    bool showing() const;

    const char* typeName() const override { return "TutorBanner"; }
};
