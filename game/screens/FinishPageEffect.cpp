#include "game/screens/FinishPageEffect.h"

#include "engine/Audio.h"
#include "engine/Time.h"
#include "engine/ui/Ui.h"
#include "game/board/CarPalette.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/MusicController.h"

#include <cmath>

using namespace engine;

namespace {
constexpr const char* kPieceName = "piece";
constexpr float kTurn = 6.2831853f;  // a full turn in radians
constexpr float kRiseSeconds = 0.55f;
constexpr float kFallSeconds = 0.75f;
constexpr float kFadeAfter = 0.8f;
constexpr float kFall = 260;  // canvas units the pieces drop after the rise
// The level's chime, when it has just sounded (a skipped level), is the
// burst's sound: one sound for one moment.
constexpr const char* kChime = "Victory";
constexpr double kSameMoment = 0.5;

bool chimeJustPlayed() {
    const double at = Audio::lastPlayedAt(kChime);
    const double since = Time::time - at;
    return at >= 0 && since >= 0 && since < kSameMoment;
}

// The pieces' colours: gold and the cars' palette, so the burst matches the board.
Color pieceColour(int i) {
    if (i % 3 == 0) return Color::rgb(0xffd23a);
    return Color::rgb(CarPalette::kBody[static_cast<size_t>(i) % CarPalette::kBody.size()]);
}
} // namespace

void FinishPageEffect::Play() {
    clearPieces();
    if (!chimeJustPlayed()) MusicController::PlayMusicByName(kSound);
    // Reduced motion: the sound alone.
    if (ApplicationModel::reducedMotion()) return;
    // A fixed pattern, not the shared random generator: every burst looks
    // the same, and the game's random sequence stays as it was.
    for (int i = 0; i < kPieces; ++i) {
        const bool star = i % 2 == 0;
        const float size = star ? 54.0f + 10.0f * static_cast<float>(i % 3) : 22.0f;
        Node& p = ui::addNode(node(), kPieceName, ui::at({0.5f, 0.5f}, {}, star ? Float2{size, size} : Float2{size, size * 2.2f}));
        p.addComponent<Image>(Sprite::load(star ? "star" : "white"), pieceColour(i));
        if (auto* img = p.getComponent<Image>()) img->raycastTarget = false;
        const float angle = (static_cast<float>(i) + 0.37f * static_cast<float>(i % 4)) * kTurn / kPieces;
        const float reach = 300.0f + 70.0f * static_cast<float>((i * 7) % 5);
        const Float2 apex{std::cos(angle) * reach, std::sin(angle) * reach * 0.8f + 90};
        p.setLocalScale(0.4f);
        Tweens::move(p, apex, kRiseSeconds).setEase(Ease::OutQuad);
        Tweens::move(p, apex + Float2{0, -kFall}, kFallSeconds).setEase(Ease::InQuad).setDelay(kRiseSeconds);
        Tweens::scale(p, 1.0f, kRiseSeconds).setEase(Ease::OutBack);
        Tweens::rotate(p, (i % 2 ? 1.0f : -1.0f) * (240.0f + 40.0f * static_cast<float>(i % 5)), kSeconds).setEase(Ease::OutSine);
        Tweens::fade(p, 0, kSeconds - kFadeAfter - 0.05f).setDelay(kFadeAfter);
    }
    end_ = Tweens::sequence().appendInterval(kSeconds).appendCallback([this] { clearPieces(); }).setTarget(&node());
}

int FinishPageEffect::pieceCount() const {
    int n = 0;
    for (const auto& c : node().children()) n += c->name() == kPieceName && !c->isDestroying() ? 1 : 0;
    return n;
}

void FinishPageEffect::onDisable() { clearPieces(); }

void FinishPageEffect::clearPieces() {
    end_.kill();
    for (const auto& c : node().children())
        if (c->name() == kPieceName) c->destroy();
}
