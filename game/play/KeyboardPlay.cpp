#include "game/play/KeyboardPlay.h"

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyboardFocus.h"
#include "game/board/BoardRules.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/screens/MusicController.h"
#include "game/screens/PlayPage.h"
#include "game/services/ZEPHADManager.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace engine;

namespace {
constexpr float kNudgeCells = 0.12f;
constexpr float kNudgeOut = 0.05f, kNudgeBack = 0.08f;
constexpr int kRingAboveCar = 3;  // over the car, its tip and lights; under the hint arrow
constexpr const char* kRingName = "keyboard ring";

bool pressed(const char* key) { return Input::getKeyDown(key); }

// An arrow pressed, or repeating while held: a held arrow drives the car on cell by cell.
Int2 arrowDirection() {
    if (Input::getKeyRepeat("Left")) return BoardRules::kLeft;
    if (Input::getKeyRepeat("Right")) return BoardRules::kRight;
    if (Input::getKeyRepeat("Up")) return BoardRules::kUp;
    if (Input::getKeyRepeat("Down")) return BoardRules::kDown;
    return {};
}

bool along(const CarBlockDesp& car, Int2 dir) { return car.direction.y != 0 ? dir.y != 0 : dir.x != 0; }

// A car's first cell: its top row, then its left column (cells are in scan order).
bool readsBefore(const CarBlockDesp* a, const CarBlockDesp* b) {
    const Int2 pa = a->holders.empty() ? Int2{} : a->holders.front(), pb = b->holders.empty() ? Int2{} : b->holders.front();
    return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
}
} // namespace

CarBlockDesp* KeyboardPlay::chosen() const {
    Node* n = chosen_.get();
    if (!n || n->isDestroying()) return nullptr;
    auto* car = n->getComponent<CarBlockDesp>();
    return std::find(gm_.allBlocks.begin(), gm_.allBlocks.end(), car) != gm_.allBlocks.end() ? car : nullptr;
}

CarBlockDesp* KeyboardPlay::walkThroughCar() const { return gm_.isTutorSolving() ? gm_.hints.currTutorCar : nullptr; }

void KeyboardPlay::update() {
    if (!chosen()) {
        chosen_ = {};
        run_ = {};
    }
    App* app = App::current();
    // Most frames no key is pressed and nothing has the focus: nothing to look at.
    if (!Input::anyKeyDown() && !chosen() && !KeyboardFocus::hasFocus()) {
        if (app) KeyboardFocus::updateRing(app->root());
        updateRing();
        return;
    }
    // A full-screen ad takes every key, as it takes every touch: Escape,
    // Enter or Space close it as its close button does.
    if (ZEPHADManager* ads = ZEPHADManager::Instance; ads && ads->adPageShown()) {
        if (pressed("Escape") || pressed("Return") || pressed("Keypad Enter") || pressed("Space")) ads->closeAdPage();
        return;
    }
    // The replay of the best solution takes every key, as its page takes
    // every touch.
    if (gm_.replay.running()) {
        if (pressed("Escape") || pressed("Return") || pressed("Keypad Enter") || pressed("Space")) gm_.SkipBest();
        return;
    }
    // The pointer takes over: the keyboard's run counts now, before a drag
    // could start from the cells it reached.
    if (Input::getMouseButtonDown()) {
        leaveCar();
        choose(nullptr);
    }
    const bool playPage = PlayPage::Instance && PlayPage::Instance->node().activeInHierarchy();
    const bool modal = KeyboardFocus::reachable().modal;
    if (!playPage || modal) onButtons_ = false;
    if (playPage && !modal && !onButtons_) {
        KeyboardFocus::clear();
        // The ring goes on to the car of the walk-through's next step.
        if (CarBlockDesp* shown = walkThroughCar(); shown && chosen() && chosen() != shown) choose(shown);
        boardKeys();
    } else {
        if (chosen()) {
            leaveCar();
            choose(nullptr);
        }
        if (onButtons_ && (pressed("F6") || pressed("Escape"))) {
            onButtons_ = false;
            KeyboardFocus::clear();
        } else if (!(pressed("Escape") && pressBack())) {
            KeyboardFocus::handleKeys();
        }
    }
    if (app) KeyboardFocus::updateRing(app->root());
    updateRing();
}

bool KeyboardPlay::boardKeys() {
    if (pressed("F6")) {
        leaveCar();
        choose(nullptr);
        onButtons_ = true;
        return KeyboardFocus::move(1);
    }
    if (pressed("Escape")) {
        if (!chosen()) return pressBack();
        leaveCar();
        choose(nullptr);
        return true;
    }
    PlayPage* page = PlayPage::Instance;
    if (pressed("U")) return pressButton(page ? page->undoBtn : nullptr);
    if (pressed("R")) return pressButton(page ? page->restartBtn : nullptr);
    if (pressed("H")) return pressButton(gm_.hintBtn);
    if (pressed("B")) return pressButton(gm_.bombBtn);
    // The board keys wait, as touches do, while the board is locked or an
    // undo slides a car back.
    if (!gm_.userCanInput() || (gm_.isTutorSolving() && !gm_.hints.currTutorCar)) return false;
    if (pressed("Tab")) {
        cycle(Input::shiftHeld() ? -1 : 1);
        return true;
    }
    if (pressed("Return") || pressed("Keypad Enter")) {
        driveOut();
        return true;
    }
    const Int2 dir = arrowDirection();
    if (dir == Int2{}) return false;
    CarBlockDesp* car = chosen();
    if (!car) cycle(1);
    else if (along(*car, dir)) stepCar(*car, dir);
    else chooseToward(dir);
    return true;
}

bool KeyboardPlay::pressButton(Node* n) {
    auto* b = n ? n->getComponent<Button>() : nullptr;
    if (!b) return false;
    // Undo takes back the whole run; restart and hint start from the board as it stands.
    leaveCar();
    b->click();
    return true;
}

bool KeyboardPlay::pressBack() {
    const std::vector<Button*> top = KeyboardFocus::reachable().buttons;
    for (const char* name : kBackButtons)
        for (Button* b : top)
            if (b->node().name() == name) {
                b->click();
                return true;
            }
    return false;
}

void KeyboardPlay::choose(CarBlockDesp* car) {
    if (car == chosen()) return;
    leaveCar();
    chosen_ = car ? NodeRef(&car->node()) : NodeRef();
}

void KeyboardPlay::cycle(int step) {
    // While the walk-through points at a car, that car is the one to move.
    if (CarBlockDesp* shown = walkThroughCar()) {
        choose(shown);
        return;
    }
    std::vector<CarBlockDesp*> cars = gm_.allBlocks;
    if (cars.empty()) return;
    std::stable_sort(cars.begin(), cars.end(), readsBefore);
    const auto it = std::find(cars.begin(), cars.end(), chosen());
    const int n = static_cast<int>(cars.size());
    const int i = it == cars.end() ? (step >= 0 ? 0 : n - 1) : ((static_cast<int>(it - cars.begin()) + step) % n + n) % n;
    choose(cars[static_cast<size_t>(i)]);
}

// The nearest car that way: one level with the chosen car first.
void KeyboardPlay::chooseToward(Int2 dir) {
    if (CarBlockDesp* shown = walkThroughCar()) {
        choose(shown);
        return;
    }
    const CarBlockDesp* from = chosen();
    if (!from) return;
    // Each car's cells as a box in the board frame (y up), a cell a unit.
    auto box = [](const CarBlockDesp* c) {
        Rect r{1e9f, 1e9f, 0, 0};
        float x1 = -1e9f, y1 = -1e9f;
        for (Int2 p : c->holders) {
            const float x = static_cast<float>(p.x), y = -static_cast<float>(p.y);
            r.x = std::min(r.x, x), r.y = std::min(r.y, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
        r.w = x1 - r.x, r.h = y1 - r.y;
        return r;
    };
    std::vector<Rect> boxes;
    for (const CarBlockDesp* c : gm_.allBlocks) boxes.push_back(box(c));  // the chosen one lies nowhere ahead of itself
    const int i = KeyboardFocus::nearestToward(boxes, box(from), {static_cast<float>(dir.x), static_cast<float>(dir.y)});
    if (i >= 0) choose(gm_.allBlocks[static_cast<size_t>(i)]);
}

void KeyboardPlay::startRun(CarBlockDesp& car) {
    run_ = {car.blockValue, {}};
    HintDirector& hints = gm_.hints;
    hints.stopIdleTip();
    hints.stopHintAnimator();
    if (&car == walkThroughCar()) car.HideHintArrow(false);
    // Every car hears the start as it hears a touch (arrows hidden, tweens
    // done), with no car greyed: the ring shows the chosen one.
    gm_.touchDown(nullptr);
    MusicController::PlayMusicByName("Move");
}

void KeyboardPlay::stepCar(CarBlockDesp& car, Int2 dir) {
    if (CarBlockDesp* shown = walkThroughCar(); shown && shown != &car) return;
    const PlayState& play = gm_.play();
    if (car.isRedCar() && play.redCarCanEscape && dir == BoardRules::exitDirection(BoardRules::exitSide(play.escapeP, play.width))) {
        driveOut();
        return;
    }
    const Move step{car.blockValue, dir};
    if (!gm_.round.fits(step)) {
        nudge(car, dir);
        return;
    }
    if (nudge_.isActive()) nudge_.complete();
    if (run_.car != car.blockValue) startRun(car);
    const RoundChange c = gm_.round.slide(step);
    if (!c.done) return;
    run_.distance = run_.distance + dir;
    gm_.view.show(c, BoardView::Motion::Settle);
    // A walk-through step is done once its car stands on the square.
    if (&car == walkThroughCar() && gm_.isCarMovedTutorTarget(&car)) leaveCar();
}

void KeyboardPlay::leaveCar() {
    if (nudge_.isActive()) nudge_.complete();
    if (run_.car == 0) return;
    const Move run = run_;
    run_ = {};
    CarBlockDesp* car = chosen();
    if (!car || car->blockValue != run.car) return;
    gm_.hints.onCarReleased(*car);
    if (gm_.round.record(run).done) gm_.view.showCount();
}

void KeyboardPlay::driveOut() {
    CarBlockDesp* target = gm_.targetCar();
    // An earned bomb waits for its car: Enter hands it the chosen car as a
    // tap would, and the target car (chosen, or none chosen) only shakes.
    if (gm_.props.isBombUsing) {
        CarBlockDesp* car = chosen() ? chosen() : target;
        leaveCar();
        gm_.input.pressCar(car);
        return;
    }
    if (!target || !gm_.play().redCarCanEscape) return;
    if (CarBlockDesp* shown = walkThroughCar(); shown && shown != target) return;
    leaveCar();
    choose(target);
    // The same press as a touch on the target car: it drives out.
    gm_.input.pressCar(target);
}

void KeyboardPlay::nudge(CarBlockDesp& car, Int2 dir) {
    if (nudge_.isActive()) nudge_.complete();
    car.finishMoveTween();
    Node& n = car.node();
    const Float2 home = car.GetPos();
    const Float2 out = home + Float2{static_cast<float>(dir.x), static_cast<float>(dir.y)} * (kNudgeCells * car.cellSize);
    nudge_ = Tweens::sequence().append(Tweens::move(n, out, kNudgeOut)).append(Tweens::move(n, home, kNudgeBack));
    nudge_.setTarget(&n);
}

// A ring around the chosen car, drawn as its child so it follows every slide.
void KeyboardPlay::updateRing() {
    CarBlockDesp* car = chosen();
    Node* ring = ring_.get();
    if (ring && (!car || ring->parent() != &car->node())) {
        ring->destroy();
        ring_ = {};
        ring = nullptr;
    }
    if (!car) return;
    SpriteRenderer* body = car->sprite();
    if (!body) return;
    if (!ring) {
        ring = &car->node().addChild(kRingName);
        ring->addComponent<SpriteRenderer>();
        ring_ = NodeRef(ring);
    }
    auto* sr = ring->getComponent<SpriteRenderer>();
    // In the car's own units: its picture and a margin of a tenth of its width.
    const Float2 size = body->size();
    const float margin = 0.1f * std::min(size.x, size.y);
    const Float2 want{size.x + 2 * margin, size.y + 2 * margin};
    const int w = static_cast<int>(std::lround(want.x * Sprite::kPixelsPerUnit)), h = static_cast<int>(std::lround(want.y * Sprite::kPixelsPerUnit));
    static std::map<std::pair<int, int>, SpritePtr> rings;
    SpritePtr& pic = rings[{w, h}];
    const float stroke = 0.06f * static_cast<float>(std::min(w, h));
    if (!pic) pic = Sprite::fromSvg("car ring " + std::to_string(w) + "x" + std::to_string(h), KeyboardFocus::ringSvg(w, h, stroke, stroke * 3, "#ffd23f"));
    if (sr->sprite() != pic) sr->setSprite(pic);
    sr->setSize(want);
    sr->sortingOrder = body->sortingOrder + kRingAboveCar;
    ring->setLocalPosition(&body->node() == &car->node() ? Float2{} : body->node().localPosition());
}
