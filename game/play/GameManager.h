#pragma once
// The play controller: sets a level up on the board, owns its cars and the
// live grid, reads the pointer every frame and turns drags into moves,
// drives the target car out when its way is free, scores the level and
// records it. Pages start, retry and leave levels through it.

#include "engine/Node.h"
#include "engine/Signal.h"
#include "engine/Sprite.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "game/board/BoardLayout.h"
#include "game/board/LevelDesp.h"
#include "game/board/PlayState.h"
#include "game/solver/HintPlan.h"
#include "game/solver/KlotskiProblem.h"
#include "game/solver/SolveStep.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CarBlockDesp;
struct AdEventArgs;
class ZEPHADManager;
namespace engine {
class SpriteRenderer;
}

class GameManager final : public engine::Component {
public:
    // The first controller made; cleared when it goes.
    static inline GameManager* Instance = nullptr;

    GameManager();
    ~GameManager() override;

    // Scene references (set by SceneBuilder).
    engine::Node* carPrefab = nullptr;
    engine::Node* moveZone = nullptr;
    engine::Node* parkBoard = nullptr;
    std::vector<engine::SpritePtr> boards;  // named width "X" height
    engine::Node* escapeImg = nullptr;
    std::vector<engine::SpritePtr> escapeImgs;  // named "exit-" height
    engine::Node* arrow = nullptr;
    engine::Node* roard = nullptr;
    engine::Node* adBreakGo = nullptr;
    engine::Node* hintBtn = nullptr;
    engine::Node* hintMask = nullptr;
    engine::Node* flyCoinPrefab = nullptr;  // one flying coin (a UI object)

    // Board: the level, its pure play state (grid, cars' cells, undo
    // history, move count, escape) and the cars' views.
    LevelDesp currLv;
    PlayState play;
    std::vector<CarBlockDesp*> allBlocks;
    Float2 offset;
    float _scale = 1;
    // The level's geometry (cell size, grid offset, car scale), made when the
    // level is laid out and handed to every car.
    BoardLayout layout;
    Int2 exitPoint;

    // Input.
    bool userCanInput = true;
    bool touchDown = false;
    CarBlockDesp* selectedCar = nullptr;
    Float2 lastFrameTouch, last2FrameTouch;
    Float2 delta;
    engine::Signal<CarBlockDesp*> OnTouchDown;
    std::vector<Int2> startHolders;

    // Play state and hints.
    bool success = false;
    bool isTutorSolving = false;
    bool isFirstLevel = false;
    int currLvAutoTip = 0;
    engine::TimerHandle HintCor;
    int hintUsetime = 0;
    std::deque<std::function<void()>> hintSequeue;
    CarBlockDesp* currTutorCar = nullptr;
    bool isBombUsing = false;
    float gameStartTime = 0;

    int CurrMoves() const { return play.currMoves; }
    void setCurrMoves(int moves);

    // Levels.
    void InitGame();
    void ReleaseGame();
    void OnNextClick();
    void GotoLevel(const std::string& groupName, int lvId);
    void ShowInterAD(const std::string& position);

    // Moves and the grid.
    std::array<Float2, 2> getMovableSpace(CarBlockDesp& car) const;
    std::vector<Int2> GetMarginHolders(const std::vector<Int2>& block, Int2 dir) const;
    // Applies a move to the play state, then lights the target car and the
    // exit arrow by the escape test.
    void UpdateMap(const std::vector<Int2>& newers, const std::vector<Int2>& olders);
    CarBlockDesp* targetCar() const;

    // Escape and scoring.
    void checkIsCanEscape();
    void escapeMove();
    int calcPlayResult() const;
    Float2 getCarEndPos() const;
    void LogFinish(int stars, const std::string& result);
    // Stars and minimum of the last escape, for the finish page.
    int lastStars = 0;
    int lastMinSteps = 0;

    // The live board for the solver; true when the target car's way out is free.
    KlotskiProblem ConstructSolveInput() const;
    Int2 getSolveEscapePoint() const;
    bool checkResult(const IntGrid& grid) const;

    // Hints, the idle tip and the first-level tutorial (GameManagerHints.cpp).
    HintPlan hintPlan;  // solutions of this level's boards so far
    void OnHintClick();
    void HintLogic(bool firstLevel);
    engine::TimerHandle HintLight();
    void playHintAnimation();
    void stopHintAnimator();
    bool isCarMovedTutorTarget(const CarBlockDesp* car) const;
    CarBlockDesp* getCarByStep(const Klotski::SolveStep& step) const;
    CarBlockDesp* MoveOneStep(const Klotski::SolveStep& step) const { return getCarByStep(step); }

    // Undo (GameManagerUndo.cpp) and the props (GameManagerProps.cpp).
    void OnUndoClick();
    void OnBombClick();
    void OnSkipClick();
    void OnRestartClick();

    // Grants coins through the coin flight to "_flycoin_anchor"; the balance
    // rises as each coin lands, and "obtain_coin" follows the last one.
    void AddCoins(int count, const std::string& origin, std::function<void()> onFlyCompleted = {});
    // Coins granted and not yet landed (kept in the store while they fly).
    static constexpr const char* kCoinsInFlightKey = "coins_in_flight";
    // At start: what the last run granted but did not land (coins in flight,
    // a reward box left unopened) is credited now.
    static void CreditCoinsInFlight();
    // The stored coins in flight, kept in 0..INT_MAX.
    static int coinsInFlight();

    // The pointer in the board-local frame (moveZone), from screen pixels.
    Float2 boardPoint(Float2 screen) const;

    void onEnable() override;
    void update(float dt) override;
    const char* typeName() const override { return "GameManager"; }
    std::string describe() const override;

private:
    void checkInput();
    bool ifClickedUIButton() const;
    void vibrate();
    void OntouchUpLogic(CarBlockDesp* car);
    // Turns a car's release into a move on the play state and settles the car.
    void settleRelease(CarBlockDesp& car, Float2 step);
    void showEscape(const BoardRules::MapUpdate& u);
    void RecordMove(CarBlockDesp& car);
    void MoveChangedTo(int moves);
    void FillMap(const LevelDesp& lvDesp);
    engine::SpritePtr getBoardImg(const std::string& name);
    void setEscapPoint(int num, Int2 exit, Int2 boardSize);
    void setArrowPositionAndRotate();
    void setRoard();
    void fitBoard();
    void onInterAdClosed(ZEPHADManager* sender, const AdEventArgs& args);

    void hintStep(int order, const Klotski::SolveStep& move);
    void endHint();
    void showStepPointer(CarBlockDesp& car, const Klotski::SolveStep& move, bool needOrderUp);
    engine::SpriteRenderer* hintSquare() const;

    int maxSteps_ = 0;
    bool bannerShown_ = false;
    bool grantsChecked_ = false;
    bool duplicate_ = false;
    engine::Connection interClosed_;
    engine::Tween tutorialStart_;
    engine::Tween hintPause_;  // the short pause before a hint step shows
};
