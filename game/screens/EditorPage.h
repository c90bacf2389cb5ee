#pragma once
// The level editor: a board of a chosen size and exit side, cars dragged
// onto it from a tray, moved on it and dragged off it to go. After every
// change the solver works on the board away from the frame (SolveRunner)
// and the line under it says "Solvable in N moves", "No way out" or why the
// board cannot be played. Play tries a playable board as a shared puzzle;
// Share gives its code and copies its link.

#include "engine/Signal.h"
#include "game/board/LevelEditor.h"
#include "game/screens/PageBase.h"

#include <memory>
#include <string>
#include <vector>

class SolveRunner;

class EditorPage final : public PageBase {
public:
    // The first editor page made; cleared when it goes.
    static inline EditorPage* Instance = nullptr;
    EditorPage();
    ~EditorPage() override;

    engine::Node* boardArea = nullptr; // the room the square board is fitted in
    engine::Node* board = nullptr;     // the board's picture; the cars are its children
    engine::Node* exitMark = nullptr;  // beside the board, at the exit
    engine::Node* tray = nullptr;      // "piece 0" .. "piece 4", in LevelEditor::Piece order
    engine::Node* ghost = nullptr;     // the car under the finger during a drag
    engine::Node* status = nullptr;    // the solver's line, or why the board is not playable
    engine::Node* codeLine = nullptr;  // the code once shared
    engine::Node* sizeBtn = nullptr;
    engine::Node* exitBtn = nullptr;
    engine::Node* playBtn = nullptr;
    engine::Node* shareBtn = nullptr;

    // Play on a playable board: its code and the board (its optimum as minSteps).
    engine::Signal<const std::string&, const LevelDesp&> onPlay;

    // Builds the page under root.
    static void Build(engine::Node& root);
    // Opens the editor over `from`, the page its return button goes back to.
    static void Open(PageBase* from);

    void OnReturnClick();
    void OnSizeClick();
    void OnExitClick();
    void OnPlayClick();
    void OnShareClick();

    // What the line under the board says.
    enum class Verdict { Solving, Solvable, NoWay, NotPlayable };
    Verdict verdict() const { return verdict_; }
    int optimum() const { return optimum_; }
    const LevelEditor& editor() const { return editor_; }

    void onEnable() override;
    void update(float dt) override;
    const char* typeName() const override { return "EditorPage"; }

    // The side of a board cell as a share of the board picture's side, and
    // the picture's margin around the cells (the same for every size).
    static constexpr float kGridMargin = 40.0f / 1100.0f;
    // A solve still going after this long says "Solving…".
    static constexpr float kSolvingNoticeDelay = 0.15f;

private:
    struct Drag {
        bool active = false;
        int car = 0;                     // the board car dragged, 0 for a tray piece
        LevelEditor::Piece piece{};
        Float2 grab{};                   // where it was held, as a share of its size from its top left
    };

    void changed();
    void fitBoard();
    void layCars();
    void refreshLine();
    engine::Node* carNode(int id) const;
    // A car's colour as the played board numbers it: after the red car, in
    // reading order of their first cells, as its share code lists them.
    int colourOf(const LevelEditor::Car& c) const;
    float cellSize() const;
    Float2 pageLocal(Float2 screen) const;
    // The board cell under a point of the page, as (column, row from the top).
    Int2 cellAt(Float2 pageLocal) const;
    bool overBoard(Float2 screen) const;
    void beginDrag(Float2 screen);
    void moveGhost(Float2 screen);
    void endDrag(Float2 screen);
    // The one place the editor shares a link.
    static bool copyLink(const std::string& link);

    LevelEditor editor_;
    std::unique_ptr<SolveRunner> solver_;
    PageBase* from_ = nullptr;
    Drag drag_;
    Verdict verdict_ = Verdict::NotPlayable;
    int optimum_ = 0;
    float solvingFor_ = 0;
    // The cars drawn now, by car id (the ones they replace may still be
    // there until the frame ends).
    std::vector<std::pair<int, engine::NodeRef>> carNodes_;
    Float2 laidFor_{};
};
