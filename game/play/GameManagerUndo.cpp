// Undo: takes the newest recorded move back, sliding its car to where it
// was; the board is busy until the car has arrived.

#include "engine/Tween.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/screens/MusicController.h"

using namespace engine;

void GameManager::OnUndoClick() {
    if (isTutorSolving || changedMoves.empty() || success) return;
    HintCor.stop();
    HintCor = {};
    stopHintAnimator();
    for (CarBlockDesp* c : allBlocks) c->HideHintArrow(true);
    if (hintMask) hintMask->setActive(false);
    HintCor = HintLight();
    MusicController::PlayMusicByName("Click");
    while (!changedMoves.empty()) {
        const Klotski::SolveStep rec = changedMoves.back();
        changedMoves.pop_back();
        setCurrMoves(currMoves - 1);
        bool matched = false;
        for (CarBlockDesp* c : allBlocks) {
            if (c->node().isDestroying() || c->blockValue != rec.blockId) continue;
            matched = true;
            isTutorSolving = true;
            Tween t = c->MoveCar_Solve(rec.distance * -1);
            Node* n = &c->node();
            const Float2 target = c->lastPlacedPos;
            t.onComplete([this, n, target] {
                n->setLocalPosition(target);
                isTutorSolving = false;
            });
        }
        if (matched) break;
    }
}
