#pragma once
// The play controller: a thin front whose operations the pages and the scene
// call, over six parts with one job each: input and drag (PlayInput), the
// hints and the tutorial (HintDirector), the props (PlayProps), the level's
// course (LevelFlow), the keyboard (KeyboardPlay), the finish page's
// replay of the best solution (BestReplay) and its review strip and Share
// (FinishExtras). The level's grid, cars' cells,
// history, count, phase and busy state are the pure PlayRound, which every
// part moves by car and distance; BoardView shows each of its answers, and
// the cars' views are CarBlockDesp.

#include "engine/Node.h"
#include "engine/Signal.h"
#include "engine/Sprite.h"
#include "engine/Timers.h"
#include "game/play/BestReplay.h"
#include "game/play/BoardView.h"
#include "game/play/FinishExtras.h"
#include "game/board/BoardLayout.h"
#include "game/board/LevelDesp.h"
#include "game/board/PlayRound.h"
#include "game/play/HintDirector.h"
#include "game/play/KeyboardPlay.h"
#include "game/play/LevelFlow.h"
#include "game/play/PlayInput.h"
#include "game/play/PlayProps.h"
#include "game/solver/KlotskiProblem.h"
#include "game/solver/SolveStep.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CarBlockDesp;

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
    engine::Node* bombBtn = nullptr;
    engine::Node* hintMask = nullptr;
    engine::Node* flyCoinPrefab = nullptr;  // one flying coin (a UI object)
    engine::Node* bombTip = nullptr;  // the play page's line while a bomb is armed

    // The level, its round (play state, phase, busy) and the cars' views.
    LevelDesp currLv;
    PlayRound round;
    const PlayState& play() const { return round.state(); }
    std::vector<CarBlockDesp*> allBlocks;
    // Shows each change of the round: cars, lights, the count.
    BoardView view{round, allBlocks, arrow};
    // The level's geometry (cell size, grid offset, car scale), made when the
    // level is laid out and handed to every car.
    BoardLayout layout;
    Float2 offset;
    float _scale = 1;
    Int2 exitPoint;  // the exit cell, counted from 1

    // The board takes touches.
    bool userCanInput() const { return round.takesTouches(); }
    bool success() const { return round.solved(); }
    // A hint's walk-through, the tutorial or an undo slide runs: props and leaving wait.
    bool isTutorSolving() const { return round.busy(); }
    // Every car on the board hears every touch-down (car null when a hint or
    // the keyboard starts), with its drag limits from the round.
    void touchDown(CarBlockDesp* car);

    // The parts.
    PlayInput input{*this};
    HintDirector hints{*this};
    PlayProps props{*this};
    LevelFlow flow{*this};
    KeyboardPlay keys{*this};
    BestReplay replay{*this};
    FinishExtras extras{*this};

    int CurrMoves() const { return play().currMoves; }

    // Levels.
    void InitGame() { flow.InitGame(); }
    // The finish page's Share.
    void ShareResult() { extras.share(); }
    void ReleaseGame() { flow.ReleaseGame(); }
    void OnNextClick() { flow.OnNextClick(); }
    void GotoLevel(const std::string& groupName, int lvId) { flow.GotoLevel(groupName, lvId); }
    // A shared board that is no catalogue level, solved (minSteps its optimum).
    void OpenShared(const std::string& code, const LevelDesp& board) { flow.OpenShared(code, board); }
    // A day's daily puzzle; false when the day has none.
    bool OpenDaily(CivilDate day) { return flow.OpenDaily(day); }
    void ShowInterAD(const std::string& position) { flow.ShowInterAD(position); }
    // The finish page's replay of the level's best solution, and its skip.
    void ShowBest() { replay.Start(); }
    void SkipBest() { replay.Skip(); }

    // Moves and the grid.
    std::array<Float2, 2> getMovableSpace(const CarBlockDesp& car) const;
    CarBlockDesp* targetCar() const;

    // Escape and scoring.
    void escapeMove() { flow.escapeMove(); }
    int calcPlayResult() const { return play().stars(); }
    Float2 getCarEndPos() const { return flow.getCarEndPos(); }
    void LogFinish(int stars, const std::string& result) { flow.LogFinish(stars, result); }

    // The live board for the solver; true when the target car's way out is free.
    KlotskiProblem ConstructSolveInput() const;
    Int2 getSolveEscapePoint() const;
    bool checkResult(const IntGrid& grid) const { return BoardRules::freeWayOut(grid, play().escapeP); }

    // Hints, the idle tip and the first-level tutorial.
    void OnHintClick() { hints.OnHintClick(); }
    void HintLogic(bool firstLevel) { hints.HintLogic(firstLevel); }
    engine::TimerHandle HintLight() { return hints.HintLight(); }
    void playHintAnimation() { hints.playHintAnimation(); }
    void stopHintAnimator() { hints.stopHintAnimator(); }
    bool isCarMovedTutorTarget(const CarBlockDesp* car) const { return hints.isCarMovedTutorTarget(car); }
    CarBlockDesp* getCarByStep(const Klotski::SolveStep& step) const { return hints.getCarByStep(step); }

    // Undo and the props.
    void OnUndoClick() { props.OnUndoClick(); }
    void OnBombClick() { props.OnBombClick(); }
    void OnSkipClick() { props.OnSkipClick(); }
    void OnRestartClick() { props.OnRestartClick(); }

    // Grants coins through the coin flight to "_flycoin_anchor"; the balance
    // rises as each coin lands, and "obtain_coin" follows the last one.
    void AddCoins(int count, const std::string& origin, std::function<void()> onFlyCompleted = {}) {
        props.AddCoins(count, origin, std::move(onFlyCompleted));
    }
    // Coins granted and not yet landed (kept in the store while they fly).
    static constexpr const char* kCoinsInFlightKey = PlayProps::kCoinsInFlightKey;
    // At start: what the last run granted but did not land (coins in flight,
    // a reward box left unopened) is credited now.
    static void CreditCoinsInFlight() { PlayProps::CreditCoinsInFlight(); }
    // The stored coins in flight, kept in 0..INT_MAX.
    static int coinsInFlight() { return PlayProps::coinsInFlight(); }

    // The development tool that makes the level catalogue: the level source
    // resource "SlideCrateGo_tessaroo" becomes Resources/tessaroo/
    // levelsData.json below the data folder, replacing an earlier one. No
    // game flow calls it; a source that cannot be read or converted logs one
    // error line and writes nothing. It needs none of the controller's state.
    void tryParseData();

    // The pointer in the board-local frame (moveZone), from screen pixels.
    Float2 boardPoint(Float2 screen) const;

    void onEnable() override;
    void update(float dt) override;
    const char* typeName() const override { return "GameManager"; }
    std::string describe() const override;

    void MoveChangedTo(int moves);

private:

    bool bannerShown_ = false;
    bool grantsChecked_ = false;
    bool duplicate_ = false;
};
