#pragma once
// The props of the play page: undo, the bomb and the skip (each a rewarded
// video), the free restart, and the coin grant with its flight. One part of
// the play controller; GameManager's prop operations land here.

#include <functional>
#include <string>

class CarBlockDesp;
class GameManager;

class PlayProps {
public:
    explicit PlayProps(GameManager& gm) : gm_(gm) {}

    // A bomb was earned by video in this level and waits for its car: the
    // cars it can take pulse and the play page says so. Cleared when it is
    // used, and when the level is set up or released.
    bool isBombUsing = false;

    void OnUndoClick();
    // One bomb at a time: while one is armed the button asks for no video.
    void OnBombClick();
    // A touch on a car while a bomb is armed: any car but the target car is
    // blown off the board (the grid, the hints and the solver no longer see
    // it; undo stops there); the target car shakes and the bomb stays armed.
    void bombCar(CarBlockDesp& car);
    // The armed bomb goes unused (a level set-up or release).
    void disarm();
    void OnSkipClick();
    void OnRestartClick();
    void AddCoins(int count, const std::string& origin, std::function<void()> onFlyCompleted);

    // Coins granted and not yet landed (kept in the store while they fly).
    static constexpr const char* kCoinsInFlightKey = "coins_in_flight";
    static int coinsInFlight();
    static void CreditCoinsInFlight();

private:
    void showArmed(bool on);

    GameManager& gm_;
};
