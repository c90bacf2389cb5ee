#include "game/screens/PlayPage.h"

#include "engine/Strings.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/DailyNav.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/MusicController.h"

PlayPage::PlayPage() {
    if (!Instance) Instance = this;
}

PlayPage::~PlayPage() {
    if (Instance == this) Instance = nullptr;
}

void PlayPage::Show() {
    PageBase::Show();
    setLabel(currlevelInfo, !title.empty() ? title : groupTitle(ApplicationModel::currModelName()) + "-" + std::to_string(ApplicationModel::currLevelIndex() + 1));
}

void PlayPage::RefreshButtons(int currMoves, bool canUndo) {
    setLabel(moves, std::to_string(currMoves));
    const std::pair<engine::Node*, bool> buttons[] = {{restartBtn, currMoves >= 1}, {undoBtn, canUndo}};
    for (const auto& [b, on] : buttons) {
        if (!b) continue;
        if (engine::Node* n = b->childNamed("on")) n->setActive(on);
        if (engine::Node* n = b->childNamed("off")) n->setActive(!on);
    }
}

void PlayPage::ShowMovesToGo(std::optional<int> left) {
    if (!toGo) return;
    toGo->setActive(left.has_value());
    if (goal) goal->setActive(!left.has_value());
    if (left) setLabel(toGo, engine::Strings::plural("play.to_go", *left));
}

void PlayPage::OnHomeClick() { leaveLevel(false); }

void PlayPage::OnReturnclick() { leaveLevel(true); }

void PlayPage::leaveLevel(bool toLevelList) {
    if (!canLeave || !canLeave()) return;
    MusicController::PlayMusicByName("Click");
    Hide();
    if (!toLevelList) {
        if (HomePage::Instance) HomePage::Instance->Show();
    } else if (backToDaily) {
        DailyNav::showAfterPlay();
    } else if (leaveTo) {
        leaveTo->Show();
    } else if (LevelsPage::Instance) {
        LevelsPage::Instance->SetData(ApplicationModel::currModelName());
        LevelsPage::Instance->Show();
    }
    onLeave.emit();
}
