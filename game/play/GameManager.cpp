#include "game/play/GameManager.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/UserData.h"
#include "game/board/BoardRules.h"
#include "game/play/CarBlockDesp.h"
#include "game/progress/LevelSourceConverter.h"
#include "game/screens/PlayPage.h"
#include "game/services/ZEPHADManager.h"
#include "game/solver/SolveInput.h"

#include <sstream>

using namespace engine;

GameManager::GameManager() {
    if (!Instance) Instance = this;
    else duplicate_ = true;
}

GameManager::~GameManager() {
    if (Instance == this) Instance = nullptr;
}

std::string GameManager::describe() const {
    std::ostringstream s;
    s << "GameManager " << play().width << "x" << play().height << " cars=" << allBlocks.size() << " moves=" << play().currMoves;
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

void GameManager::update(float) {
    keys.update();
    input.checkInput();
}

void GameManager::MoveChangedTo(int moves) {
    if (PlayPage::Instance) PlayPage::Instance->RefreshButtons(moves, play().canUndo());
}

Float2 GameManager::boardPoint(Float2 screen) const {
    Camera* cam = Camera::main();
    const Float2 world = cam ? cam->screenToWorld(screen) : screen;
    return moveZone ? moveZone->worldToLocal(world) : world;
}

std::array<Float2, 2> GameManager::getMovableSpace(const CarBlockDesp& car) const { return car.dragLimits(round.room(car.blockValue)); }

void GameManager::touchDown(CarBlockDesp* car) {
    for (CarBlockDesp* c : allBlocks)
        if (c->isActiveAndEnabled()) c->OnTouchDown(car, round.room(c->blockValue));
}

CarBlockDesp* GameManager::targetCar() const { return view.car(1); }

void GameManager::tryParseData() {
    const auto text = Resources::loadText(LevelSourceConverter::kSourceResource);
    if (!text) {
        Log::error("level conversion failed: the level source \"" + std::string(LevelSourceConverter::kSourceResource) + "\" cannot be read");
        return;
    }
    LevelSourceConverter::tryParseData(*text, UserData::dir());
}

// ---------------------------------------------------------------- solver input

KlotskiProblem GameManager::ConstructSolveInput() const {
    std::vector<SolveInput::Car> cars;
    cars.reserve(play().cars.size());
    for (const PlayCar& c : play().cars) cars.push_back({c.value, c.direction, c.cells});
    return SolveInput::ConstructSolveInput(cars, play().width, play().height, play().escapeP);
}

Int2 GameManager::getSolveEscapePoint() const { return SolveInput::getSolveEscapePoint(play().escapeP, play().width, play().height); }
