#pragma once
// The keyboard's part in the play controller, read every frame. On the
// board: Tab and Shift+Tab choose a car (top row first, each row left to
// right), an arrow along the chosen car's axis moves it one cell (a blocked
// one gives a small nudge), an arrow across it chooses the nearest car that
// way, and Enter drives the target car out once its way is free (while an
// earned bomb waits, Enter gives it the chosen car, as a tap does). One car's
// run of cells is one move, counted when the car is left (another car is
// chosen, Escape, a pointer press, a button key) or drives out, as one drag
// over the same cells would be. U, R, H and B press undo, restart, hint and
// the bomb. While the finish page's best-solution replay plays, Escape,
// Enter and Space end it (as a tap does) and other keys wait.
// F6 hands the keys to the play page's buttons and back. On every other
// page, and over a popup, the keys move the focus over the buttons
// (KeyboardFocus) and Escape presses the page's back or close button. The
// board keys wait while the board takes no touches.

#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/Types.h"
#include "game/board/PlayRound.h"

#include <array>
#include <vector>

class CarBlockDesp;
class GameManager;

class KeyboardPlay {
public:
    explicit KeyboardPlay(GameManager& gm) : gm_(gm) {}

    // Every key the game reads (the web page keeps the browser's own use of
    // all others).
    static constexpr std::array<const char*, 14> kKeys{"Left", "Right", "Up", "Down", "Tab", "Return", "Keypad Enter",
                                                       "Space", "Escape", "F6", "U",     "R",  "H",  "B"};
    // Back and close buttons by name, the first found on the top layer is
    // what Escape presses.
    static constexpr std::array<const char*, 5> kBackButtons{"close btn", "return btn", "noThanks btn", "later btn", "home btn"};

    // The chosen car, or none.
    CarBlockDesp* chosen() const;
    // The play page's buttons have the keys (after F6).
    bool onButtons() const { return onButtons_; }

    void update();
    // The chosen car is left: its run of cells, if any, counts as one move.
    void leaveCar();

private:
    bool boardKeys();
    void choose(CarBlockDesp* car);
    void cycle(int step);
    void chooseToward(Int2 dir);
    void stepCar(CarBlockDesp& car, Int2 dir);
    void startRun(CarBlockDesp& car);
    void driveOut();
    void nudge(CarBlockDesp& car, Int2 dir);
    bool pressBack();
    bool pressButton(engine::Node* n);
    // The car the walk-through points at, while it holds the board.
    CarBlockDesp* walkThroughCar() const;
    void updateRing();

    GameManager& gm_;
    engine::NodeRef chosen_;
    Move run_;  // the chosen car's run so far: car 0 with no run
    engine::Tween nudge_;
    engine::NodeRef ring_;
    bool onButtons_ = false;
};
