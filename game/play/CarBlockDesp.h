#pragma once
// One car on the board: its cells, number, axis and kind, the picture of
// its kind, its place from its cells, the target car's lights, the roof
// mark that tells it apart without colour, and the drag
// that follows the finger along the car's axis and settles on whole cells.
// Cloned from the car template by LevelFlow::FillMap; it never writes the
// grid: the controller moves it onto the cells of each move.

#include "engine/Node.h"
#include "engine/Signal.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "game/board/BoardLayout.h"
#include "game/board/LevelDesp.h"

#include <array>
#include <optional>
#include <vector>

namespace engine {
class SpriteRenderer;
}

class CarBlockDesp final : public engine::Component {
public:
    // Pictures of the kinds (set on the template).
    engine::SpritePtr _1X2, _1X3, _3X1, _2X1;
    engine::SpritePtr _2X1redCar_left, _2X1redCar_right;
    engine::SpritePtr _1X2redCar_down, _1X2redCar_up;

    // Scene objects of the car (children of the template, remapped in copies).
    engine::Node* render = nullptr;  // the node whose SpriteRenderer shows the car
    engine::Node* tip = nullptr;     // the target car's direction marker
    engine::Node* arrowSprite = nullptr;  // the hint arrow
    // The roof mark: a white disc with a dark rim, and its "label" child (a
    // TextRenderer) with the car's number on the board; the target car's
    // disc carries a star and no number. A child of the car, so it moves,
    // turns and scales with it.
    engine::Node* mark = nullptr;
    engine::SpritePtr markDisc, markStar;

    Int2 direction;  // second cell minus first: (1, 0) horizontal, (0, 1) vertical
    int blockValue = 0;
    Float2 lastPlacedPos;
    std::vector<Int2> holders;
    Int2 escapeP;
    int mapHeight = 0, mapWidth = 0;
    Float2 offset;
    float cellSize = BoardLayout{}.cellSize;  // of the level it is on
    bool musicPlayed = false;
    std::array<Float2, 2> margins{};
    // Cells the car must cover to finish the current hint step.
    std::vector<Int2> tutorTargetHolders;

    BlockType blockType() const { return _blockType; }
    bool isRedCar() const { return blockValue == 1; }

    void SetData(const Block& block, const BoardLayout& layout);
    Float2 GetPos() const;
    Int2 header(Float2 dir) const;
    void LightOn();
    void LightOff();
    void RemoveFromMap();
    // Shows the roof mark when the car-marks setting is on, hides it when
    // off. Run on SetData and on every change of the setting.
    void showMark();

    // Dragging. The controller decides where a released car settles and
    // writes the grid; the car follows the finger and animates.
    // A touch-down somewhere (car null when a hint or the keyboard starts):
    // this car set down unless it is the one, and its drag limits from the
    // free cells either side that the round gives (PlayRound::room).
    void OnTouchDown(CarBlockDesp* car, std::array<int, 2> room);
    // The places the car may be dragged between: left/right or top/bottom.
    std::array<Float2, 2> dragLimits(std::array<int, 2> room) const;
    void Move(Float2 delta);
    // The drag's end: the car set down and its collider as before the touch.
    void OnTouchUp();
    // Held: picked up (larger, over a shadow), in its own colours; set down
    // when let go (at once where atOnce).
    void setLifted(bool on, bool atOnce = false);
    bool lifted() const { return lifted_; }
    Float2 modifyDelta(Float2 delta) const;
    // Back to the last settled place, in 0.2 s.
    void settleBack();
    // Onto new cells: in 0.2 s, or after a flick in 7/60 s.
    void settleOn(const std::vector<Int2>& cells, bool flick);

    // The drive-out: the car stands on the exit cells and drives to endPos
    // at 10 units a second, fading out over the second half of the drive;
    // onArrived runs once it is there.
    engine::Tween moveOut_Success(const std::vector<Int2>& exitCells, Float2 endPos, std::function<void()> onArrived = {});

    // The bomb's looks (CarBlockDespBomb.cpp). Armed: the car pulses, warm
    // and a little larger, to show it can be blown away; off, it looks as
    // before. The target car shakes where a bomb cannot take it.
    void setArmedLook(bool on);
    bool armedLook() const { return armedPulse_.isActive(); }
    void shake();
    // The car is blown away: it swells and bursts into its shards at the
    // start of a blast (BombBlast), then its object goes (RemoveFromMap).
    // It takes no more touches from the start.
    void explode();

    // The hint arrow (CarBlockDespHint.cpp): it glides half a cell from the
    // car's front toward the move, again and again, until hidden; the square
    // marks where the car must end.
    std::optional<engine::Sequence> tutorHintAnimation;
    bool isStop = false;
    void ShowHintArrow(Int2 direction, engine::SpriteRenderer* squar, bool needOrderUp);
    void HideHintArrow(bool orderWill0);
    void ArrowActive(bool state);
    // Slides the car by a solver step (board frame) onto the cells the
    // controller moved it to, in 0.3 s.
    engine::Tween MoveCar_Solve(Int2 dir, const std::vector<Int2>& cells);
    static float getRotateByDir(Int2 dir);

    // The running position tween, finished at once where a new move starts.
    void finishMoveTween();
    engine::SpriteRenderer* sprite() const;

    void onEnable() override;
    void onDisable() override;
    std::unique_ptr<engine::Component> clone() const override;
    void remap(const engine::CloneMap& map) override;
    const char* typeName() const override { return "CarBlockDesp"; }
    std::string describe() const override;

private:
    // The car's axis and kind from its cells and number.
    void SetBlockType(const Block& block);
    // Stores the kind and shows its picture (the target car's by the exit side).
    void showBlockType(BlockType t);
    void hintArrowAni(Float2 startPos, Float2 endPos);
    bool canMoveTo(Float2 d);
    void placeAt(const std::vector<Int2>& cells);
    void fadeOut(float delay, float seconds);
    engine::Node* light() const;

    BlockType _blockType = BlockType::_2X1;
    engine::Tween posTween_;
    engine::Tween armedPulse_;
    Float2 armedScale_;
    engine::Tween liftTween_;
    bool lifted_ = false;
    Float2 restScale_{1, 1};  // the car's scale on its level, set down
    // The mark draws just over the car, raised with it over the hint's mask.
    void syncMarkOrder();

    engine::ScopedConnection marksSub_;
};
