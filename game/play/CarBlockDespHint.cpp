// The car's part in hints: the pointing arrow with its animation, the
// highlight square's size and the drawing orders, and the slide by a
// solver step that undo plays.

#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "game/play/CarBlockDesp.h"
#include "game/progress/ApplicationModel.h"

#include <cmath>

using namespace engine;

namespace {
constexpr float kArrowGlideSeconds = 1.0f;
constexpr float kArrowRestSeconds = 0.3f;
constexpr float kSolveMoveSeconds = 0.3f;
// Drawing orders of a pointed car over the tutorial's mask, and the usual ones.
constexpr int kRaisedSquare = 69, kRaisedCar = 70, kRaisedArrow = 80;
constexpr int kSquare = -1, kCar = 0, kArrow = 10;
} // namespace

float CarBlockDesp::getRotateByDir(Int2 dir) {
    if (dir.y > 0) return 180;
    if (dir.y < 0) return 0;
    return dir.x >= 1 ? 90 : -90;
}

void CarBlockDesp::ShowHintArrow(Int2 dir, SpriteRenderer* squar, bool needOrderUp) {
    isStop = false;
    SpriteRenderer* car = sprite();
    if (squar && car) squar->setSize(car->size());
    if (car) car->sortingOrder = needOrderUp ? kRaisedCar : kCar;
    syncMarkOrder();
    if (squar) squar->sortingOrder = needOrderUp ? kRaisedSquare : kSquare;
    if (!arrowSprite) return;
    if (auto* a = arrowSprite->getComponent<SpriteRenderer>()) a->sortingOrder = needOrderUp ? kRaisedArrow : kArrow;
    arrowSprite->setLocalRotation(getRotateByDir(dir));

    // The front cell's centre toward the move, in the board frame, then in the car's own frame.
    const Float2 fdir{static_cast<float>(dir.x), static_cast<float>(dir.y)};
    const Int2 front = header(fdir);
    const float cw = cellSize;
    const Float2 boardStart = (Float2{static_cast<float>(front.x), static_cast<float>(mapHeight - 1 - front.y)} + offset) * cw;
    const float len = std::sqrt(fdir.x * fdir.x + fdir.y * fdir.y);
    const Float2 unit = len > 0 ? fdir / len : Float2{};
    const Float2 boardEnd = boardStart + unit * (0.5f * cw);
    Node* parent = node().parent();
    auto toCar = [&](Float2 p) { return parent ? node().worldToLocal(parent->localToWorld(p)) : p; };
    const Float2 start = toCar(boardStart), end = toCar(boardEnd);

    arrowSprite->setLocalPosition(start);
    arrowSprite->setActive(true);
    if (tutorHintAnimation) tutorHintAnimation->kill();
    tutorHintAnimation.reset();
    Tweens::kill(*arrowSprite);
    if (squar) squar->node().setLocalScale(restScale_);
    hintArrowAni(start, end);
}

void CarBlockDesp::hintArrowAni(Float2 startPos, Float2 endPos) {
    if (isStop || !arrowSprite) {
        if (tutorHintAnimation) tutorHintAnimation->kill();
        tutorHintAnimation.reset();
        return;
    }
    Tweens::complete(*arrowSprite);
    arrowSprite->setLocalPosition(startPos);
    if (tutorHintAnimation && tutorHintAnimation->isActive()) {
        tutorHintAnimation->restart();
        return;
    }
    Sequence seq = Tweens::sequence();
    seq.append(Tweens::move(*arrowSprite, endPos, kArrowGlideSeconds))
        .appendInterval(kArrowRestSeconds)
        .setTarget(&node())
        .onComplete([this, startPos, endPos] {
            tutorHintAnimation.reset();
            hintArrowAni(startPos, endPos);
        });
    tutorHintAnimation = seq;
}

void CarBlockDesp::HideHintArrow(bool orderWill0) {
    isStop = true;
    if (SpriteRenderer* car = sprite()) car->sortingOrder = orderWill0 ? kCar : kRaisedCar;
    syncMarkOrder();
    if (tutorHintAnimation) tutorHintAnimation->kill();
    tutorHintAnimation.reset();
    if (!arrowSprite) return;
    Tweens::kill(*arrowSprite);
    arrowSprite->setActive(false);
}

void CarBlockDesp::ArrowActive(bool state) {
    if (arrowSprite) arrowSprite->setActive(state);
}

Tween CarBlockDesp::MoveCar_Solve(Int2 dir, const std::vector<Int2>& cells) {
    finishMoveTween();
    holders = cells;
    Node* n = &node();
    const Float2 target = n->localPosition() + Float2{static_cast<float>(dir.x), static_cast<float>(dir.y)} * cellSize;
    lastPlacedPos = target;
    posTween_ = Tweens::move(*n, target, ApplicationModel::slideSeconds(kSolveMoveSeconds)).onComplete([n, target] { n->setLocalPosition(target); });
    return posTween_;
}
