#include "game/play/GameManager.h"

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "game/board/BoardGrid.h"
#include "game/board/BoardRules.h"
#include "game/play/CarBlockDesp.h"
#include "game/board/GameConstant.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/FinishPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/PageBase.h"
#include "game/screens/PlayPage.h"
#include "game/screens/MusicController.h"
#include "game/services/StatisticsController.h"
#include "game/services/ZEPHADManager.h"
#include "game/solver/SolveInput.h"

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace engine;

namespace {
constexpr float kFinishPause = 0.8f;
constexpr float kInterDelay = 0.8f;
constexpr float kTutorialDelay = 1.0f;
// Room the board may take on screen, in world units: the width less a
// margin each side, and the height between the page's top and bottom bars.
constexpr float kSideMargin = 0.25f;
constexpr float kBoardRoomHeight = 10.6f;

std::string stageName() { return ApplicationModel::currModelName() + "_" + std::to_string(ApplicationModel::currLevel.lvid); }
} // namespace

GameManager::GameManager() {
    if (!Instance) Instance = this;
    else duplicate_ = true;
}

GameManager::~GameManager() {
    interClosed_.disconnect();
    if (Instance == this) Instance = nullptr;
}

std::string GameManager::describe() const {
    std::ostringstream s;
    s << "GameManager " << width << "x" << height << " cars=" << allBlocks.size() << " moves=" << currMoves;
    return s.str();
}

void GameManager::onEnable() {
    if (duplicate_) {
        // Only the first controller plays; a second one takes itself away.
        Log::error("a second GameManager removes itself");
        duplicate_ = false;
        node().removeComponent(*this);
        return;
    }
    if (!grantsChecked_) {
        grantsChecked_ = true;
        CreditCoinsInFlight();
    }
    // Only the primary pointer counts: the engine reads one pointer.
    if (!bannerShown_ && ZEPHADManager::Instance) {
        bannerShown_ = true;
        ZEPHADManager::Instance->ShowBanner();
    }
}

void GameManager::update(float) { checkInput(); }

void GameManager::setCurrMoves(int moves) {
    currMoves = moves;
    MoveChangedTo(moves);
}

void GameManager::MoveChangedTo(int moves) {
    if (PlayPage::Instance) PlayPage::Instance->RefreshButtons(moves);
}

// ---------------------------------------------------------------- levels

void GameManager::InitGame() {
    currLvAutoTip = GameConstant::AutoTipCount;
    gameStartTime = static_cast<float>(Time::realtimeSinceStartup);
    ReleaseGame();
    currLv = ApplicationModel::currLevel;
    FillMap(currLv);
    if (PlayPage::Instance) PlayPage::Instance->Show();
    if (FinishPage::Instance) FinishPage::Instance->Hide();
    ShowInterAD(GameConstant::GameStart);
    playHintAnimation();
    if (ApplicationModel::currModelName() != "Welcome" || ApplicationModel::currLevelIndex() != 0) {
        userCanInput = true;
        isFirstLevel = false;
        stopHintAnimator();
        if (hintBtn) hintBtn->setActive(true);
        HintCor = HintLight();
    } else {
        isTutorSolving = true;
        userCanInput = false;
        isFirstLevel = true;
        if (hintBtn) hintBtn->setActive(false);
        tutorialStart_ = Tweens::sequence().appendInterval(kTutorialDelay).onComplete([this] {
            userCanInput = true;
            HintLogic(isFirstLevel);
        });
        tutorialStart_.setTarget(&node());
    }
    if (StatisticsController::Instance) StatisticsController::Instance->LogEventWithParam(GameConstant::GameStart, {{"stage", stageName()}});
}

void GameManager::ReleaseGame() {
    userCanInput = false;
    isBombUsing = false;
    isTutorSolving = false;
    redCarCanEscape = false;
    success = false;
    hintUsetime = 0;
    setCurrMoves(0);
    // A pending tutorial start belongs to the board being released.
    tutorialStart_.kill();
    hintPause_.kill();
    for (CarBlockDesp* car : allBlocks) car->node().destroy();
    allBlocks.clear();
    startHolders.clear();
    changedMoves.clear();
    hintSequeue.clear();
    selectedCar = nullptr;
    currTutorCar = nullptr;
    touchDown = false;
    HintCor.stop();
    HintCor = {};
    stopHintAnimator();
    if (arrow) arrow->setActive(false);
    if (hintMask) hintMask->setActive(false);
}

void GameManager::OnNextClick() {
    std::string group;
    if (ApplicationModel::OnNextLevel(group)) {
        currLv = ApplicationModel::currLevel;
        InitGame();
        return;
    }
    // After a group's last level: the level list of the group the store names.
    if (PlayPage::Instance) PlayPage::Instance->Hide();
    if (LevelsPage::Instance) {
        LevelsPage::Instance->currGroupName = group;
        LevelsPage::Instance->Show();
    } else if (HomePage::Instance) {
        HomePage::Instance->Show();
    }
}

void GameManager::GotoLevel(const std::string& groupName, int lvId) {
    ApplicationModel::gotoGroupLevel(groupName, lvId);
    InitGame();
}

void GameManager::ShowInterAD(const std::string& position) {
    ZEPHADManager* ads = ZEPHADManager::Instance;
    if (ApplicationModel::newerProtect() || !ads || !ads->IsInterReady(position, GameConstant::gameName)) return;
    interClosed_.disconnect();
    interClosed_ = ads->OnInterClose.connect([this](ZEPHADManager* s, const AdEventArgs& a) { onInterAdClosed(s, a); });
    if (adBreakGo) adBreakGo->setActive(true);
    Tween pause = Tweens::sequence().appendInterval(kInterDelay).onComplete([this, position] {
        if (adBreakGo) adBreakGo->setActive(false);
        if (ZEPHADManager::Instance) ZEPHADManager::Instance->ShowInter(position, GameConstant::gameName);
    });
    pause.setTarget(&node());
}

void GameManager::onInterAdClosed(ZEPHADManager*, const AdEventArgs&) {
    interClosed_.disconnect();
    playHintAnimation();
}

// ---------------------------------------------------------------- layout

SpritePtr GameManager::getBoardImg(const std::string& name) {
    for (const SpritePtr& s : boards)
        if (s && s->name() == name) return s;
    Log::error("the board " + name + " dose not exit");
    return nullptr;
}

void GameManager::FillMap(const LevelDesp& lv) {
    const std::string name = std::to_string(lv.width) + "X" + std::to_string(lv.height);
    if (SpritePtr pic = getBoardImg(name); pic && parkBoard)
        if (auto* sr = parkBoard->getComponent<SpriteRenderer>()) {
            sr->setSprite(pic);
            sr->resetSize();
        }
    exitPoint = {currLv.x, currLv.y};
    width = lv.data.cols();
    height = lv.data.rows();
    map = BoardGrid::copyMap(lv.data, width, height);
    blocks = BoardGrid::getAllBlocks(lv.data, lv.blockCount, width, height);
    escapeP = {lv.x - 1, lv.y - 1};
    layout = BoardLayout::forGrid(width, height, escapeP);
    offset = layout.offset;
    _scale = layout.carScale;
    if (carPrefab && moveZone) {
        for (const Block& b : blocks) {
            Node& n = carPrefab->clone(moveZone);
            n.setName("car " + std::to_string(b.value));
            n.setActive(true);
            auto* car = n.getComponent<CarBlockDesp>();
            if (!car) continue;
            car->SetData(b, layout);
            allBlocks.push_back(car);
        }
    }
    setEscapPoint(lv.height, exitPoint, {lv.width, lv.height});
    setArrowPositionAndRotate();
    setRoard();
    fitBoard();
}

void GameManager::setEscapPoint(int num, Int2 exit, Int2 boardSize) {
    if (!escapeImg) return;
    auto* sr = escapeImg->getComponent<SpriteRenderer>();
    const std::string name = "exit-" + std::to_string(num);
    for (const SpritePtr& s : escapeImgs)
        if (s && s->name() == name && sr) {
            sr->setSprite(s);
            sr->resetSize();
            break;
        }
    Float2 p{static_cast<float>(exit.x - 1), static_cast<float>(boardSize.y - exit.y)};
    const float h = sr ? sr->size().x / 2 : 0;
    const float k = 0.5f - h / layout.cellSize;
    float turn = 0;
    switch (BoardRules::exitSide(escapeP, width)) {
    case ExitSide::Left: p = p + Float2{-1, 0} + Float2{k, 0}, turn = 180; break;
    case ExitSide::Right: p = p + Float2{1, 0} - Float2{k, 0}, turn = 0; break;
    case ExitSide::Top: p = p + Float2{0, 1} - Float2{0, k}, turn = 90; break;
    case ExitSide::Bottom: p = p + Float2{0, -1} + Float2{0, k}, turn = -90; break;
    }
    escapeImg->setLocalRotation(turn);
    escapeImg->setLocalPosition((p + offset) * layout.cellSize);
}

void GameManager::setArrowPositionAndRotate() {
    if (!arrow || !escapeImg) return;
    Float2 d;
    float turn = 0;
    switch (BoardRules::exitSide(escapeP, width)) {
    case ExitSide::Right: d = {-0.5f, 0}, turn = 0; break;
    case ExitSide::Left: d = {0.5f, 0}, turn = 180; break;
    case ExitSide::Top: d = {0, -0.5f}, turn = 90; break;
    case ExitSide::Bottom: d = {0, 0.5f}, turn = -90; break;
    }
    arrow->setLocalPosition(escapeImg->localPosition() + d * layout.cellSize);
    arrow->setLocalRotation(turn);
    arrow->setLocalScale(_scale);
}

void GameManager::setRoard() {
    if (!roard) return;
    auto* sr = roard->getComponent<SpriteRenderer>();
    const float cw = layout.cellSize;
    const ExitSide side = BoardRules::exitSide(escapeP, width);
    if (side == ExitSide::Top || side == ExitSide::Bottom) {
        if (sr) sr->setSize({cw, BoardLayout::kBoardHeight});
        roard->setLocalPosition({(offset.x + static_cast<float>(escapeP.x)) * cw, 0});
    } else {
        if (sr) sr->setSize({BoardLayout::kBoardHeight, cw});
        roard->setLocalPosition({0, (offset.y + static_cast<float>(height - 1 - escapeP.y)) * cw});
    }
}

// The board is 10.2 units tall whatever its cell count; its parent is
// scaled down where the board with its exit marker would not fit the
// screen's width or the room between the page's bars.
void GameManager::fitBoard() {
    Node* board = moveZone ? moveZone->parent() : nullptr;
    Camera* cam = Camera::main();
    if (!board || !cam) return;
    const float cw = layout.cellSize;
    Float2 half{static_cast<float>(width) * cw / 2, static_cast<float>(height) * cw / 2};
    if (parkBoard)
        if (auto* sr = parkBoard->getComponent<SpriteRenderer>()) half = {std::max(half.x, sr->size().x / 2), std::max(half.y, sr->size().y / 2)};
    if (escapeImg)
        if (auto* sr = escapeImg->getComponent<SpriteRenderer>()) {
            const Float2 p = escapeImg->localPosition();
            const float r = std::max(sr->size().x, sr->size().y) / 2;
            half = {std::max(half.x, std::abs(p.x) + r), std::max(half.y, std::abs(p.y) + r)};
        }
    const float roomW = 2 * (cam->halfWidth() - kSideMargin);
    const float s = std::min({1.0f, roomW / (2 * half.x), kBoardRoomHeight / (2 * half.y)});
    board->setLocalScale(s);
}

// ---------------------------------------------------------------- input

Float2 GameManager::boardPoint(Float2 screen) const {
    Camera* cam = Camera::main();
    const Float2 world = cam ? cam->screenToWorld(screen) : screen;
    return moveZone ? moveZone->worldToLocal(world) : world;
}

bool GameManager::ifClickedUIButton() const { return PageBase::pointerOverButton(Input::mousePosition()); }

void GameManager::vibrate() {
    if (ApplicationModel::vibrate()) MusicController::SelectionHaptic();
}

void GameManager::checkInput() {
    if (success || !userCanInput) {
        touchDown = false;
        return;
    }
    // A release that never arrived (the pointer left the window, focus was
    // lost) ends the drag as a release would.
    if (touchDown && selectedCar && !Input::getMouseButton() && !Input::getMouseButtonUp()) {
        OntouchUpLogic(selectedCar);
        selectedCar = nullptr;
    }
    if (Input::getMouseButtonDown()) {
        if (touchDown && selectedCar) {  // a press before the last release: settle that drag first
            OntouchUpLogic(selectedCar);
            selectedCar = nullptr;
        }
        if (ifClickedUIButton()) {
            touchDown = false;
            return;
        }
        // While an undo slides a car back (busy, no hint step) the board takes no touches.
        if (isTutorSolving && !currTutorCar) {
            touchDown = false;
            return;
        }
        lastFrameTouch = boardPoint(Input::mousePosition());
        Camera* cam = Camera::main();
        BoxCollider* hit = cam ? Physics2D::raycast(cam->screenToWorld(Input::mousePosition())) : nullptr;
        if (hit && !hit->node().isDestroying()) {
            HintCor.stop();
            HintCor = {};
            CarBlockDesp* car = hit->node().getComponent<CarBlockDesp>();
            if (car && std::find(allBlocks.begin(), allBlocks.end(), car) != allBlocks.end()) {
                stopHintAnimator();
                if (isTutorSolving) {
                    if (car == currTutorCar) car->HideHintArrow(false);
                    if (currTutorCar && car != currTutorCar) return;
                }
                startHolders = car->holders;
                vibrate();
                selectedCar = car;
                OnTouchDown.emit(car);
                if (car->isRedCar() && redCarCanEscape) {
                    escapeMove();
                    return;
                }
                touchDown = true;
            }
        }
    }
    if (touchDown && selectedCar) {
        const Float2 p = boardPoint(Input::mousePosition());
        delta = p - lastFrameTouch;
        selectedCar->Move(delta);
        last2FrameTouch = lastFrameTouch;
        lastFrameTouch = p;
    }
    if (Input::getMouseButtonUp()) {
        OntouchUpLogic(selectedCar);
        selectedCar = nullptr;
    }
}

void GameManager::OntouchUpLogic(CarBlockDesp* car) {
    const bool wasDragging = touchDown;
    touchDown = false;
    if (!userCanInput || !car || !wasDragging) return;
    delta = (delta + (lastFrameTouch - last2FrameTouch)) / 2;
    car->OnTouchUp(delta);
    if (!isTutorSolving) {
        car->HideHintArrow(true);
        if (hintMask) hintMask->setActive(false);
    } else if (!isCarMovedTutorTarget(car)) {
        car->HideHintArrow(true);
        hintSequeue.clear();
        isTutorSolving = true;
        HintLogic(isFirstLevel);
        if (hintBtn) hintBtn->setActive(false);
    } else if (!hintSequeue.empty()) {
        auto next = std::move(hintSequeue.front());
        hintSequeue.pop_front();
        next();
    }
    for (CarBlockDesp* c : allBlocks) c->ArrowActive(false);
    HintCor.stop();
    stopHintAnimator();
    HintCor = HintLight();
    RecordMove(*car);
}

std::array<Float2, 2> GameManager::getMovableSpace(CarBlockDesp& car) const {
    const Float2 pos = car.GetPos();
    const float cw = layout.cellSize;
    if (car.direction.y == 0) {
        const int r = BoardRules::freeRun(map, car.header({1, 0}), {1, 0});
        const int l = BoardRules::freeRun(map, car.header({-1, 0}), {-1, 0});
        return {pos + Float2{-static_cast<float>(l) * cw, 0}, pos + Float2{static_cast<float>(r) * cw, 0}};
    }
    const int u = BoardRules::freeRun(map, car.header({0, 1}), {0, -1});
    const int b = BoardRules::freeRun(map, car.header({0, -1}), {0, 1});
    return {pos + Float2{0, static_cast<float>(u) * cw}, pos + Float2{0, -static_cast<float>(b) * cw}};
}

std::vector<Int2> GameManager::GetMarginHolders(const std::vector<Int2>& block, Int2 dir) const {
    BoardRules::MarginResult r = BoardRules::marginHolders(map, block, dir);
    if (!r.directionOk) Log::error("the direction is wrong!");
    Log::debug("the gap between margin is " + std::to_string(r.gap));
    return r.cells;
}

CarBlockDesp* GameManager::targetCar() const {
    for (CarBlockDesp* c : allBlocks)
        if (c->blockValue == 1) return c;
    return nullptr;
}

void GameManager::UpdateMap(const std::vector<Int2>& newers, const std::vector<Int2>& olders) {
    redCarCanEscape = true;
    const BoardRules::MapUpdate u = BoardRules::updateMap(map, newers, olders);
    if (u.status == BoardRules::MapUpdate::Status::OldOutside) {
        Log::error("the older holders is not right");
        redCarCanEscape = false;
        return;
    }
    if (u.status == BoardRules::MapUpdate::Status::NewOutside) {
        Log::error("the newer holders is not right (" + std::to_string(u.badCell.x) + ", " + std::to_string(u.badCell.y) + ")");
        redCarCanEscape = false;
        return;
    }
    checkIsCanEscape();
    CarBlockDesp* red = targetCar();
    if (redCarCanEscape) {
        if (red) red->LightOn();
        if (arrow) arrow->setActive(true);
    } else {
        if (red) red->LightOff();
        if (arrow) arrow->setActive(false);
    }
}

void GameManager::RecordMove(CarBlockDesp& car) {
    if (car.holders.size() != startHolders.size()) return;
    if (car.holders == startHolders) return;
    const Int2 d = car.direction.y != 0 ? startHolders[0] - car.holders[0] : car.holders[0] - startHolders[0];
    changedMoves.emplace_back(static_cast<int32_t>(changedMoves.size()), car.blockValue, car.blockValue, d);
    setCurrMoves(currMoves + 1);
}

// ---------------------------------------------------------------- escape

void GameManager::checkIsCanEscape() { redCarCanEscape = BoardRules::canEscape(map, escapeP); }

int GameManager::calcPlayResult() const { return BoardRules::calcPlayResult(currMoves, currLv.minSteps); }

Float2 GameManager::getCarEndPos() const {
    const Int2 dir = BoardRules::exitDirection(BoardRules::exitSide(escapeP, width));
    const Float2 at = escapeImg ? escapeImg->localPosition() : Float2{};
    return at + Float2{static_cast<float>(dir.x), static_cast<float>(dir.y)} * (1.4f * layout.cellSize);
}

void GameManager::escapeMove() {
    MusicController::PlayMusicByName("Victory");
    for (CarBlockDesp* c : allBlocks) c->HideHintArrow(true);
    if (hintMask) hintMask->setActive(false);
    success = true;
    if (!hintSequeue.empty()) {
        auto next = std::move(hintSequeue.front());
        hintSequeue.pop_front();
        next();
    }
    const int stars = calcPlayResult();
    setCurrMoves(currMoves + 1);
    const int minSteps = currLv.minSteps;
    lastStars = stars;
    lastMinSteps = minSteps;
    if (selectedCar) {
        // The touch drives the car out; it is not being dragged, so it keeps its colour.
        if (auto* sr = selectedCar->sprite()) sr->setColor(Color::white());
        Node* self = &node();
        selectedCar->moveOut_Success(getCarEndPos(), [this, self, stars, minSteps] {
            Tween pause = Tweens::sequence().appendInterval(kFinishPause).onComplete([this, stars, minSteps] {
                if (FinishPage::Instance) FinishPage::Instance->Show(stars, currMoves, minSteps);
            });
            pause.setTarget(self);
        });
    }
    ApplicationModel::OnFinishLevel(stars);
    if (currMoves < ApplicationModel::GetCurrLvMoveRecord()) ApplicationModel::SaveLvMoveRecord(currMoves);
    selectedCar = nullptr;
    LogFinish(stars, "success");
}

void GameManager::LogFinish(int stars, const std::string& result) {
    Log::debug("will log finish");
    if (!StatisticsController::Instance) return;
    StatisticsController::Instance->LogEventWithParam(GameConstant::GameFinish,
                                                      {{"stage", stageName()},
                                                       {"time", static_cast<float>(Time::realtimeSinceStartup) - gameStartTime},
                                                       {"moves", static_cast<int32_t>(currMoves)},
                                                       {"stars", static_cast<int32_t>(stars)},
                                                       {"result", result}});
}

// ---------------------------------------------------------------- solver input

KlotskiProblem GameManager::ConstructSolveInput() const {
    std::vector<SolveInput::Car> cars;
    cars.reserve(allBlocks.size());
    for (const CarBlockDesp* c : allBlocks) cars.push_back({c->blockValue, c->direction, c->holders});
    return SolveInput::ConstructSolveInput(cars, width, height, escapeP);
}

Int2 GameManager::getSolveEscapePoint() const { return SolveInput::getSolveEscapePoint(escapeP, width, height); }

bool GameManager::checkResult(const IntGrid& grid) const { return BoardRules::freeWayOut(grid, escapeP); }
