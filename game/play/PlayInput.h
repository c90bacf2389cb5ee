#pragma once
// The play controller's input and drag: reads the pointer every frame,
// picks the touched car, lets it follow the finger, and on release turns the
// drag into a move on the play state, which the car then animates. A touch
// on the target car while its way out is free starts the drive-out.

#include "engine/Types.h"

#include <vector>

class CarBlockDesp;
class GameManager;

class PlayInput {
public:
    explicit PlayInput(GameManager& gm) : gm_(gm) {}

    // The car being dragged; none between drags.
    CarBlockDesp* selectedCar = nullptr;
    Float2 lastFrameTouch, last2FrameTouch;  // board-local pointer of the last two frames
    Float2 delta;  // the pointer's last step
    std::vector<Int2> startHolders;  // the dragged car's cells at the touch

    bool touchDown() const { return selectedCar != nullptr; }

    void checkInput();
    // The drag ends (a level going, the board locked).
    void cancel();
    // A press on a car of the board: the drag starts, or the drive-out when
    // it is the target car and its way is free (the keyboard's Enter too).
    void pressCar(CarBlockDesp* car);

private:
    bool ifClickedUIButton() const;
    void vibrate();
    void touchDownAt(Float2 screen);
    void OntouchUpLogic(CarBlockDesp* car);
    void settleRelease(CarBlockDesp& car, Float2 step);
    void RecordMove(CarBlockDesp& car);

    GameManager& gm_;
};
