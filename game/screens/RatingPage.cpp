#include "game/screens/RatingPage.h"

#include "game/screens/MusicController.h"

#include <utility>

void RatingPage::Open(std::function<void(StoreReview::Answer)> onAnswer) {
    onAnswer_ = std::move(onAnswer);
    Show();
}

void RatingPage::Answer(StoreReview::Answer a) {
    if (!node().activeSelf()) return;
    MusicController::PlayMusicByName("Click");
    Hide();
    if (auto fn = std::exchange(onAnswer_, {})) fn(a);
}
