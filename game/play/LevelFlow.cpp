/*
 * Carries a level from opening to its result: picks the board, tears down the last one, builds the
 * new one on screen, and later drives the car out, records the result and opens the finish page.
 * GotoLevel, OpenShared and OpenDaily first settle what shared_ holds and then call InitGame,
 * which takes the shared board while shared_ is active and the stored current level otherwise.
 * That same state later decides where progress is saved, where Next leads and what name is logged.
 * FillMap loads the round before it places anything, since the layout, cars, marker, arrow and
 * road are all derived from the round's state.
 */
#include "game/play/LevelFlow.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "game/board/BoardRules.h"
#include "game/board/ShareCode.h"
#include "game/board/GameConstant.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/DailyPool.h"
#include "game/screens/DailyNav.h"
#include "game/screens/FinishPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/MusicController.h"
#include "game/screens/PlayPage.h"
#include "game/services/StatisticsController.h"
#include "game/services/ZEPHADManager.h"
#include "game/solver/LevelSolve.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Seconds between the end of the drive-out and the finish page.
constexpr float kFinishPause = 0.8f;
// The driven-out car stops this many cells past the board's edge.
constexpr float kDriveOutMargin = 0.25f;
// Seconds the ad-break notice stands before the ad itself is asked for.
constexpr float kInterDelay = 0.8f;
// Room the board may take on screen, in world units: the width less a
// margin each side, and the height between the page's top and bottom bars.
constexpr float kSideMargin = 0.25f;
constexpr float kBoardRoomHeight = 10.6f;
} // namespace

// The day is asked first because a daily puzzle also counts as an active shared one; the other way
// round it would be logged by its code.
std::string LevelFlow::stageName() const {
    if (const auto day = shared_.day()) return "Daily_" + DailyPuzzle::formatDate(*day);
    if (shared_.active()) return "Shared_" + shared_.code();
    return ApplicationModel::currModelName() + "_" + std::to_string(ApplicationModel::currLevel.lvid);
}

// Called again without touching shared_ or the current level, this restarts the same board. The
// old level must be released before FillMap loads the new one, because release closes the round.
void LevelFlow::InitGame() {
    gameStartTime = static_cast<float>(Time::realtimeSinceStartup);
    ReleaseGame();
    gm_.currLv = shared_.active() ? shared_.board() : ApplicationModel::currLevel;
    FillMap();
    if (PlayPage::Instance) {
        PlayPage::Instance->title = shared_.active() ? shared_.title() : "";
        PlayPage::Instance->backToDaily = shared_.day().has_value();
        PlayPage::Instance->Show();
    }
    gm_.view.showCount();
    if (FinishPage::Instance) FinishPage::Instance->Hide();
    // Returns at once: the ad comes only after the notice's 0.8 seconds, so the hints below are
    // started before it shows.
    ShowInterAD(GameConstant::GameStart);
    // A shared board leaves ApplicationModel on the last stored level, so without the first test a
    // puzzle opened after Welcome's first level would run as the tutorial.
    gm_.hints.startLevel(!shared_.active() && ApplicationModel::currModelName() == "Welcome" && ApplicationModel::currLevelIndex() == 0);
    if (StatisticsController::Instance) StatisticsController::Instance->LogEventWithParam(GameConstant::GameStart, {{"stage", stageName()}});
}

// Hints and replay let go before the cars are destroyed, since the hints keep a plain pointer to
// the car they point at. The list is emptied straight after the nodes go, so no later loop meets a
// destroyed car.
void LevelFlow::ReleaseGame() {
    gm_.round.close();
    gm_.props.disarm();
    gm_.MoveChangedTo(0);
    gm_.hints.release();
    gm_.replay.release();
    gm_.extras.stop();
    for (CarBlockDesp* car : gm_.allBlocks) car->node().destroy();
    gm_.allBlocks.clear();
    gm_.input.cancel();
    if (gm_.arrow) gm_.arrow->setActive(false);
}

void LevelFlow::OnNextClick() {
    if (shared_.active()) {
        // A shared puzzle has no next level: a daily puzzle's page again, its
        // calendar at the day just played; the page that tried it (the
        // editor); else home.
        PageBase* back = PlayPage::Instance ? PlayPage::Instance->leaveTo : nullptr;
        if (PlayPage::Instance) PlayPage::Instance->Hide();
        if (shared_.day())
            DailyNav::showAfterPlay();
        else if (back)
            back->Show();
        else if (HomePage::Instance)
            HomePage::Instance->Show();
        return;
    }
    std::string group;
    // True means the model has already moved on to the next level; on false, group names the list
    // to show instead.
    if (ApplicationModel::OnNextLevel(group)) {
        gm_.currLv = ApplicationModel::currLevel;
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

// The shared puzzle must be closed before InitGame, which would otherwise load its board again
// instead of the level asked for. Clearing leaveTo drops the page an earlier try-out wanted to
// return to.
void LevelFlow::GotoLevel(const std::string& groupName, int lvId) {
    shared_.close();
    if (PlayPage::Instance) PlayPage::Instance->leaveTo = nullptr;
    ApplicationModel::gotoGroupLevel(groupName, lvId);
    InitGame();
}

// leaveTo is wiped here, so a page that wants Next to lead back to it has to set itself after this
// call, not before.
void LevelFlow::OpenShared(const std::string& code, const LevelDesp& board) {
    shared_.open(code, board);
    if (PlayPage::Instance) PlayPage::Instance->leaveTo = nullptr;
    InitGame();
}

// Takes the day's puzzle from the pool, turns it into a share code and opens that code, so a daily
// runs on the same kind of board as a shared one. Each step runs only if the one before gave a
// value. shared_ changes only once the board is there, so a false return leaves the current level
// as it was.
bool LevelFlow::OpenDaily(CivilDate day) {
    const LevelDesp* lv = DailyPool::puzzle(day);
    const auto code = lv ? ShareCode::encode(*lv) : std::nullopt;
    // Starts as the reason for a failure in the first two steps; openCode is handed the string to
    // put its own reason in.
    std::string why = lv ? "its board has no share code" : "no daily pool";
    const auto board = code ? LevelSolve::openCode(*code, &why) : std::nullopt;
    if (!board) {
        Log::error("daily puzzle " + DailyPuzzle::formatDate(day) + ": " + why);
        DailyNav::showAfterPlay();  // the page that asked stays up
        return false;
    }
    Log::debug("Open daily puzzle " + DailyPuzzle::formatDate(day) + " " + *code + " (" + std::to_string(board->minSteps) + " moves at best)");
    shared_.openDaily(day, *code, *board);
    InitGame();
    return true;
}

void LevelFlow::ShowInterAD(const std::string& position) {
    ZEPHADManager* ads = ZEPHADManager::Instance;
    if (ApplicationModel::newerProtect() || !ads || !ads->IsInterReady(position, GameConstant::gameName)) return;
    // Dropping the earlier connection first keeps a single handler when two levels start without
    // an ad closing in between.
    interClosed_.disconnect();
    interClosed_ = ads->OnInterClose.connect([this](ZEPHADManager* s, const AdEventArgs& a) { onInterAdClosed(s, a); });
    if (gm_.adBreakGo) gm_.adBreakGo->setActive(true);
    // The position is captured as a copy because the caller's string may be gone when the pause
    // ends. The ad manager is looked up again for the same reason: time has passed.
    Tween pause = Tweens::sequence().appendInterval(kInterDelay).onComplete([this, position] {
        if (gm_.adBreakGo) gm_.adBreakGo->setActive(false);
        if (ZEPHADManager::Instance) ZEPHADManager::Instance->ShowInter(position, GameConstant::gameName);
    });
    pause.setTarget(&gm_.node());
}

// Disconnects itself, so one shown ad starts the hint animation once and later ads closed
// elsewhere do not.
void LevelFlow::onInterAdClosed(ZEPHADManager*, const AdEventArgs&) {
    interClosed_.disconnect();
    gm_.hints.playHintAnimation();
}

SpritePtr LevelFlow::getBoardImg(const std::string& name) {
    for (const SpritePtr& s : gm_.boards)
        if (s && s->name() == name) return s;
    Log::error("the board " + name + " dose not exit");
    return nullptr;
}

// The order matters: the layout needs the loaded round, the cars need the layout, the arrow is
// placed from the exit marker, and fitBoard measures the marker and board picture last. A board 6
// wide and 7 high looks for the picture "6X7"; if there is none, the previous picture stays.
void LevelFlow::FillMap() {
    const LevelDesp& lv = gm_.currLv;
    Node* parkBoard = gm_.parkBoard;
    const std::string name = std::to_string(lv.width) + "X" + std::to_string(lv.height);
    if (SpritePtr pic = getBoardImg(name); pic && parkBoard)
        if (auto* sr = parkBoard->getComponent<SpriteRenderer>()) {
            sr->setSprite(pic);
            sr->resetSize();
        }
    gm_.exitPoint = {lv.x, lv.y};
    gm_.round.load(lv);
    gm_.layout = BoardLayout::forGrid(gm_.play().width, gm_.play().height, gm_.play().escapeP);
    gm_.offset = gm_.layout.offset;
    gm_._scale = gm_.layout.carScale;
    layCars();
    setEscapPoint(lv.height, gm_.exitPoint, {lv.width, lv.height});
    setArrowPositionAndRotate();
    setRoard();
    fitBoard();
}

// Builds one node per car from the round's live state, not from currLv. It clears the old cars
// itself, so it can be run again on its own without doubling them.
void LevelFlow::layCars() {
    for (CarBlockDesp* car : gm_.allBlocks) car->node().destroy();
    gm_.allBlocks.clear();
    if (!gm_.carPrefab || !gm_.moveZone) return;
    for (const PlayCar& c : gm_.play().cars) {
        Node& n = gm_.carPrefab->clone(gm_.moveZone);
        n.setName("car " + std::to_string(c.value));
        n.setActive(true);
        auto* car = n.getComponent<CarBlockDesp>();
        if (!car) continue;
        car->SetData({c.cells, c.value}, gm_.layout);
        gm_.allBlocks.push_back(car);
    }
}

void LevelFlow::setEscapPoint(int num, Int2 exit, Int2 boardSize) {
    Node* escapeImg = gm_.escapeImg;
    if (!escapeImg) return;
    const BoardLayout& layout = gm_.layout;
    auto* sr = escapeImg->getComponent<SpriteRenderer>();
    const std::string name = "exit-" + std::to_string(num);
    for (const SpritePtr& s : gm_.escapeImgs)
        if (s && s->name() == name && sr) {
            sr->setSprite(s);
            sr->resetSize();
            break;
        }
    // The exit counts from 1 with y downwards; the board frame counts from 0 with y upwards. On a
    // 6 by 6 board, exit (6, 3) becomes (5, 3).
    Float2 p{static_cast<float>(exit.x - 1), static_cast<float>(boardSize.y - exit.y)};
    const float h = sr ? sr->size().x / 2 : 0;
    // Sets the marker's inner edge on the board's edge. With a cell of 1.7 and a marker 0.68 long,
    // h is 0.34 and k is 0.3, so the marker's centre lies 1 - 0.3 = 0.7 cells from the exit cell's
    // centre: 0.5 to the edge and 0.2 for half the marker. Its x size serves vertical exits too,
    // because the marker is turned.
    const float k = 0.5f - h / layout.cellSize;
    float turn = 0;
    switch (BoardRules::exitSide(gm_.play().escapeP, gm_.play().width)) {
    case ExitSide::Left: p = p + Float2{-1, 0} + Float2{k, 0}, turn = 180; break;
    case ExitSide::Right: p = p + Float2{1, 0} - Float2{k, 0}, turn = 0; break;
    case ExitSide::Top: p = p + Float2{0, 1} - Float2{0, k}, turn = 90; break;
    case ExitSide::Bottom: p = p + Float2{0, -1} + Float2{0, k}, turn = -90; break;
    }
    escapeImg->setLocalRotation(turn);
    escapeImg->setLocalPosition((p + layout.offset) * layout.cellSize);
}

// Sits half a cell inward from the marker and is turned the same way, so setEscapPoint must have
// placed the marker first.
void LevelFlow::setArrowPositionAndRotate() {
    Node* arrow = gm_.arrow;
    Node* escapeImg = gm_.escapeImg;
    if (!arrow || !escapeImg) return;
    Float2 d;
    float turn = 0;
    switch (BoardRules::exitSide(gm_.play().escapeP, gm_.play().width)) {
    case ExitSide::Right: d = {-0.5f, 0}, turn = 0; break;
    case ExitSide::Left: d = {0.5f, 0}, turn = 180; break;
    case ExitSide::Top: d = {0, -0.5f}, turn = 90; break;
    case ExitSide::Bottom: d = {0, 0.5f}, turn = -90; break;
    }
    arrow->setLocalPosition(escapeImg->localPosition() + d * gm_.layout.cellSize);
    arrow->setLocalRotation(turn);
    arrow->setLocalScale(gm_.layout.carScale);
}

// A strip one cell wide across the whole board, along the exit's row or column. Rows are flipped
// as y points up: with 6 rows, escape row 2 lies at 6 - 1 - 2 = 3.
void LevelFlow::setRoard() {
    Node* roard = gm_.roard;
    if (!roard) return;
    auto* sr = roard->getComponent<SpriteRenderer>();
    const PlayState& play = gm_.play();
    const Float2 offset = gm_.layout.offset;
    const float cw = gm_.layout.cellSize;
    const ExitSide side = BoardRules::exitSide(play.escapeP, play.width);
    if (side == ExitSide::Top || side == ExitSide::Bottom) {
        if (sr) sr->setSize({cw, BoardLayout::kBoardHeight});
        roard->setLocalPosition({(offset.x + static_cast<float>(play.escapeP.x)) * cw, 0});
    } else {
        if (sr) sr->setSize({BoardLayout::kBoardHeight, cw});
        roard->setLocalPosition({0, (offset.y + static_cast<float>(play.height - 1 - play.escapeP.y)) * cw});
    }
}

// The board is 10.2 units tall whatever its cell count; its parent is
// scaled down where the board with its exit marker would not fit the
// screen's width or the room between the page's bars.
void LevelFlow::fitBoard() {
    Node* board = gm_.moveZone ? gm_.moveZone->parent() : nullptr;
    Camera* cam = Camera::main();
    if (!board || !cam) return;
    Node* parkBoard = gm_.parkBoard;
    Node* escapeImg = gm_.escapeImg;
    const float cw = gm_.layout.cellSize;
    // Half the room needed on each side of the board's centre. It starts from the bare grid and
    // only grows, by the board picture and then by the marker's far end.
    Float2 half{static_cast<float>(gm_.play().width) * cw / 2, static_cast<float>(gm_.play().height) * cw / 2};
    if (parkBoard)
        if (auto* sr = parkBoard->getComponent<SpriteRenderer>()) half = {std::max(half.x, sr->size().x / 2), std::max(half.y, sr->size().y / 2)};
    if (escapeImg)
        if (auto* sr = escapeImg->getComponent<SpriteRenderer>()) {
            const Float2 p = escapeImg->localPosition();
            const float r = std::max(sr->size().x, sr->size().y) / 2;
            half = {std::max(half.x, std::abs(p.x) + r), std::max(half.y, std::abs(p.y) + r)};
        }
    const float roomW = 2 * (cam->halfWidth() - kSideMargin);
    // The cap of 1 means the board is never enlarged. With a camera half width of 5 and half sizes
    // of 5.1, the width gives 9.5 / 10.2 = 0.93 and the height 10.6 / 10.2 = 1.04, so the scale is
    // 0.93.
    const float s = std::min({1.0f, roomW / (2 * half.x), kBoardRoomHeight / (2 * half.y)});
    board->setLocalScale(s);
}

// Out through the exit marker until the whole car is past the board's
// picture and the marker: at least 1.4 cells beyond the marker.
Float2 LevelFlow::getCarEndPos() const {
    const Int2 exitDir = BoardRules::exitDirection(BoardRules::exitSide(gm_.play().escapeP, gm_.play().width));
    const Float2 dir{static_cast<float>(exitDir.x), static_cast<float>(exitDir.y)};
    // The exit direction has one zero part, so this picks a size's width for a side exit and its
    // height for a top or bottom one.
    auto along = [dir](Float2 v) { return std::abs(v.x * dir.x) + std::abs(v.y * dir.y); };
    const float cw = gm_.layout.cellSize;
    const Float2 at = gm_.escapeImg ? gm_.escapeImg->localPosition() : Float2{};
    const float marker = std::abs(at.x * dir.x + at.y * dir.y);
    float edge = marker;
    if (gm_.escapeImg)
        if (auto* sr = gm_.escapeImg->getComponent<SpriteRenderer>()) edge += std::max(sr->size().x, sr->size().y) / 2;
    if (gm_.parkBoard)
        if (auto* sr = gm_.parkBoard->getComponent<SpriteRenderer>()) edge = std::max(edge, along(sr->size()) / 2);
    float half = cw;  // a two-cell target car
    if (const CarBlockDesp* red = gm_.targetCar())
        if (const SpriteRenderer* sr = red->sprite()) half = along(sr->size() * red->node().localScale().x) / 2;
    // Measured from the marker's centre. With a cell of 1.7, an edge 0.4 past the marker and a
    // half car of 1.7, the sum is 0.4 + 1.7 + 0.425 = 2.525, which beats the minimum of 2.38.
    const float beyond = std::max(1.4f * cw, edge - marker + half + kDriveOutMargin * cw);
    return at + dir * beyond;
}

// The result is recorded at once, while the finish page waits for the car's drive-out and the
// pause after it. Leaving during the animation therefore loses no progress.
void LevelFlow::escapeMove() {
    MusicController::PlayMusicByName("Victory");
    gm_.hints.hideAll();
    const RoundChange out = gm_.round.driveOut();
    if (!out.solved) return;
    gm_.extras.startReview(out);
    gm_.hints.runNext();
    const int stars = out.solved->stars;
    lastStars = stars;
    // A reference to the input's own selection, so clearing it below also makes the input let go
    // of the car while it drives off.
    CarBlockDesp*& car = gm_.input.selectedCar;
    gm_.view.show(out);
    if (car) {
        // The touch drives the car out; it is not being dragged, so it keeps its colour.
        if (auto* sr = car->sprite()) sr->setColor(Color::white());
        Node* self = &gm_.node();
        // Copied because the callbacks run after this function, and out with it, has ended.
        const RoundResult result = *out.solved;
        car->moveOut_Success(out.to, getCarEndPos(), [this, self, result] {
            Tween pause = Tweens::sequence().appendInterval(kFinishPause).onComplete([this, result] { openFinish(result); });
            pause.setTarget(self);
        });
    }
    car = nullptr;
    finishLevel(*out.solved);
}

// Shared and daily results stay with shared_ and leave the stored levels' progress alone.
void LevelFlow::finishLevel(const RoundResult& r) {
    if (shared_.active()) {
        shared_.record(r);
    } else {
        ApplicationModel::OnFinishLevel(r.stars);
        // A lower count is saved in any case; a higher one only when the round says it replaces
        // the best. With 12 stored, 10 is written, but 14 needs replacesBest.
        if (r.replacesBest || r.best < ApplicationModel::GetCurrLvMoveRecord()) ApplicationModel::SaveLvMoveRecord(r.best);
    }
    // A skip does not wait for a drive-out: its page opens at once.
    if (r.how == RoundResult::How::Skipped) openFinish(r);
    LogFinish(r.stars, r.how == RoundResult::How::Skipped ? "skip" : "success");
}

// Reached from a skip at once and from a drive-out after its pause. The skip note wins over the
// bomb note when both apply.
void LevelFlow::openFinish(const RoundResult& r) {
    if (!FinishPage::Instance) return;
    const char* note = r.how == RoundResult::How::Skipped ? FinishPage::kSkipNote : r.bombed ? FinishPage::kBombNote : "";
    // The moves as they are when the page opens: a skip leaves the count as it was.
    // A shared puzzle's stars fill no reward box.
    gm_.extras.cardOpens();
    FinishPage::Instance->Show(r.stars, gm_.play().currMoves, gm_.currLv.minSteps, note, !shared_.active());
}

// The time runs from the start of InitGame, so an ad break at the start counts in it. A win is
// logged as the drive-out begins, so its animation does not.
void LevelFlow::LogFinish(int stars, const std::string& result) {
    Log::debug("will log finish");
    if (!StatisticsController::Instance) return;
    StatisticsController::Instance->LogEventWithParam(GameConstant::GameFinish,
                                                      {{"stage", stageName()},
                                                       {"time", static_cast<float>(Time::realtimeSinceStartup) - gameStartTime},
                                                       {"moves", static_cast<int32_t>(gm_.play().currMoves)},
                                                       {"stars", static_cast<int32_t>(stars)},
                                                       {"result", result}});
}

