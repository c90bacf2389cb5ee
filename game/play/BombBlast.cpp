#include "game/play/BombBlast.h"

#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "game/progress/ApplicationModel.h"

#include <cmath>
#include <numbers>

using namespace engine;

namespace {
const Color kFlash = Color::rgb(0xfffbe8), kFire = Color::rgb(0xffb347), kSpark = Color::rgb(0xffd27a), kSmoke = Color::rgb(0x3a3f5c);
const Color kRing = Color::rgb(0xffe2a8);

Node& piece(Node& parent, const std::string& name, const char* picture, Color tint, Float2 size, int order = BombBlast::kOrder) {
    Node& n = parent.addChild(name);
    auto& sr = n.addComponent<SpriteRenderer>(Sprite::load(picture), order);
    sr.setSize(size);
    sr.setColor(tint);
    return n;
}

// Fixed scatter, so a blast looks the same every time (and in every test).
float wobble(int i, int k) { return static_cast<float>((i * 7 + k * 3) % 5) / 4.0f; }

void shake(Node& board) {
    const Float2 at = board.localPosition();
    Sequence s;
    constexpr Float2 kSteps[] = {{1, 0.4f}, {-0.8f, -0.6f}, {0.5f, 0.7f}, {-0.3f, -0.3f}};
    constexpr float kStep = BombBlast::kShakeSeconds / 5;
    float reach = BombBlast::kShakeReach;
    for (Float2 d : kSteps) {
        s.append(Tweens::move(board, at + d * reach, kStep).setEase(Ease::OutSine));
        reach *= 0.8f;
    }
    s.append(Tweens::move(board, at, kStep).setEase(Ease::OutSine));
    s.onComplete([n = &board, at] { n->setLocalPosition(at); });
    s.setTarget(&board);
}
} // namespace

Node& BombBlast::play(Node& zone, Float2 at, float length, Color body, Node* shaken) {
    constexpr float kPi = std::numbers::pi_v<float>;
    Node& blast = zone.addChild("bomb blast");
    blast.setLocalPosition(at);

    // The fireball: a hot core over an orange bloom, both quick.
    Node& fire = piece(blast, "fire", "light", kFire, {length * 1.5f, length * 1.5f});
    fire.setLocalScale(0.3f);
    Tweens::scale(fire, 1.5f, kSeconds * 0.35f).setEase(Ease::OutCubic);
    Tweens::fade(fire, 0, kSeconds * 0.55f).setEase(Ease::InQuad);
    Node& flash = piece(blast, "flash", "light", kFlash, {length * 1.2f, length * 1.2f}, kOrder + 2);
    flash.setLocalScale(0.5f);
    Tweens::scale(flash, 1.3f, kSeconds * 0.15f).setEase(Ease::OutQuad);
    Tweens::fade(flash, 0, kSeconds * 0.3f).setEase(Ease::InQuad).setDelay(kSeconds * 0.05f);

    // The shock ring runs out past the car and thins away.
    Node& ring = piece(blast, "ring", "glow_ring", kRing, {length * 0.6f, length * 0.6f}, kOrder + 1);
    Tweens::scale(ring, 3.2f, kSeconds * 0.45f).setEase(Ease::OutCubic);
    Tweens::fade(ring, 0, kSeconds * 0.45f).setEase(Ease::InQuad);

    // Smoke stays behind the fire, rises a little and clears last.
    for (int i = 0; i < 3; ++i) {
        const float a = kPi * (0.25f + 0.25f * static_cast<float>(i));
        Node& puff = piece(blast, "smoke", "light", kSmoke.withAlpha(0), {length * 0.9f, length * 0.9f}, kOrder - 1);
        puff.setLocalPosition(Float2{std::cos(a), std::sin(a)} * (length * 0.12f));
        puff.setLocalScale(0.5f);
        Sequence s;
        s.append(Tweens::fade(puff, 0.55f, kSeconds * 0.2f));
        s.append(Tweens::fade(puff, 0, kSeconds * 0.6f).setEase(Ease::InQuad));
        s.setTarget(&puff);
        Tweens::scale(puff, 1.6f, kSeconds * 0.8f).setEase(Ease::OutQuad);
        Tweens::move(puff, Float2{0, length * 0.35f}, kSeconds * 0.8f).setRelative().setEase(Ease::OutQuad);
    }

    // Shards of the car in its colour: flung out, spinning, falling down
    // the screen as they go, fading at the end.
    for (int i = 0; i < kShards; ++i) {
        const float a = 2 * kPi * (static_cast<float>(i) + 0.4f * wobble(i, 1)) / kShards;
        const float reach = length * (0.75f + 0.45f * wobble(i, 2));
        const float size = length * (0.17f + 0.12f * wobble(i, 3));
        Node& shard = piece(blast, "debris", "debris", body, {size, size}, kOrder - 1);
        shard.setLocalRotation(static_cast<float>(i) * 47.0f);
        const float time = kSeconds * (0.7f + 0.3f * wobble(i, 4));
        const Float2 out = Float2{std::cos(a), std::sin(a)} * reach;
        // Out fast, then a fall that grows: a thrown piece's arc.
        Tweens::value(0, 1, time, [&shard, out, length](float k) {
            const float t = 1 - (1 - k) * (1 - k);
            shard.setLocalPosition(out * t + Float2{0, -length * 0.45f * k * k});
        }).setTarget(&shard);
        Tweens::rotate(shard, shard.localRotation() + (i % 2 ? 300.0f : -300.0f), time).setEase(Ease::OutQuad);
        Tweens::fade(shard, 0, time * 0.35f).setDelay(time * 0.65f);
    }
    // Sparks, hot and short.
    for (int i = 0; i < kSparks; ++i) {
        const float a = 2 * kPi * (static_cast<float>(i) + 0.25f * static_cast<float>(i % 3)) / kSparks;
        const float reach = length * (0.8f + 0.15f * static_cast<float>(i % 4));
        Node& spark = piece(blast, "spark", "light", kSpark, {length * 0.3f, length * 0.3f});
        Tweens::move(spark, Float2{std::cos(a), std::sin(a)} * reach, kSeconds * 0.5f).setEase(Ease::OutCubic);
        Tweens::scale(spark, 0.3f, kSeconds * 0.5f);
        Tweens::fade(spark, 0, kSeconds * 0.5f).setEase(Ease::InQuad);
    }

    if (shaken && !ApplicationModel::reducedMotion()) shake(*shaken);
    Node* self = &blast;
    Tweens::sequence().appendInterval(kSeconds).onComplete([self] { self->destroy(); }).setTarget(self);
    return blast;
}
