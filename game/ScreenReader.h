#pragma once
// What a screen reader says, gathered once a frame and handed to the
// platform (Platform::announce; the web page's live region): the page or
// popup that opened, the button the keyboard focused, and on the board the
// chosen car in words after every choice and step (chosen by the keys or
// by a finger), the move count when it changes, the target car's free way
// out and the finish result, in the player's language. It only watches the
// scene, so play and pages need no calls of their own.

#include "engine/Node.h"
#include "engine/Types.h"

#include <string>
#include <vector>

class GameManager;
class CarBlockDesp;

class ScreenReader final : public engine::Component {
public:
    explicit ScreenReader(GameManager& gm) : gm_(gm) {}

    // The car in words as the board stands ("Blue truck, column 3, rows 2 to 4, can move down 2").
    static std::string describe(const CarBlockDesp& car, const GameManager& gm);

    void update(float dt) override;
    const char* typeName() const override { return "ScreenReader"; }

private:
    // The top page or popup shown now, and words for it (empty: nothing new to say).
    std::string pageNow(std::string& words);
    void boardWords(std::vector<std::string>& parts);
    void hintWords(std::vector<std::string>& parts);

    GameManager& gm_;
    std::string page_;
    engine::NodeRef focused_;
    int focusedState_ = -1;
    engine::NodeRef car_;
    engine::NodeRef touched_;         // the car a finger chose last (none once the keys choose)
    std::vector<Int2> carCells_;
    int moves_ = -1;
    bool wayOut_ = false;
    bool finishShown_ = false;
    std::string goal_;                // the play page's goal line as last said
    std::vector<Int2> hintTarget_;    // the walk-through's square as last said
};
