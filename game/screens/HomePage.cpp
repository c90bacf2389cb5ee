/*
 * Looks up the level to continue with each time the page is enabled and keeps it for both the
 * label and the play signal. Play and the levels button hide the page before handing over, while
 * settings opens with the page still shown.
 */
#include "game/screens/HomePage.h"

#include "game/progress/ApplicationModel.h"
#include "game/screens/ModelsPage.h"
#include "game/screens/MusicController.h"
#include "game/screens/SettingPage.h"

HomePage::HomePage() {
    if (!Instance) Instance = this;
}

HomePage::~HomePage() {
    if (Instance == this) Instance = nullptr;
}

void HomePage::onEnable() {
    ApplicationModel::currHighestGroup(highestGroup, highestLvid);
    // The index counts from 0, so index 4 is shown as 5.
    setLabel(currProgress, groupTitle(highestGroup) + "-" + std::to_string(highestLvid + 1));
}

void HomePage::OnPlayClick() {
    MusicController::PlayMusicByName("Click");
    Hide();
    onPlay.emit(highestGroup, highestLvid);
}

void HomePage::OnSettingClick() {
    MusicController::PlayMusicByName("Click");
    if (settingPage) settingPage->Show();
}

void HomePage::OnLevelsClick() {
    MusicController::PlayMusicByName("Click");
    Hide();
    if (ModelsPage::Instance) ModelsPage::Instance->Show();
}
