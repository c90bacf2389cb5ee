#pragma once
// The props of the play page: undo, the bomb and the skip (each a rewarded
// video), the free restart, and the coin grant with its flight. One part of
// the play controller; GameManager's prop operations land here.

#include <functional>
#include <string>

class GameManager;

class PlayProps {
public:
    explicit PlayProps(GameManager& gm) : gm_(gm) {}

    bool isBombUsing = false;  // a bomb was earned by video in this level

    void OnUndoClick();
    void OnBombClick();
    void OnSkipClick();
    void OnRestartClick();
    void AddCoins(int count, const std::string& origin, std::function<void()> onFlyCompleted);

    // Coins granted and not yet landed (kept in the store while they fly).
    static constexpr const char* kCoinsInFlightKey = "coins_in_flight";
    static int coinsInFlight();
    static void CreditCoinsInFlight();

private:
    GameManager& gm_;
};
