#include "game/play/CarBlockDesp.h"

#include "engine/BoxCollider.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "game/board/BoardRules.h"
#include "game/board/CarPalette.h"
#include "game/board/GameConstant.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/MessageCenter.h"
#include "game/screens/MusicController.h"

#include <cmath>
#include <functional>
#include <utility>
#include <sstream>

using namespace engine;

namespace {
constexpr float kSettleSeconds = 0.2f;
// A flicked car reaches the end of its run in this time (what seven update
// steps at 60 a second took when it was counted in frames).
constexpr float kFlickSettleSeconds = 7.0f / 60.0f;
constexpr float kDriveSpeed = 10.0f;   // the drive-out, board units a second
// The driven-out car fades over this last part of its drive, so nothing of
// it stays by the exit under the finish page.
constexpr float kDriveFadePart = 0.5f;

// The mark's disc and number draw this far over the car's own order.
constexpr int kMarkOverCar = 3;
// The target car's star sits on its back cell, clear of the direction
// marker in its middle: half a cell (2.55 units at scale 1) from the centre.
constexpr float kStarFromCentre = 1.275f;

// A held car: this much larger, over a shadow this far down and right on
// the screen (at scale 1, in board units), reached in kLiftSeconds and left in kDropSeconds.
// At 1.06 a car stays inside its cells' margins, so it never covers its
// neighbours.
constexpr float kLiftScale = 1.06f;
constexpr Float2 kLiftShadowDrop{0.18f, -0.5f};
constexpr float kLiftShadowSize = 0.98f;
constexpr float kLiftShadowAlpha = 0.6f;
constexpr float kLiftSeconds = 0.1f, kDropSeconds = 0.14f;
// Over the board, the road and the bomb's glow, under every car.
constexpr int kLiftShadowOrder = -4;

float length(Float2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
} // namespace

SpriteRenderer* CarBlockDesp::sprite() const { return render ? render->getComponent<SpriteRenderer>() : nullptr; }

void CarBlockDesp::onEnable() {
    // The switch in the settings takes effect on the board at once.
    marksSub_ = MessageCenter::OnCarMarksChange.connect([this](bool) { showMark(); });
}

void CarBlockDesp::onDisable() {
    marksSub_.disconnect();
}

std::unique_ptr<Component> CarBlockDesp::clone() const {
    auto c = std::make_unique<CarBlockDesp>();
    c->_1X2 = _1X2, c->_1X3 = _1X3, c->_3X1 = _3X1, c->_2X1 = _2X1;
    c->_2X1redCar_left = _2X1redCar_left, c->_2X1redCar_right = _2X1redCar_right;
    c->_1X2redCar_down = _1X2redCar_down, c->_1X2redCar_up = _1X2redCar_up;
    c->render = render, c->tip = tip, c->arrowSprite = arrowSprite, c->mark = mark;
    c->markDisc = markDisc, c->markStar = markStar;
    return c;
}

void CarBlockDesp::remap(const CloneMap& map) {
    auto re = [&](Node*& n) {
        if (!n) return;
        auto it = map.find(n);
        n = it == map.end() ? nullptr : it->second;
    };
    re(render), re(tip), re(arrowSprite), re(mark);
}

std::string CarBlockDesp::describe() const {
    std::ostringstream s;
    s << "CarBlockDesp value=" << blockValue << " cells=";
    for (Int2 c : holders) s << c;
    return s.str();
}

void CarBlockDesp::SetData(const Block& block, const BoardLayout& layout) {
    node().setLocalScale(layout.carScale);
    restScale_ = {layout.carScale, layout.carScale};
    offset = layout.offset;
    escapeP = layout.escapeP;
    mapHeight = layout.height;
    mapWidth = layout.width;
    cellSize = layout.cellSize;
    blockValue = block.value;
    holders = block.indexHolder;
    SetBlockType(block);
    placeAt(block.indexHolder);
    showMark();
}

// Marks are for telling cars apart without colour; the palette itself
// (CarPalette) is already kept colour-blind safe, so they are off by default.
void CarBlockDesp::showMark() {
    if (!mark) return;
    const bool on = ApplicationModel::carMarks();
    mark->setActive(on);
    if (!on) return;
    auto* disc = mark->getComponent<SpriteRenderer>();
    Node* label = mark->childNamed("label");
    Float2 at{0, 0};
    if (isRedCar()) {
        switch (BoardRules::exitSide(escapeP, mapWidth)) {
        case ExitSide::Left: at = {kStarFromCentre, 0}; break;
        case ExitSide::Right: at = {-kStarFromCentre, 0}; break;
        case ExitSide::Top: at = {0, -kStarFromCentre}; break;
        case ExitSide::Bottom: at = {0, kStarFromCentre}; break;
        }
    }
    mark->setLocalPosition(at);
    if (disc) {
        disc->setSprite(isRedCar() ? markStar : markDisc);
        disc->resetSize();
    }
    if (label) {
        label->setActive(!isRedCar());
        if (auto* text = label->getComponent<TextRenderer>()) text->text = std::to_string(blockValue);
    }
    syncMarkOrder();
}

void CarBlockDesp::syncMarkOrder() {
    const SpriteRenderer* car = sprite();
    if (!mark || !car) return;
    if (auto* disc = mark->getComponent<SpriteRenderer>()) disc->sortingOrder = car->sortingOrder + kMarkOverCar;
    if (Node* label = mark->childNamed("label"))
        if (auto* text = label->getComponent<TextRenderer>()) text->sortingOrder = car->sortingOrder + kMarkOverCar + 1;
}

void CarBlockDesp::SetBlockType(const Block& block) {
    direction = block.direct();
    showBlockType(BoardRules::kindOf(block));
}

void CarBlockDesp::showBlockType(BlockType t) {
    _blockType = t;
    SpriteRenderer* sr = sprite();
    SpritePtr pic;
    switch (t) {
    case BlockType::_1X2: pic = _1X2; break;
    case BlockType::_1X3: pic = _1X3; break;
    case BlockType::_3X1: pic = _3X1; break;
    case BlockType::_2X1: pic = _2X1; break;
    case BlockType::RedCar:
        switch (BoardRules::exitSide(escapeP, mapWidth)) {
        case ExitSide::Left:
            pic = _2X1redCar_left;
            // The marker points right on the template; it must point at the exit.
            if (tip) tip->setLocalRotation(180);
            break;
        case ExitSide::Right: pic = _2X1redCar_right; break;
        case ExitSide::Top:
            pic = _1X2redCar_up;
            if (tip) tip->setLocalRotation(90);
            break;
        case ExitSide::Bottom:
            pic = _1X2redCar_down;
            if (tip) tip->setLocalRotation(-90);
            break;
        }
        if (tip) tip->setActive(true);
        break;
    }
    // Other cars wear their palette colour; the kind's picture stays the fallback.
    if (t != BlockType::RedCar)
        if (SpritePtr coloured = Sprite::load(CarPalette::pictureName(t, blockValue))) pic = coloured;
    if (sr) {
        sr->setSprite(pic);
        sr->resetSize();
    }
    // Touches hit the visible car.
    if (render)
        if (auto* box = render->getComponent<BoxCollider>()) box->fitToSprite();
}


Float2 CarBlockDesp::GetPos() const { return BoardRules::carPos(holders, offset, mapHeight, cellSize); }

Int2 CarBlockDesp::header(Float2 dir) const { return BoardRules::header(holders, direction, dir); }

void CarBlockDesp::placeAt(const std::vector<Int2>& cells) {
    lastPlacedPos = BoardRules::carPos(cells, offset, mapHeight, cellSize);
    node().setLocalPosition(lastPlacedPos);
}

Node* CarBlockDesp::light() const {
    if (!isRedCar()) return nullptr;
    switch (BoardRules::exitSide(escapeP, mapWidth)) {
    case ExitSide::Left: return node().childNamed("_light_left");
    case ExitSide::Right: return node().childNamed("_light_right");
    case ExitSide::Top: return node().childNamed("_light_up");
    case ExitSide::Bottom: return node().childNamed("_light_down");
    }
    return nullptr;
}

void CarBlockDesp::LightOn() {
    if (Node* l = light()) l->setActive(true);
}

void CarBlockDesp::LightOff() {
    if (Node* l = light()) l->setActive(false);
}

void CarBlockDesp::RemoveFromMap() { node().destroy(); }

void CarBlockDesp::finishMoveTween() {
    if (posTween_.isActive()) posTween_.complete();
}

// Every car hears every touch-down (car is null when a hint starts).
void CarBlockDesp::OnTouchDown(CarBlockDesp* car, std::array<int, 2> room) {
    if (node().isDestroying()) return;
    ArrowActive(false);
    finishMoveTween();
    lastPlacedPos = node().localPosition();
    // Another car taken (or a hint or the keyboard starting) sets this one down.
    setLifted(car == this);
    if (tip) tip->setActive(false);
    margins = dragLimits(room);
}

std::array<Float2, 2> CarBlockDesp::dragLimits(std::array<int, 2> room) const {
    const Float2 pos = GetPos();
    const float back = static_cast<float>(room[0]) * cellSize, ahead = static_cast<float>(room[1]) * cellSize;
    if (direction.y == 0) return {pos + Float2{-back, 0}, pos + Float2{ahead, 0}};
    return {pos + Float2{0, back}, pos + Float2{0, -ahead}};
}

// A held car is picked up off the board: a little larger, over a soft
// shadow that falls down the screen, its colours as they are (a darker car
// would read as one that cannot move). Let go, it settles back.
void CarBlockDesp::setLifted(bool on, bool atOnce) {
    if (on == lifted_ && !atOnce) return;
    lifted_ = on;
    liftTween_.kill();
    Node* shadow = node().childNamed("lift shadow");
    if (on && !shadow) {
        shadow = &node().addChild("lift shadow");
        auto& sr = shadow->addComponent<SpriteRenderer>(Sprite::load("lift_shadow"), kLiftShadowOrder);
        const SpriteRenderer* car = sprite();
        const Float2 size = car ? car->size() : Float2{1, 1};
        // The slab inside the picture's margin, as wide as the body.
        sr.setSize(size * kLiftShadowSize);
        sr.setColor(Color::black(0));
        shadow->setLocalPosition(kLiftShadowDrop);
    }
    auto* shade = shadow ? shadow->getComponent<SpriteRenderer>() : nullptr;
    Node* n = &node();
    const Float2 rest = restScale_;
    const float from = shade ? shade->color().a / kLiftShadowAlpha : 0;
    const float to = on ? 1.0f : 0.0f;
    auto apply = [n, shade, rest](float k) {
        n->setLocalScale(rest * (1 + (kLiftScale - 1) * k));
        if (shade) shade->setColor(Color::black(kLiftShadowAlpha * k));
    };
    if (atOnce) {
        apply(to);
        return;
    }
    liftTween_ = Tweens::value(from, to, on ? kLiftSeconds : kDropSeconds, apply).setEase(on ? Ease::OutBack : Ease::OutQuad).setTarget(n);
}

Float2 CarBlockDesp::modifyDelta(Float2 d) const {
    return direction.y != 0 ? Float2{0, d.y} : Float2{d.x, 0};
}

void CarBlockDesp::Move(Float2 d0) {
    if (tip) tip->setActive(false);
    const Float2 d = modifyDelta(d0);
    if (d.x == 0 && d.y == 0) return;
    if (canMoveTo(d) && !musicPlayed) {
        MusicController::PlayMusicByName("Move");
        musicPlayed = true;
    }
}

bool CarBlockDesp::canMoveTo(Float2 d) {
    finishMoveTween();
    const Float2 p = node().localPosition() + d;
    auto stopAt = [this](Float2 limit) {
        Node* n = &node();
        posTween_ = Tweens::move(*n, limit, ApplicationModel::slideSeconds(kSettleSeconds)).onComplete([n, limit] { n->setLocalPosition(limit); });
        return false;
    };
    if (direction.y == 0) {
        if (p.x < margins[0].x) return stopAt(margins[0]);
        if (p.x > margins[1].x) return stopAt(margins[1]);
    } else {
        if (p.y < margins[1].y) return stopAt(margins[1]);
        if (p.y > margins[0].y) return stopAt(margins[0]);
    }
    node().setLocalPosition(p);
    return true;
}

void CarBlockDesp::OnTouchUp() {
    musicPlayed = false;
    setLifted(false);
    if (render)
        if (auto* box = render->getComponent<BoxCollider>()) box->setEnabled(true);
}

void CarBlockDesp::settleBack() {
    finishMoveTween();
    posTween_ = Tweens::move(node(), lastPlacedPos, ApplicationModel::slideSeconds(kSettleSeconds));
}

void CarBlockDesp::settleOn(const std::vector<Int2>& cells, bool flick) {
    finishMoveTween();
    holders = cells;
    lastPlacedPos = BoardRules::carPos(holders, offset, mapHeight, cellSize);
    posTween_ = Tweens::move(node(), lastPlacedPos, ApplicationModel::slideSeconds(flick ? kFlickSettleSeconds : kSettleSeconds));
}


Tween CarBlockDesp::moveOut_Success(const std::vector<Int2>& exitCells, Float2 endPos, std::function<void()> onArrived) {
    holders = exitCells;
    // It drives out on the road, not held up.
    setLifted(false, true);
    // Whatever was running ends where it is, without its callbacks.
    if (posTween_.isActive()) {
        posTween_.onComplete(nullptr);
        posTween_.complete();
    }
    Node* n = &node();
    const float duration = length(endPos - n->localPosition()) / kDriveSpeed;
    posTween_ = Tweens::move(*n, endPos, duration).setEase(Ease::InOutCubic).onComplete([n, endPos, onArrived] {
        n->setLocalPosition(endPos);
        if (onArrived) onArrived();
    });
    fadeOut(duration * (1 - kDriveFadePart), duration * kDriveFadePart);
    return posTween_;
}

// Every picture of the car (its body, lights, marker and roof mark) fades together.
// The pictures are found afresh at each step: a child can go while the fade
// runs (the bomb's glow, a held car's shadow), and only those still there
// are touched, each from the alpha it had when the fade began.
void CarBlockDesp::fadeOut(float delay, float seconds) {
    using Pictures = std::vector<std::pair<Colored*, float>>;
    auto collect = [](Node& root) {
        Pictures found;
        std::function<void(Node&)> walk = [&](Node& at) {
            if (at.isDestroying()) return;
            if (auto* sr = at.getComponent<Colored>()) found.emplace_back(sr, sr->color().a);
            for (const auto& c : at.children()) walk(*c);
        };
        walk(root);
        return found;
    };
    Node* car = &node();
    Tweens::value(1, 0, seconds, [car, collect, start = collect(*car)](float k) {
        for (const auto& [sr, now] : collect(*car)) {
            (void)now;
            for (const auto& [was, alpha] : start)
                if (was == sr) {
                    sr->setColor(sr->color().withAlpha(alpha * k));
                    break;
                }
        }
    })
        .setDelay(delay)
        .setTarget(car);
}
