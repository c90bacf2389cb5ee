// The car's looks for the bomb: the armed pulse, the target car's shake and
// the blast that takes a car away.

#include "engine/BoxCollider.h"
#include "engine/SpriteRenderer.h"
#include "game/board/BoardRules.h"
#include "game/board/CarPalette.h"
#include "game/play/BombBlast.h"
#include "game/play/CarBlockDesp.h"
#include "game/progress/ApplicationModel.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr float kPulseSeconds = 0.45f;  // one way; it swings back and forth
constexpr float kPulseGrow = 0.04f;
// A warm halo under the car, a little larger than its picture.
const Color kGlow = Color::rgb(0xffa63d);
constexpr float kGlowMargin = 2.4f;
constexpr float kGlowLow = 0.45f, kGlowHigh = 1.0f;
constexpr int kGlowOrder = -5;  // over the board and the road, under the cars
constexpr float kShakeStep = 0.05f;
constexpr float kShakeReach = 0.12f;  // board units
// A blown car swells this long, then is gone into its shards in kBurstGone.
constexpr float kBurstSwell = 0.08f, kBurstGone = 0.18f;
} // namespace

void CarBlockDesp::setArmedLook(bool on) {
    if (on == armedLook()) return;
    Node* glow = node().childNamed("bomb glow");
    if (!on) {
        armedPulse_.kill();
        node().setLocalScale(armedScale_);
        if (glow) glow->destroy();
        return;
    }
    armedScale_ = node().localScale();
    if (!glow) {
        glow = &node().addChild("bomb glow");
        auto& sr = glow->addComponent<SpriteRenderer>(Sprite::load("light"), kGlowOrder);
        const SpriteRenderer* car = sprite();
        const Float2 size = car ? car->size() : Float2{1, 1};
        const float edge = std::max(size.x, size.y) * 0.25f;
        sr.setSize({size.x + edge * kGlowMargin, size.y + edge * kGlowMargin});
        sr.setColor(kGlow.withAlpha(kGlowLow));
    }
    Node* n = &node();
    auto* halo = glow->getComponent<SpriteRenderer>();
    // Reduced motion: the glow stays lit and the car keeps its size.
    if (ApplicationModel::reducedMotion()) {
        halo->setColor(kGlow.withAlpha(kGlowHigh));
        return;
    }
    const Float2 base = armedScale_;
    armedPulse_ = Tweens::value(0, 1, kPulseSeconds, [n, halo, base](float t) {
                      n->setLocalScale(base * (1 + kPulseGrow * t));
                      halo->setColor(kGlow.withAlpha(kGlowLow + (kGlowHigh - kGlowLow) * t));
                  })
                      .setEase(Ease::InOutSine)
                      .setLoops(-1, LoopType::Yoyo)
                      .setTarget(n);
}

void CarBlockDesp::shake() {
    finishMoveTween();
    if (ApplicationModel::reducedMotion()) return;
    Node& n = node();
    const Float2 at = lastPlacedPos;
    // Across the car's axis, so it reads as "no" rather than as a move.
    const Float2 side = direction.y != 0 ? Float2{kShakeReach, 0} : Float2{0, kShakeReach};
    Sequence s;
    for (const float k : {1.0f, -1.0f, 0.5f}) s.append(Tweens::move(n, at + side * k, kShakeStep));
    s.append(Tweens::move(n, at, kShakeStep));
    s.setTarget(&n);
    posTween_ = s;
}

void CarBlockDesp::explode() {
    setArmedLook(false);
    setLifted(false, true);
    if (render)
        if (auto* box = render->getComponent<BoxCollider>()) box->setEnabled(false);
    finishMoveTween();
    Node& n = node();
    const int colour = CarPalette::colourIndex(blockValue);
    const Color body = Color::rgb(colour >= 0 ? CarPalette::kBody[static_cast<size_t>(colour)] : CarPalette::kTarget);
    if (Node* zone = n.parent())
        BombBlast::play(*zone, n.localPosition(), static_cast<float>(holders.size()) * cellSize, body, zone->parent());
    Tweens::kill(n);
    // The car bursts: a quick swell, then it is gone into its shards.
    const Float2 s = n.localScale();
    Sequence blast;
    blast.append(Tweens::scale(n, s * 1.15f, kBurstSwell).setEase(Ease::OutQuad));
    blast.append(Tweens::scale(n, s * 0.4f, kBurstGone).setEase(Ease::InCubic));
    blast.onComplete([this] { RemoveFromMap(); });
    blast.setTarget(&n);
    // Its roof mark and lights go with it.
    fadeOut(kBurstSwell, kBurstGone);
}
