#pragma once
// The rating prompt: a dialog with rate, feedback, later and no thanks. The
// store-review service opens it through its prompt callback; a button
// closes it (with a click) and hands its answer back, once.

#include "game/screens/PageBase.h"
#include "game/services/StoreReview.h"

#include <functional>

class RatingPage final : public PageBase {
public:
    void Open(std::function<void(StoreReview::Answer)> onAnswer);
    // The dialog's buttons; ignored while the dialog is closed.
    void Answer(StoreReview::Answer a);

    const char* typeName() const override { return "RatingPage"; }

private:
    std::function<void(StoreReview::Answer)> onAnswer_;
};
