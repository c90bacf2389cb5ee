#include "game/screens/SettingPage.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/MusicController.h"
#include "game/screens/SupportMail.h"

#include <string>

void SettingPage::showSwitch(const char* row, bool on) {
    const std::string base = std::string("bg/") + row;
    if (engine::Node* off = node().find(base + "/toggle_off")) off->setActive(!on);
    if (engine::Node* onNode = node().find(base + "/toggle_on")) onNode->setActive(on);
}

void SettingPage::Show() {
    node().setActive(true);
    showSwitch("vibrations", ApplicationModel::vibrate());
    showSwitch("music", ApplicationModel::music());
}

void SettingPage::OnVibrateClick() {
    // No click sound: turning vibration on answers with the haptic instead.
    const bool on = !ApplicationModel::vibrate();
    ApplicationModel::setVibrate(on);
    showSwitch("vibrations", on);
    if (on) MusicController::SelectionHaptic();
}

void SettingPage::OnMusicClick() {
    const bool on = !ApplicationModel::music();
    ApplicationModel::setMusic(on);
    showSwitch("music", on);
    // Heard only when sound has just been switched on.
    MusicController::PlayMusicByName("Click");
}

void SettingPage::OnPrivacyClik() {
    MusicController::PlayMusicByName("Click");
    if (engine::App* app = engine::App::current())
        app->platform().openUrl(PrivacyPolicyUrl);
    else
        engine::Log::error("privacy page: no platform to open it");
}

void SettingPage::OnContactUs() {
    MusicController::PlayMusicByName("Click");
    SupportMail::Send(SupportEmail);
}

void SettingPage::OnCloseClick() {
    MusicController::PlayMusicByName("Click");
    node().setActive(false);
}
