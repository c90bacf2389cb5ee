// Undo: takes the newest recorded move back, sliding its car to where it
// was; the board is busy until the car has arrived.

#include "engine/Tween.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/screens/MusicController.h"

using namespace engine;

void GameManager::OnUndoClick() {
    if (isTutorSolving || play.changedMoves.empty() || success) return;
    HintCor.stop();
    HintCor = {};
    stopHintAnimator();
    for (CarBlockDesp* c : allBlocks) c->HideHintArrow(true);
    if (hintMask) hintMask->setActive(false);
    HintCor = HintLight();
    MusicController::PlayMusicByName("Click");
    const std::optional<Klotski::SolveStep> rec = play.undo();
    MoveChangedTo(play.currMoves);
    if (!rec) return;
    showEscape({});
    for (CarBlockDesp* c : allBlocks) {
        if (c->node().isDestroying() || c->blockValue != rec->blockId) continue;
        isTutorSolving = true;
        Tween t = c->MoveCar_Solve(rec->distance * -1, play.car(rec->blockId)->cells);
        Node* n = &c->node();
        const Float2 target = c->lastPlacedPos;
        t.onComplete([this, n, target] {
            n->setLocalPosition(target);
            isTutorSolving = false;
        });
        break;
    }
}
