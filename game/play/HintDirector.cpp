#include "game/play/HintDirector.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/Strings.h"
#include "game/board/BoardRules.h"
#include "game/board/CarPalette.h"
#include "game/board/GameConstant.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/MusicController.h"
#include "game/screens/PlayPage.h"
#include "game/screens/TutorBanner.h"
#include "game/services/StatisticsController.h"
#include "game/services/ZEPHADManager.h"
#include "game/solver/EngineSolverHooks.h"
#include "game/solver/KlotskiSolver.h"

#include <algorithm>
#include <memory>

using namespace engine;

namespace {
constexpr float kStepPause = 0.3f;
constexpr float kTutorialDelay = 1.0f;
constexpr float kMaskAlpha = 0.7f;
constexpr float kMaskMargin = 1.3f;  // board units beyond the cells
constexpr float kMaskSolid = 0.84f;  // the solid middle of the mask's picture, hint_veil

// What the tutorial's line says for a step: the car by its colour and kind
// and the way to move it; the target car's last move drives it out.
std::string tutorLine(const CarBlockDesp& car, Int2 distance, int order, int maxSteps) {
    const bool first = order == 1;
    if (car.blockType() == BlockType::RedCar && order == maxSteps) return tr(first ? "tutor.drive" : "tutor.drive_next");
    const bool truck = car.blockType() == BlockType::_1X3 || car.blockType() == BlockType::_3X1;
    const char* way = distance.x > 0 ? "tutor.right" : distance.x < 0 ? "tutor.left" : distance.y > 0 ? "tutor.up" : "tutor.down";
    std::string colour = CarPalette::colourName(car.blockValue);
    std::replace(colour.begin(), colour.end(), ' ', '_');
    const std::string carWords = tr((truck ? "tutor.truck." : "tutor.car.") + colour);
    return tr(first ? "tutor.drag" : "tutor.drag_next", {{"car", carWords}, {"way", tr(way)}});
}

void showTutorLine(const std::string& words, bool dim, std::optional<Float2> reach = {}) {
    if (TutorBanner::Instance) TutorBanner::Instance->Show(words, dim, reach);
}

void hideTutorLine() {
    if (TutorBanner::Instance) TutorBanner::Instance->Hide();
}

} // namespace

std::optional<std::vector<Klotski::SolveStep>> HintDirector::solveBoard() {
    const PlayState& play = gm_.play();
    if (auto known = hintPlan.find(play.map, play.escapeP)) return known;
    KlotskiProblem p = gm_.ConstructSolveInput();
    KlotskiSolver solver(p, EngineSolverHooks::make());
    auto steps = solver.solve();
    if (steps) hintPlan.remember(play.map, play.escapeP, *steps);
    return steps;
}

void HintDirector::OnHintClick() {
    // A free way out needs no hint; asking the grid as well covers a level
    // that starts with its way free, so no coins are paid for nothing.
    if (gm_.success() || gm_.isTutorSolving() || gm_.play().redCarCanEscape || gm_.play().freeWayOut()) return;
    MusicController::PlayMusicByName("Click");
    StatisticsController* stats = StatisticsController::Instance;
    const int coins = ApplicationModel::DiamondCnt();
    if (coins < GameConstant::HintPrice) {
        if (PlayPage::Instance)
            PlayPage::Instance->ShowTip([this] {
                // The video may end after the level was left or solved.
                if (!gm_.success() && !gm_.allBlocks.empty()) HintLogic(false);
            });
    } else {
        // The balance is stored before the hint runs: a crash after this
        // point costs the coins but never gives a free hint.
        ApplicationModel::setDiamondCnt(coins - GameConstant::HintPrice);
        HintLogic(false);
        if (stats)
            stats->LogEventWithParam(GameConstant::ConsumeCoin,
                                     {{"product_type", std::string(GameConstant::HintProp)},
                                      {"coin_num", static_cast<int32_t>(GameConstant::HintPrice)},
                                      {"origin", ApplicationModel::currModelName() + "_" + std::to_string(ApplicationModel::currLevelIndex())}});
    }
    if (stats) stats->LogEventWithParam(GameConstant::HintClick, {{"time", static_cast<int32_t>(hintUsetime)}});
}

CarBlockDesp* HintDirector::getCarByStep(const Klotski::SolveStep& step) const { return gm_.view.car(step.blockId); }

bool HintDirector::isCarMovedTutorTarget(const CarBlockDesp* car) const {
    return car && car->tutorTargetHolders.size() == car->holders.size() && car->tutorTargetHolders == car->holders;
}

void HintDirector::HintLogic(bool firstLevel) {
    if (gm_.play().freeWayOut()) {
        gm_.round.setBusy(false);
        Log::debug("the map has solution");
        // A pointer left from an earlier step would stay on screen otherwise.
        if (currTutorCar) {
            currTutorCar->HideHintArrow(true);
            currTutorCar = nullptr;
        }
        if (gm_.hintMask) gm_.hintMask->setActive(false);
        if (!isFirstLevel && gm_.hintBtn) gm_.hintBtn->setActive(true);
        if (isFirstLevel) showTutorLine(tr("tutor.drive_next"), false);
        return;
    }
    auto steps = solveBoard();
    if (steps) {
        ++hintUsetime;
        gm_.round.setBusy(true);
        if (steps->size() > 1 && !firstLevel) steps->pop_back();
        gm_.touchDown(nullptr);
        stopIdleTip();
        stopHintAnimator();
        maxSteps_ = static_cast<int>(steps->size());
        int order = 1;
        for (const Klotski::SolveStep& s : *steps) {
            hintSequeue.push_back([this, order, s] { hintStep(order, s); });
            ++order;
        }
    } else {
        Log::debug("error");
    }
    hintSequeue.push_back([this] { endHint(); });
    runNext();
}

// The top and bottom of the mask's solid middle on screen, as fractions of
// the screen's height from its top: where the page's bands meet it.
std::optional<Float2> HintDirector::maskReach() const {
    const Camera* cam = Camera::main();
    auto* sr = gm_.hintMask ? gm_.hintMask->getComponent<SpriteRenderer>() : nullptr;
    if (!cam || !sr || Screen::height() <= 0) return std::nullopt;
    const Bounds b = sr->bounds();
    const float half = b.size.y * kMaskSolid / 2;
    const float h = static_cast<float>(Screen::height());
    return Float2{cam->worldToScreen({b.center.x, b.center.y + half}).y / h, cam->worldToScreen({b.center.x, b.center.y - half}).y / h};
}

SpriteRenderer* HintDirector::hintSquare() const {
    Node* sq = gm_.hintMask ? gm_.hintMask->childNamed("hint squar") : nullptr;
    return sq ? sq->getComponent<SpriteRenderer>() : nullptr;
}

void HintDirector::showStepPointer(CarBlockDesp& car, const Klotski::SolveStep& move, bool needOrderUp) {
    car.tutorTargetHolders = BoardRules::shifted(car.holders, car.direction, move.distance);
    SpriteRenderer* sq = hintSquare();
    if (gm_.hintMask) gm_.hintMask->setActive(true);
    if (sq) {
        sq->node().setLocalPosition(car.node().localPosition() +
                                    Float2{static_cast<float>(move.distance.x), static_cast<float>(move.distance.y)} * gm_.layout.cellSize);
        sq->node().setActive(true);
    }
    car.ShowHintArrow(move.distance, sq, needOrderUp);
}

void HintDirector::hintStep(int order, const Klotski::SolveStep& move) {
    hintPause_.kill();
    // The car of the step before goes back under the mask.
    if (currTutorCar) currTutorCar->HideHintArrow(true);
    currTutorCar = getCarByStep(move);
    SpriteRenderer* sq = hintSquare();
    if (currTutorCar) {
        currTutorCar->HideHintArrow(true);
        // Until this step shows, an old target must not count as reached.
        currTutorCar->tutorTargetHolders.clear();
        if (sq) sq->node().setActive(false);
    }
    hintPause_ = Tweens::sequence().appendInterval(kStepPause).onComplete([this, order, move] {
        if (!currTutorCar) return;
        if (gm_.hintMask)
            if (auto* sr = gm_.hintMask->getComponent<SpriteRenderer>()) {
                sr->setColor(order == maxSteps_ ? Color::black(0) : Color::black(kMaskAlpha));
                sr->setEnabled(isFirstLevel);
                // Solid over the whole board and its frame, whatever its cell
                // counts; the picture's soft edge lies outside.
                const float cw = gm_.layout.cellSize;
                sr->setSize(Float2{static_cast<float>(gm_.play().width) * cw + kMaskMargin, static_cast<float>(gm_.play().height) * cw + kMaskMargin} /
                            kMaskSolid);
            }
        if (isFirstLevel) showTutorLine(tutorLine(*currTutorCar, move.distance, order, maxSteps_), order != maxSteps_, maskReach());
        showStepPointer(*currTutorCar, move, isFirstLevel);
    });
    hintPause_.setTarget(&gm_.node());
}

void HintDirector::endHint() {
    hintPause_.kill();
    gm_.round.setBusy(false);
    // A wrong move hides the hint button while the walk-through starts over;
    // outside the tutorial it comes back once the walk-through is done.
    if (!isFirstLevel && gm_.hintBtn) gm_.hintBtn->setActive(true);
    if (currTutorCar) {
        if (gm_.hintMask) gm_.hintMask->setActive(false);
        currTutorCar->HideHintArrow(true);
        currTutorCar = nullptr;
    }
    if (isFirstLevel) hideTutorLine();
}

TimerHandle HintDirector::HintLight() {
    auto elapsed = std::make_shared<float>(-1.0f);
    return Timers::everyFrame(
        [this, elapsed](float dt) {
            if (*elapsed < 0) {
                if (gm_.isTutorSolving() || gm_.success()) return false;
                *elapsed = 0;
            }
            // Idle time the player could not use is no idle time: the wait
            // starts from nothing once the board is theirs again.
            if (gm_.props.isBombUsing || boardCovered()) {
                *elapsed = 0;
                return true;
            }
            *elapsed += dt;
            if (*elapsed < GameConstant::hintBtnInterval) return true;
            // A level skipped by video is solved without a touch on the
            // board, which is what stops this timer: no tip over the finish.
            if (gm_.success()) return false;
            if (currLvAutoTip <= 0) {
                playHintAnimation();
                return false;
            }
            --currLvAutoTip;
            auto steps = solveBoard();
            if (!steps) {
                Log::debug("error");
                return false;
            }
            if (steps->empty()) return false;
            if (CarBlockDesp* c = getCarByStep(steps->front())) {
                if (gm_.hintMask)
                    if (auto* sr = gm_.hintMask->getComponent<SpriteRenderer>()) sr->setEnabled(false);
                showStepPointer(*c, steps->front(), false);
            }
            return false;
        },
        &gm_.node());
}

void HintDirector::playHintAnimation() {
    Node* hintBtn = gm_.hintBtn;
    if (!hintBtn) return;
    auto* anim = hintBtn->getComponent<Animator>();
    if (anim) anim->setEnabled(true);
    for (const char* name : {"pop", "light mask"})
        if (Node* n = hintBtn->childNamed(name)) n->setActive(true);
    if (anim) anim->play("hint", 0, 0);
}

void HintDirector::stopHintAnimator() {
    Node* hintBtn = gm_.hintBtn;
    if (!hintBtn) return;
    for (const char* name : {"pop", "light mask"})
        if (Node* n = hintBtn->childNamed(name)) n->setActive(false);
    if (auto* anim = hintBtn->getComponent<Animator>()) anim->setEnabled(false);
}

void HintDirector::startLevel(bool tutorial) {
    currLvAutoTip = GameConstant::AutoTipCount;
    playHintAnimation();
    isFirstLevel = tutorial;
    if (!tutorial) {
        gm_.round.startPlay();
        stopHintAnimator();
        if (gm_.hintBtn) gm_.hintBtn->setActive(true);
        HintCor = HintLight();
        return;
    }
    gm_.round.holdForTutorial();
    if (gm_.hintBtn) gm_.hintBtn->setActive(false);
    tutorialStart_ = Tweens::sequence().appendInterval(kTutorialDelay).onComplete([this] {
        // (A skip's reward may have solved the level meanwhile.)
        gm_.round.startPlay();
        HintLogic(isFirstLevel);
    });
    tutorialStart_.setTarget(&gm_.node());
}

void HintDirector::release() {
    hintUsetime = 0;
    // A pending tutorial start belongs to the board being released.
    tutorialStart_.kill();
    hintPause_.kill();
    hintSequeue.clear();
    currTutorCar = nullptr;
    stopIdleTip();
    stopHintAnimator();
    if (gm_.hintMask) gm_.hintMask->setActive(false);
    hideTutorLine();
}

void HintDirector::onCarReleased(CarBlockDesp& car) {
    if (!gm_.isTutorSolving()) {
        car.HideHintArrow(true);
        if (gm_.hintMask) gm_.hintMask->setActive(false);
    } else if (!isCarMovedTutorTarget(&car)) {
        car.HideHintArrow(true);
        hintSequeue.clear();
        gm_.round.setBusy(true);
        HintLogic(isFirstLevel);
        if (gm_.hintBtn) gm_.hintBtn->setActive(false);
    } else {
        runNext();
    }
    for (CarBlockDesp* c : gm_.allBlocks) c->ArrowActive(false);
    restartIdleTip();
}

void HintDirector::onBoardChanged() {
    const bool walking = gm_.isTutorSolving();
    hintPause_.kill();
    hintSequeue.clear();
    hideAll();
    currTutorCar = nullptr;
    if (walking) HintLogic(isFirstLevel);
    restartIdleTip();
}

void HintDirector::restartIdleTip() {
    HintCor.stop();
    stopHintAnimator();
    HintCor = HintLight();
}

void HintDirector::onBombArmed() {
    // A walk-through keeps its pointer: the bomb may take that car too.
    if (gm_.isTutorSolving()) return;
    for (CarBlockDesp* c : gm_.allBlocks) c->HideHintArrow(true);
    if (gm_.hintMask) gm_.hintMask->setActive(false);
}

bool HintDirector::boardCovered() const {
    if (ZEPHADManager* ads = ZEPHADManager::Instance; ads && ads->adPageShown()) return true;
    const Camera* cam = Camera::main();
    if (!cam || !gm_.moveZone) return false;
    return EventSystem::modalLayerAt(cam->worldToScreen(gm_.moveZone->worldPosition()));
}

void HintDirector::stopIdleTip() {
    HintCor.stop();
    HintCor = {};
}

void HintDirector::runNext() {
    if (hintSequeue.empty()) return;
    auto next = std::move(hintSequeue.front());
    hintSequeue.pop_front();
    next();
}

void HintDirector::hideAll() {
    for (CarBlockDesp* c : gm_.allBlocks) c->HideHintArrow(true);
    if (gm_.hintMask) gm_.hintMask->setActive(false);
    hideTutorLine();
}
