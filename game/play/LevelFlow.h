#pragma once
// The level's course in the play controller: set-up (the board picture, the
// cars, the exit marker, arrow and road, the fit to the screen), the release,
// the next level, the interstitial ads, and the finish (the drive-out, the
// stars and records, the finish event). One part of GameManager.

#include "engine/Signal.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "game/play/SharedPlay.h"

#include <string>

class GameManager;
struct RoundResult;
struct AdEventArgs;
class ZEPHADManager;

class LevelFlow {
public:
    explicit LevelFlow(GameManager& gm) : gm_(gm) {}
    ~LevelFlow() { interClosed_.disconnect(); }

    float gameStartTime = 0;
    // Stars of the last escape.
    int lastStars = 0;

    void InitGame();
    void ReleaseGame();
    void OnNextClick();
    void GotoLevel(const std::string& groupName, int lvId);
    // Plays a shared puzzle until a catalogue level is chosen again.
    void OpenShared(const std::string& code, const LevelDesp& board);
    // Plays a day's daily puzzle as its own mode (as a shared puzzle, its
    // result in the daily record); false, with an error line, when the day
    // has no puzzle.
    bool OpenDaily(CivilDate day);
    const SharedPlay& shared() const { return shared_; }
    void ShowInterAD(const std::string& position);
    void escapeMove();
    Float2 getCarEndPos() const;
    void LogFinish(int stars, const std::string& result);
    // The one finish of a solved level, driven out or skipped: the progress
    // store (stars, best moves by the round's rule) and the finish event at
    // once, and the finish page (openFinish): a skip's at once, a drive-out's
    // once the car has left.
    void finishLevel(const RoundResult& r);
    void openFinish(const RoundResult& r);
    // The cars' views made again from the play state (any earlier ones go).
    void layCars();

private:
    void onInterAdClosed(ZEPHADManager* sender, const AdEventArgs& args);
    void FillMap();
    engine::SpritePtr getBoardImg(const std::string& name);
    void setEscapPoint(int num, Int2 exit, Int2 boardSize);
    void setArrowPositionAndRotate();
    void setRoard();
    void fitBoard();
    std::string stageName() const;

    GameManager& gm_;
    engine::Connection interClosed_;
    SharedPlay shared_;
};
