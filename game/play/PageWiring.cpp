/*
 * Finds each page by its path under the root and connects its signals to lambdas that forward to
 * the play controller. Each lambda looks the controller up anew when it runs and does nothing if
 * it is gone. A page that is not in the tree is skipped, so a partial scene can be wired too.
 * Besides the signals it fills in two questions the pages ask back, canOpenOffer and canLeave,
 * which need an answer even without a controller.
 */
#include "game/play/PageWiring.h"

#include "engine/Node.h"
#include "game/play/GameManager.h"
#include "game/screens/BoxResultPage.h"
#include "game/screens/CoinsController.h"
#include "game/screens/DailyPage.h"
#include "game/screens/EditorPage.h"
#include "game/screens/FinishPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/PlayPage.h"
#include "game/screens/ReplayPage.h"

using namespace engine;

namespace {

// Null both when no node has this path and when the node lacks the component, so callers need one
// test.
template <typename T>
T* pageAt(Node& root, const char* path) {
    Node* n = root.find(path);
    return n ? n->getComponent<T>() : nullptr;
}

} // namespace

void PageWiring::Connect(Node& root, GameManager& gm) {
    // Through a weak reference: the controller's node may go before a page.
    auto controller = [ref = NodeRef(&gm.node())]() -> GameManager* {
        Node* n = ref.get();
        return n ? n->getComponent<GameManager>() : nullptr;
    };
    auto gotoLevel = [controller](const std::string& group, int level) {
        if (GameManager* g = controller()) g->GotoLevel(group, level);
    };
    // Shared by the finish page and the box page, so both go on to the next level the same way.
    auto next = [controller] {
        if (GameManager* g = controller()) g->OnNextClick();
    };
    if (auto* finish = pageAt<FinishPage>(root, "FinishPage")) {
        finish->onRetry.connect([controller] {
            if (GameManager* g = controller()) g->InitGame();
        });
        finish->onNext.connect(next);
        finish->onShowBest.connect([controller] {
            if (GameManager* g = controller()) g->ShowBest();
        });
        finish->onShare.connect([controller] {
            if (GameManager* g = controller()) g->ShareResult();
        });
    }
    if (auto* replay = pageAt<ReplayPage>(root, "ReplayPage")) {
        replay->onSkip.connect([controller] {
            if (GameManager* g = controller()) g->SkipBest();
        });
    }
    if (auto* box = pageAt<BoxResultPage>(root, "BoxResultPage")) {
        // The callback is moved on, not called here: PlayProps runs it once the coin flight is
        // over, also when no flight could start.
        box->onGrant.connect([controller](int amount, const std::string& origin, std::function<void()> landed) {
            if (GameManager* g = controller()) g->AddCoins(amount, origin, std::move(landed));
        });
        box->onNext.connect(next);
    }
    if (auto* coins = pageAt<CoinsController>(root, "PlayPage/coins")) {
        // Without a controller nothing is being solved, so the offer may open. isTutorSolving also
        // holds while an undo slides a car back.
        coins->canOpenOffer = [controller] {
            GameManager* g = controller();
            return !g || !g->isTutorSolving();
        };
        coins->onCoinsEarned.connect([controller](int amount, const std::string& origin) {
            if (GameManager* g = controller()) g->AddCoins(amount, origin);
        });
    }
    if (auto* home = pageAt<HomePage>(root, "HomePage")) home->onPlay.connect(gotoLevel);
    if (auto* levels = pageAt<LevelsPage>(root, "LevelsPage")) levels->onPlayLevel.connect(gotoLevel);
    if (auto* daily = pageAt<DailyPage>(root, "DailyPage"))
        daily->onPlayDay.connect([controller](CivilDate day) {
            if (GameManager* g = controller()) g->OpenDaily(day);
        });
    if (auto* editor = pageAt<EditorPage>(root, "EditorPage")) {
        // A board from the editor plays as a shared puzzle; leaving it or
        // finishing it goes back to the editor, the board still there.
        editor->onPlay.connect([controller, editor](const std::string& code, const LevelDesp& board) {
            if (GameManager* g = controller()) {
                g->OpenShared(code, board);
                if (PlayPage::Instance) PlayPage::Instance->leaveTo = editor;
            }
        });
    }
    if (auto* play = pageAt<PlayPage>(root, "PlayPage")) {
        // Here a missing controller means no, the reverse of canOpenOffer. A solved level cannot
        // be left this way either.
        play->canLeave = [controller] {
            GameManager* g = controller();
            return g && !g->isTutorSolving() && !g->success();
        };
        play->onLeave.connect([controller] {
            // The release comes last, so the ad and the finish event, with 0 stars, still run
            // while the level is set up.
            if (GameManager* g = controller()) {
                g->ShowInterAD("return_game");
                g->LogFinish(0, "interrupt");
                g->ReleaseGame();
            }
        });
    }
}
