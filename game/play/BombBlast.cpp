#include "game/play/BombBlast.h"

#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"

#include <cmath>
#include <numbers>

using namespace engine;

namespace {
const Color kFlash = Color::rgb(0xfff3c4), kSpark = Color::rgb(0xffc861);

Node& glow(Node& parent, const std::string& name, Color tint, float size) {
    Node& n = parent.addChild(name);
    auto& sr = n.addComponent<SpriteRenderer>(Sprite::load("light"), BombBlast::kOrder);
    sr.setSize({size, size});
    sr.setColor(tint);
    return n;
}
} // namespace

Node& BombBlast::play(Node& board, Float2 at, float length) {
    Node& blast = board.addChild("bomb blast");
    blast.setLocalPosition(at);
    Node& flash = glow(blast, "flash", kFlash, length * 1.3f);
    flash.setLocalScale(0.4f);
    Tweens::scale(flash, 1.6f, kSeconds * 0.6f).setEase(Ease::OutCubic);
    Tweens::fade(flash, 0, kSeconds).setEase(Ease::InQuad);
    for (int i = 0; i < kSparks; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.25f * static_cast<float>(i % 3)) / kSparks;
        const float reach = length * (0.7f + 0.12f * static_cast<float>(i % 4));
        Node& spark = glow(blast, "spark", kSpark, length * 0.45f);
        Tweens::move(spark, Float2{std::cos(a), std::sin(a)} * reach, kSeconds).setEase(Ease::OutCubic);
        Tweens::scale(spark, 0.3f, kSeconds);
        Tweens::fade(spark, 0, kSeconds).setEase(Ease::InQuad);
    }
    Node* self = &blast;
    Tweens::sequence().appendInterval(kSeconds).onComplete([self] { self->destroy(); }).setTarget(self);
    return blast;
}
