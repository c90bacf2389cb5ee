/*
 * Lets the player drag cars from a tray onto a board, has a solver judge the result, and offers
 * the board for play or sharing once it is solvable. The level itself lives in editor_; the nodes
 * on the board are a picture of it, thrown away and rebuilt by layCars(). Each edit goes through
 * changed(), which asks the solver again and clears laidFor_, and update() then lays the board out
 * and collects the answer. The verdict_ drives the status line and decides whether Play and Share
 * work. A drag is held in drag_ and shown by the ghost, and editor_ is not touched until the
 * release.
 */
#include "game/screens/EditorPage.h"

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Strings.h"
#include "engine/ui/Ui.h"
#include "game/board/CarPalette.h"
#include "game/board/ShareCode.h"
#include "game/screens/MusicController.h"
#include "game/screens/PageWidgets.h"
#include "game/services/GameLinks.h"
#include "game/solver/SolveRunner.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace pagewidgets;
using Piece = LevelEditor::Piece;

namespace {

constexpr int kOrder = 36;
const Float2 kTop{0.5f, 1}, kMid{0.5f, 0.5f}, kFoot{0.5f, 0};
// The index in this list ties three things together: the tray node named "piece 0", "piece 1" and
// so on, its place in kTrayX, and the piece a press on it picks up. A new piece needs an entry in
// both arrays.
constexpr Piece kPieces[] = {Piece::Across2, Piece::Across3, Piece::Down2, Piece::Down3, Piece::Target};
// The tray draws its cars at this many units a cell.
constexpr float kTrayCell = 72;
constexpr float kTrayX[] = {-390, -150, 60, 190, 370};
// Room from the foot of the page (above the ad banner): the buttons, the
// code line, the solver's line and the tray, bottom up.
constexpr float kButtonsAt = 24, kButtonsHigh = 130;
constexpr float kCodeAt = 170, kCodeHigh = 56;
constexpr float kLineAt = 232, kLineHigh = 70;
constexpr float kTrayAt = 316, kTrayHigh = 240;
// The stack leaves small gaps: the buttons reach 24 + 130 = 154, the code line runs from 170 to
// 226, the solver's line from 232 to 302 and the tray from 316 to 556, so the board can start at
// 576. Making one part higher means moving those above it.
constexpr float kBoardFoot = 576;
// Below the title: the size and exit choosers, then the board.
constexpr float kChoosersTop = 262, kChoosersHigh = 120;
// The choosers end at 262 + 120 = 382, which leaves 28 units above the board.
constexpr float kBoardTop = 410;
// A car sits this share of a cell inside its cells.
constexpr float kCarInset = 0.04f;
// Sizes the size button steps through, and the exit sides in the exit button's order.
constexpr int kSizes[] = {5, 6, 7, 8};
constexpr ExitSide kSides[] = {ExitSide::Right, ExitSide::Bottom, ExitSide::Left, ExitSide::Top};
#if defined(__EMSCRIPTEN__)
// The web build solves within a few milliseconds of each frame.
constexpr double kWebSecondsPerFrame = 0.004;
#endif

BlockType kindOf(Piece p) {
    switch (p) {
    case Piece::Across2: return BlockType::_2X1;
    case Piece::Across3: return BlockType::_3X1;
    case Piece::Down2: return BlockType::_1X2;
    case Piece::Down3: return BlockType::_1X3;
    case Piece::Target: return BlockType::RedCar;
    }
    return BlockType::_2X1;
}

// The red car has one picture for each exit side, so its picture changes with the exit and the
// colour number is ignored; the other pieces take theirs from the palette.
std::string pictureOf(Piece p, int colour, ExitSide exit) {
    if (p != Piece::Target) return CarPalette::pictureName(kindOf(p), colour);
    switch (exit) {
    case ExitSide::Left: return "_2X1redCar_left";
    case ExitSide::Right: return "_2X1redCar_right";
    case ExitSide::Top: return "_1X2redCar_up";
    case ExitSide::Bottom: return "_1X2redCar_down";
    }
    return "_2X1redCar_right";
}

// The tray's cars each keep one colour.
int trayColour(Piece p) { return static_cast<int>(p) + 2; }

const char* arrowOf(ExitSide s) {
    switch (s) {
    case ExitSide::Left: return "\u2190";
    case ExitSide::Right: return "\u2192";
    case ExitSide::Top: return "\u2191";
    case ExitSide::Bottom: return "\u2193";
    }
    return "";
}

// A node laid from its top left corner at a point of its parent's middle.
RectTransform::Layout fromTopLeft(Float2 at, Float2 size) { return {kMid, kMid, {0, 1}, at, size}; }

// Fades the picture along with switching off presses; a null button is skipped.
void setButtonOn(Node* b, bool on) {
    if (!b) return;
    if (auto* btn = b->getComponent<Button>()) btn->setInteractable(on);
    if (auto* img = b->getComponent<Image>()) img->setColor(Color::white().withAlpha(on ? 1.0f : 0.45f));
}

} // namespace

EditorPage::EditorPage() {
    if (!Instance) Instance = this;
}

EditorPage::~EditorPage() {
    if (Instance == this) Instance = nullptr;
}

// The opener is hidden and remembered for OnReturnClick(). A null opener replaces an earlier one,
// so Return then just hides the editor.
void EditorPage::Open(PageBase* from) {
    if (!Instance) return;
    MusicController::PlayMusicByName("Click");
    if (from) from->Hide();
    Instance->from_ = from;
    Instance->Show();
}

void EditorPage::OnReturnClick() {
    MusicController::PlayMusicByName("Click");
    // A car still held is let go without an edit, since editor_ changes at the release and not
    // during the drag.
    drag_ = {};
    Hide();
    if (from_) from_->Show();
}

void EditorPage::onEnable() {
    // The solver is made at the first showing and kept, so the board and its verdict survive
    // leaving the page and coming back. The first changed() gives the empty page its labels and
    // verdict.
    if (!solver_) {
#if defined(__EMSCRIPTEN__)
        solver_ = std::make_unique<SolveRunner>(SolveRunner::Mode::Sliced, kWebSecondsPerFrame);
#else
        // Headless runs slice the search frame by frame, the same work each
        // frame, so scripts and tests see the same frames every time.
        App* app = App::current();
        const bool headless = !app || app->platform().headless();
        solver_ = std::make_unique<SolveRunner>(headless ? SolveRunner::Mode::Sliced : SolveRunner::Mode::Worker);
#endif
        changed();
    }
    // Forgetting the laid-out size makes the next update() draw the board and tray afresh, which
    // also brings back a car that was hidden for an unfinished drag.
    laidFor_ = {};
    drag_ = {};
    if (ghost) ghost->setActive(false);
    setLabel(codeLine, "");
}

void EditorPage::OnSizeClick() {
    MusicController::PlayMusicByName("Click");
    const int now = editor_.width();
    const auto* at = std::find(std::begin(kSizes), std::end(kSizes), now);
    // Steps 5, 6, 7, 8 and back to 5; a width that is not in the list also goes to 5. Both sides
    // get the same number, which the square board and cellSize() count on.
    const int next = at == std::end(kSizes) || at + 1 == std::end(kSizes) ? kSizes[0] : *(at + 1);
    editor_.setSize(next, next);
    changed();
}

void EditorPage::OnExitClick() {
    MusicController::PlayMusicByName("Click");
    const auto* at = std::find(std::begin(kSides), std::end(kSides), editor_.exit());
    // The search may end past the last side, so that is tested before looking one further; both
    // that case and the last side wrap to the first.
    editor_.setExit(at == std::end(kSides) || at + 1 == std::end(kSides) ? kSides[0] : *(at + 1));
    changed();
}

void EditorPage::OnPlayClick() {
    // A verdict of Solving is refused as well, because optimum_ may still belong to the board
    // before the last edit.
    if (verdict_ != Verdict::Solvable) return;
    const auto code = editor_.code();
    if (!code) return;
    // The board handed on is decoded from the code, so the listener gets a code and a board that
    // match. Its minSteps is then set from the solver's count.
    auto board = ShareCode::decode(*code);
    if (!board) return;
    board->minSteps = optimum_;
    MusicController::PlayMusicByName("Click");
    Hide();
    onPlay.emit(*code, *board);
}

bool EditorPage::copyLink(const std::string& link) {
    App* app = App::current();
    // True just for the outcome Copied. For other outcomes, or with no app, OnShareClick() shows
    // the code itself without saying it was copied.
    return app && app->platform().share(link, link) == platform::Platform::ShareOutcome::Copied;
}

void EditorPage::OnShareClick() {
    if (verdict_ != Verdict::Solvable) return;
    const auto code = editor_.code();
    if (!code) return;
    MusicController::PlayMusicByName("Click");
    // The page's own address on the web (a copy served elsewhere links to
    // itself), the game's page elsewhere, as the finish card's Share does.
    App* app = App::current();
    const std::string page = app ? app->platform().pageAddress() : "";
    const std::string link = ShareCode::link(*code, page.empty() ? GameLinks::SharePageUrl : page);
    setLabel(codeLine, tr(copyLink(link) ? "editor.copied" : "editor.code", {{"code", *code}}));
}

// After every change: the board drawn again and the solver started on it.
void EditorPage::changed() {
    // The code shown belonged to the board before this change.
    setLabel(codeLine, "");
    // The board is not drawn here: update() finds the area's size different from laidFor_ and
    // calls fitBoard(), so several changes in one frame cost one redraw.
    laidFor_ = {};
    setLabel(sizeBtn ? sizeBtn->childNamed("label") : nullptr, std::to_string(editor_.width()) + " \u00d7 " + std::to_string(editor_.height()));
    setLabel(exitBtn ? exitBtn->childNamed("label") : nullptr, tr("editor.exit", {{"arrow", arrowOf(editor_.exit())}}));
    // The wait before the "solving" notice starts over with each question.
    solvingFor_ = 0;
    if (editor_.problem().kind != LevelEditor::Problem::Kind::None) {
        // A search for the earlier board must not go on, or its answer would overwrite the
        // NotPlayable verdict in update().
        if (solver_) solver_->cancel();
        verdict_ = Verdict::NotPlayable;
    } else if (solver_) {
        const LevelDesp lv = editor_.level();
        solver_->ask(lv.data, exitCellOf(lv));
        // Leaving Solvable at once closes Play and Share until the answer for this board arrives.
        verdict_ = Verdict::Solving;
    }
    refreshLine();
}

void EditorPage::refreshLine() {
    using Kind = LevelEditor::Problem::Kind;
    std::string line;
    switch (verdict_) {
    case Verdict::Solving:
        // A quick answer replaces the last line at once; a slow one says so.
        if (solvingFor_ >= kSolvingNoticeDelay) line = tr("editor.solving");
        else line = labelText(status);
        break;
    case Verdict::Solvable: line = Strings::plural("editor.solvable", optimum_); break;
    case Verdict::NoWay: line = tr("editor.no_way"); break;
    case Verdict::NotPlayable: {
        // The reason is asked for afresh, not stored. Kinds without a case of their own fall back
        // on the text the editor gives.
        const auto p = editor_.problem();
        switch (p.kind) {
        case Kind::NoTarget: line = tr("editor.no_red"); break;
        case Kind::CornerExit: line = tr("editor.corner"); break;
        case Kind::AtExit: line = tr("editor.at_exit"); break;
        default: line = p.text; break;
        }
        break;
    }
    }
    setLabel(status, line);
    const bool playable = verdict_ == Verdict::Solvable;
    setButtonOn(playBtn, playable);
    setButtonOn(shareBtn, playable);
}

float EditorPage::cellSize() const {
    auto* rt = board ? RectTransform::of(*board) : nullptr;
    if (!rt) return 1;
    // The grid is the board's width less a margin on both sides, shared among the columns. If the
    // margin were 0.05, a board 600 wide with 6 columns would have cells of 540 / 6 = 90. With no
    // board the result is 1, so callers can divide by it.
    return rt->size().x * (1 - 2 * kGridMargin) / static_cast<float>(editor_.width());
}

void EditorPage::fitBoard() {
    auto* area = boardArea ? RectTransform::of(*boardArea) : nullptr;
    auto* rt = board ? RectTransform::of(*board) : nullptr;
    if (!area || !rt) return;
    const Float2 room = area->size();
    // The board is the largest square that fits the area: room of 1000 by 800 gives a side of 800.
    // The floor of 1 keeps the cell size above zero while the area has no size yet.
    const float side = std::max(1.0f, std::min(room.x, room.y));
    rt->setSizeDelta({side, side});
    if (auto* img = board->getComponent<Image>()) img->sprite = Sprite::load(std::to_string(editor_.width()) + "X" + std::to_string(editor_.height()));
    // Recorded so that update() does not lay the board out again until the area's size changes or
    // an edit clears it.
    laidFor_ = room;
    layCars();
}

void EditorPage::layCars() {
    if (!board) return;
    // The nodes are held by NodeRef, so one that is already gone reads as null and is skipped.
    for (const auto& [id, ref] : carNodes_)
        if (Node* n = ref.get()) n->destroy();
    carNodes_.clear();
    const float side = RectTransform::of(*board)->size().x;
    const float cell = cellSize();
    // The grid's top left corner measured from the board's middle. Layout y runs up while rows run
    // down, so rows are subtracted from origin.y.
    const Float2 origin{-side / 2 + kGridMargin * side, side / 2 - kGridMargin * side};
    // With cells of 100 the inset is 4, so a car two cells long is drawn 192 by 92, starting 4
    // units in from its corner.
    const float inset = cell * kCarInset;
    for (const LevelEditor::Car& c : editor_.cars()) {
        const Float2 size = c.horizontal ? Float2{c.length * cell, cell} : Float2{cell, c.length * cell};
        const Float2 at{origin.x + c.cell.x * cell + inset, origin.y - c.cell.y * cell - inset};
        Node& n = uiImage(*board, "car " + std::to_string(c.id), pictureOf(c.piece, colourOf(c), editor_.exit()),
                          fromTopLeft(at, {size.x - 2 * inset, size.y - 2 * inset}));
        // A new layout can come in the middle of a drag, for example on a resize; the held car
        // stays hidden because the ghost stands for it.
        n.setActive(!(drag_.active && drag_.car == c.id));
        carNodes_.emplace_back(c.id, NodeRef(&n));
    }
    // The exit: a bright gap in the frame in the red car's row or column.
    if (exitMark) {
        const LevelDesp lv = editor_.level();
        const Int2 e = exitCellOf(lv);
        const float band = kGridMargin * side;
        // The middle of the exit cell gives the row or column; the switch below then replaces one
        // coordinate with the board's edge. For a left or right exit y is kept, for a top or
        // bottom exit x is kept and the mark's width and height trade places.
        const Float2 centre{origin.x + (e.x + 0.5f) * cell, origin.y - (e.y + 0.5f) * cell};
        Float2 at = centre, size{band * 1.6f, cell * 0.8f};
        switch (editor_.exit()) {
        case ExitSide::Left: at.x = -side / 2; break;
        case ExitSide::Right: at.x = side / 2; break;
        case ExitSide::Top: at.y = side / 2, size = {cell * 0.8f, band * 1.6f}; break;
        case ExitSide::Bottom: at.y = -side / 2, size = {cell * 0.8f, band * 1.6f}; break;
        }
        if (auto* rt = RectTransform::of(*exitMark)) {
            rt->setAnchoredPosition(at);
            rt->setSizeDelta(size);
        }
        // With no red car on the board the mark is hidden.
        exitMark->setActive(editor_.target() != nullptr);
    }
    // The tray's red car lies as the exit asks, and waits there while one is on the board.
    if (tray)
        for (size_t i = 0; i < std::size(kPieces); ++i) {
            Node* piece = tray->childNamed("piece " + std::to_string(i));
            if (!piece) continue;
            const Piece p = kPieces[i];
            if (auto* img = piece->getComponent<Image>()) {
                img->sprite = Sprite::load(pictureOf(p, trayColour(p), editor_.exit()));
                // The fade matches beginDrag(), which passes over the tray's red car while one is
                // on the board.
                img->setColor(Color::white().withAlpha(p == Piece::Target && editor_.target() ? 0.3f : 1.0f));
            }
            const float len = static_cast<float>(editor_.lengthOf(p));
            if (auto* rt = RectTransform::of(*piece))
                rt->setSizeDelta(editor_.horizontalOf(p) ? Float2{len * kTrayCell, kTrayCell} : Float2{kTrayCell, len * kTrayCell});
        }
}

Node* EditorPage::carNode(int id) const {
    for (const auto& [car, ref] : carNodes_)
        if (car == id) return ref.get();
    return nullptr;
}

int EditorPage::colourOf(const LevelEditor::Car& c) const {
    // The other cars count up from 2, so colour 1 stays with the red car.
    if (c.piece == Piece::Target) return 1;
    const int w = editor_.width();
    int before = 0;
    // Counts the cars whose first cell comes earlier in reading order. On a board 6 wide, cars at
    // column 0, row 0 and at column 3, row 1 have places 0 and 9, so they get colours 2 and 3.
    // Colours follow position, so moving one car can recolour others.
    for (const LevelEditor::Car& o : editor_.cars())
        if (o.piece != Piece::Target && o.cell.y * w + o.cell.x < c.cell.y * w + c.cell.x) ++before;
    return before + 2;
}

Float2 EditorPage::pageLocal(Float2 screen) const {
    auto* rt = RectTransform::of(node());
    return rt ? rt->screenToLocal(screen) : screen;
}

// Takes a point in the page's coordinates. The result is not limited to the board, so a point
// outside the grid gives a cell outside it, and with no board it is (-1, -1).
Int2 EditorPage::cellAt(Float2 local) const {
    auto* rt = board ? RectTransform::of(*board) : nullptr;
    if (!rt) return {-1, -1};
    const Rect r = rt->screenRect();
    const Float2 centre = pageLocal({r.x + r.w / 2, r.y + r.h / 2});
    const float side = rt->size().x;
    const float cell = cellSize();
    const Float2 q = local - centre;
    const float gx = (q.x + side / 2 - kGridMargin * side) / cell;
    const float gy = (side / 2 - kGridMargin * side - q.y) / cell;
    // Floor, not a plain cast: a point 0.3 of a cell left of the grid must give column -1, while a
    // cast would round it to 0 and count it as on the board.
    return {static_cast<int>(std::floor(gx)), static_cast<int>(std::floor(gy))};
}

bool EditorPage::overBoard(Float2 screen) const {
    auto* rt = board ? RectTransform::of(*board) : nullptr;
    return rt && rt->containsScreenPoint(screen);
}

void EditorPage::beginDrag(Float2 screen) {
    drag_ = {};
    // The grip is kept as a share of the car's width and height from its top left, not as a
    // distance, because a tray car and its ghost differ in size. Held at its middle, both give
    // (0.5, 0.5). The floor of 1 avoids dividing by zero.
    auto grabOf = [&](const Node& n) {
        const Rect r = RectTransform::of(n)->screenRect();
        return Float2{(screen.x - r.x) / std::max(1.0f, r.w), (screen.y - r.y) / std::max(1.0f, r.h)};
    };
    // Cars on the board are tried first; the tray is searched when none of them is under the
    // pointer.
    for (const LevelEditor::Car& c : editor_.cars())
        if (Node* n = carNode(c.id))
            if (RectTransform::of(*n)->containsScreenPoint(screen)) {
                drag_ = {true, c.id, c.piece, grabOf(*n)};
                break;
            }
    if (!drag_.active && tray) {
        // The tray's cars are thin: each takes a press within a finger's
        // square around it, the nearest one where two such squares meet.
        float best = 1e30f;
        for (size_t i = 0; i < std::size(kPieces); ++i) {
            Node* piece = tray->childNamed("piece " + std::to_string(i));
            if (!piece || (kPieces[i] == Piece::Target && editor_.target())) continue;
            const Rect r = RectTransform::of(*piece)->screenRect();
            const Rect page = RectTransform::of(node())->screenRect();
            // Screen pixels for one layout unit, needed because kMinTouch is in units and the
            // rectangles are in pixels: a page 540 pixels wide and 1080 units across gives 0.5.
            const float perUnit = page.w / std::max(1.0f, RectTransform::of(node())->size().x);
            const float reachX = std::max(r.w, kMinTouch * perUnit) / 2, reachY = std::max(r.h, kMinTouch * perUnit) / 2;
            const float dx = std::abs(screen.x - (r.x + r.w / 2)), dy = std::abs(screen.y - (r.y + r.h / 2));
            if (dx > reachX || dy > reachY) continue;
            // Squared distance is enough for finding the nearest.
            const float d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                Float2 grab = grabOf(*piece);
                // The press may lie outside the drawn car but within its touch square; clamping
                // puts the grip on the car's edge, so the ghost still touches the finger.
                grab = {std::clamp(grab.x, 0.0f, 1.0f), std::clamp(grab.y, 0.0f, 1.0f)};
                // Car 0 marks a new piece from the tray, and endDrag() reads it the same way to
                // choose between placing and moving.
                drag_ = {true, 0, kPieces[i], grab};
            }
        }
    }
    if (!drag_.active || !ghost) return;
    const float cell = cellSize();
    const float len = static_cast<float>(editor_.lengthOf(drag_.piece));
    // A car on the board keeps the direction it was placed with, while a tray piece asks the
    // editor.
    const bool across = drag_.car ? editor_.car(drag_.car)->horizontal : editor_.horizontalOf(drag_.piece);
    // The ghost takes the board's cell size, not the tray's, so it shows the room the car will
    // fill.
    if (auto* rt = RectTransform::of(*ghost)) rt->setSizeDelta(across ? Float2{len * cell, cell} : Float2{cell, len * cell});
    if (auto* img = ghost->getComponent<Image>())
        img->sprite = Sprite::load(pictureOf(drag_.piece, drag_.car ? colourOf(*editor_.car(drag_.car)) : trayColour(drag_.piece), editor_.exit()));
    if (drag_.car)
        if (Node* n = carNode(drag_.car)) n->setActive(false);
    ghost->setActive(true);
    moveGhost(screen);
}

void EditorPage::moveGhost(Float2 screen) {
    auto* rt = ghost ? RectTransform::of(*ghost) : nullptr;
    if (!rt) return;
    const Float2 size = rt->sizeDelta();
    const Float2 p = pageLocal(screen);
    // The ghost keeps the point held under the finger (screen y runs down).
    rt->setAnchoredPosition({p.x - drag_.grab.x * size.x, p.y + drag_.grab.y * size.y});
}

void EditorPage::endDrag(Float2 screen) {
    const Drag d = drag_;
    // Cleared before anything else, with the rest working on the copy, so that the next layout no
    // longer hides the car that was dragged.
    drag_ = {};
    if (ghost) ghost->setActive(false);
    if (!d.active) return;
    auto* rt = ghost ? RectTransform::of(*ghost) : nullptr;
    const float cell = cellSize();
    Float2 topLeft = pageLocal(screen);
    if (rt) {
        const Float2 size = rt->sizeDelta();
        // The same sum as in moveGhost(), so the car lands where the ghost was seen.
        topLeft = {topLeft.x - d.grab.x * size.x, topLeft.y + d.grab.y * size.y};
    }
    // The car's first cell is the one under the middle of its first cell.
    const Int2 cell0 = cellAt({topLeft.x + cell / 2, topLeft.y - cell / 2});
    bool change = false;
    // The finger decides this, not the car's outline. A tray piece let go off the board has car 0,
    // so nothing changes.
    if (!overBoard(screen)) {
        change = d.car && editor_.remove(d.car); // dragged off the board: gone
    } else if (d.car) {
        change = editor_.move(d.car, cell0);
    } else {
        // The editor may turn down a place or a move; that counts as no change and makes no sound.
        change = editor_.place(d.piece, cell0).has_value();
    }
    if (change) MusicController::PlayMusicByName("Click");
    if (change)
        changed();
    else
        laidFor_ = {}; // the car goes back where it was
}

void EditorPage::update(float dt) {
    if (solver_) {
        if (auto answer = solver_->poll()) {
            // An answer without steps means there is no way out; otherwise the number of steps
            // becomes the optimum shown to the player and passed on by Play.
            verdict_ = answer->steps ? Verdict::Solvable : Verdict::NoWay;
            optimum_ = answer->steps ? static_cast<int>(answer->steps->size()) : 0;
            refreshLine();
        } else if (verdict_ == Verdict::Solving) {
            // Comparing before and after adding dt rewrites the line once, in the frame that
            // crosses the delay, not in each frame of a long search.
            const bool wasQuiet = solvingFor_ < kSolvingNoticeDelay;
            solvingFor_ += dt;
            if (wasQuiet && solvingFor_ >= kSolvingNoticeDelay) refreshLine();
        }
    }
    // Covers both a resized area and a layout asked for by clearing laidFor_. It comes before the
    // pointer steps, so a press is tested against cars that are up to date.
    if (auto* area = boardArea ? RectTransform::of(*boardArea) : nullptr; area && area->size() != laidFor_) fitBoard();

    const Float2 at = Input::mousePosition();
    // A slow frame can take the press and the first moves at once: the car
    // picked is the one under the step's first pointer event.
    const auto& samples = Input::pointerSamples();
    if (Input::getMouseButtonDown()) beginDrag(samples.empty() ? at : samples.front().position);
    // Press, move and release are handled in this order within one step, so a press and release
    // that fall in the same frame still make a complete drag.
    if (drag_.active && Input::getMouseButton()) moveGhost(at);
    if (drag_.active && Input::getMouseButtonUp()) endDrag(at);
}

void EditorPage::Build(Node& root) {
    Node& page = pageNode(root, "EditorPage", kOrder);
    auto& ed = page.addComponent<EditorPage>();
    uiImage(page, "bg", "background", ui::stretch()).addComponent<ModalLayer>();
    oneLine(uiText(page, "title", tr("editor.title"), 84, titleBox(), Color::white(), true));
    iconButton(page, "return btn", "back", "", ui::at({0, 1}, {110, -110}, {130, 130}), [] {
        if (EditorPage::Instance) EditorPage::Instance->OnReturnClick();
    });
    ed.sizeBtn = &uiButton(page, "size btn", "button_blue", "6 \u00d7 6", 56, ui::at(kTop, {-240, -kChoosersTop}, {400, kChoosersHigh}), [] {
        if (EditorPage::Instance) EditorPage::Instance->OnSizeClick();
    });
    ed.exitBtn = &uiButton(page, "exit btn", "button_blue", tr("editor.exit", {{"arrow", arrowOf(ExitSide::Right)}}), 56, ui::at(kTop, {240, -kChoosersTop}, {400, kChoosersHigh}), [] {
        if (EditorPage::Instance) EditorPage::Instance->OnExitClick();
    });

    // Everything at the foot is raised by the banner's band, and the board area's lower edge with
    // it.
    const float foot = bannerBand();
    ed.boardArea = &ui::addNode(page, "board area", ui::stretch(40, foot + kBoardFoot, 40, kBoardTop));
    // The 600 units and the 6X6 picture are placeholders until fitBoard() sets the real side and
    // picture. The exit mark is a child of the board, so layCars() can place it from the board's
    // middle.
    ed.board = &uiImage(*ed.boardArea, "board", "6X6", ui::at(kMid, {0, 0}, {600, 600}));
    ed.exitMark = &uiImage(*ed.board, "exit", "", ui::at(kMid, {0, 0}, {20, 60}), kGold);

    ed.tray = &ui::addNode(page, "tray", ui::at(kFoot, {0, foot + kTrayAt}, {1000, kTrayHigh}));
    // The pictures and final sizes come from layCars(), since the red car's depend on the exit; it
    // finds the pieces by these names.
    for (size_t i = 0; i < std::size(kPieces); ++i)
        uiImage(*ed.tray, "piece " + std::to_string(i), "", ui::at(kMid, {kTrayX[i], 0}, {kTrayCell * 2, kTrayCell}));
    ed.status = &oneLine(uiText(page, "status", "", 56, ui::at(kFoot, {0, foot + kLineAt}, {1000, kLineHigh}), kPale, true));
    ed.codeLine = &oneLine(uiText(page, "code", "", 40, ui::at(kFoot, {0, foot + kCodeAt}, {1000, kCodeHigh}), kGold, false));
    for (Node* b : {ed.sizeBtn, ed.exitBtn})
        if (Node* label = b->childNamed("label")) oneLine(*label);
    ed.playBtn = &uiButton(page, "play btn", "button_green", tr("editor.play"), 60, ui::at(kFoot, {-230, foot + kButtonsAt}, {400, kButtonsHigh}), [] {
        if (EditorPage::Instance) EditorPage::Instance->OnPlayClick();
    });
    ed.shareBtn = &uiButton(page, "share btn", "button_blue", tr("editor.share"), 60, ui::at(kFoot, {230, foot + kButtonsAt}, {400, kButtonsHigh}), [] {
        if (EditorPage::Instance) EditorPage::Instance->OnShareClick();
    });
    for (Node* b : {ed.playBtn, ed.shareBtn})
        if (Node* label = b->childNamed("label")) oneLine(*label);
    // Last, so it is drawn over everything while a car is dragged.
    ed.ghost = &uiImage(page, "ghost", "", fromTopLeft({0, 0}, {100, 100}), Color::white().withAlpha(0.85f));
    // Hidden until beginDrag() gives it a size and picture.
    ed.ghost->setActive(false);
}
