#pragma once
// The page over the board while a level is played: the group and level,
// the move count, the look of the undo and restart buttons, and the return
// and home buttons that leave the level.

#include "engine/Signal.h"
#include "game/screens/PageBase.h"

#include <functional>
#include <optional>

class PlayPage final : public PageBase {
public:
    // The first play page made; cleared when it goes.
    static inline PlayPage* Instance = nullptr;
    PlayPage();
    ~PlayPage() override;

    engine::Node* moves = nullptr;          // label
    engine::Node* currlevelInfo = nullptr;  // label
    engine::Node* undoBtn = nullptr;        // children "on" and "off"
    engine::Node* restartBtn = nullptr;     // children "on" and "off"
    engine::Node* tip = nullptr;            // the tips dialog
    engine::Node* goal = nullptr;           // label: the level's goal
    engine::Node* toGo = nullptr;           // label: the fewest moves left, when the player asked for it
    // The title over the board; empty: the group and level.
    std::string title;
    // A daily puzzle: the return button goes back to the daily page, not
    // to a level list.
    bool backToDaily = false;
    // Where the return button goes while set (the editor, for a board it
    // tries); unset, the current group's level list.
    PageBase* leaveTo = nullptr;
    // Whether the level may be left now; unset, it may not.
    std::function<bool()> canLeave;
    // The level is left: raised once the next page shows, for the play
    // controller to log the level as interrupted and release its board.
    engine::Signal<> onLeave;

    void Show() override;
    // The move count; restart is on from the first move, undo while there is
    // a move it may take back (a bomb puts the moves before it out of reach).
    void RefreshButtons(int currMoves) { RefreshButtons(currMoves, currMoves >= 1); }
    void RefreshButtons(int currMoves, bool canUndo);
    // "5 moves to go" in the goal line's place; none shows the goal again.
    void ShowMovesToGo(std::optional<int> left);
    // Opens the tips dialog: a hint for a rewarded video. onTipUse runs once,
    // when the video is earned (PlayPageTip.cpp).
    void ShowTip(std::function<void()> onTipUse);
    // Leave the level for the current group's level list, or for home.
    void OnReturnclick();
    void OnHomeClick();

    const char* typeName() const override { return "PlayPage"; }

private:
    void leaveLevel(bool toLevelList);
};
