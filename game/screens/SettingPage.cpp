#include "game/screens/SettingPage.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Strings.h"
#include "engine/ui/Text.h"
#include "game/services/GameLinks.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/HomePage.h"
#include "game/screens/MusicController.h"
#include "game/screens/PageBase.h"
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
    showSwitch("marks", ApplicationModel::carMarks());
    showSwitch("dark", ApplicationModel::dark());
    showSwitch("left handed", ApplicationModel::leftHanded());
    showSwitch("reduced motion", ApplicationModel::reducedMotion());
    showSwitch("moves to go", ApplicationModel::movesToGo());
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

namespace {

// A plain switch row: the click, the stored value flipped, the row's look.
template <typename Get, typename Set>
bool flipped(Get get, Set set) {
    MusicController::PlayMusicByName("Click");
    const bool on = !get();
    set(on);
    return on;
}

} // namespace

void SettingPage::OnMarksClick() { showSwitch("marks", flipped(ApplicationModel::carMarks, ApplicationModel::setCarMarks)); }

void SettingPage::OnDarkClick() { showSwitch("dark", flipped(ApplicationModel::dark, ApplicationModel::setDark)); }

void SettingPage::OnLeftHandedClick() { showSwitch("left handed", flipped(ApplicationModel::leftHanded, ApplicationModel::setLeftHanded)); }

void SettingPage::OnReducedMotionClick() {
    showSwitch("reduced motion", flipped(ApplicationModel::reducedMotion, ApplicationModel::setReducedMotion));
}

void SettingPage::OnMovesToGoClick() { showSwitch("moves to go", flipped(ApplicationModel::movesToGo, ApplicationModel::setMovesToGo)); }

namespace {

// The language the row last asked for while its face was still coming: a
// face that comes later than another choice is not used.
std::string& languageAwaited() {
    static std::string code;
    return code;
}

// Switches to code and shows every label of the scene in it.
void useLanguage(const std::string& code) {
    ApplicationModel::setLanguage(code);
    engine::App* app = engine::App::current();
    if (!app) return;
    engine::Text::retranslate(app->root());
    // Labels a page fills itself (the group and level to continue) are filled again.
    if (HomePage::Instance && HomePage::Instance->node().activeInHierarchy()) HomePage::Instance->onEnable();
    PageBase::setLabel(app->root().find("SettingPage/bg/language/value"), engine::Strings::languageName(code));
    engine::Log::debug("language " + code);
}

} // namespace

void SettingPage::OnLanguageClick() {
    MusicController::PlayMusicByName("Click");
    const auto& all = engine::Strings::languages();
    size_t at = 0;
    while (at < all.size() && all[at].code != engine::Strings::language()) ++at;
    const std::string next = all[(at + 1) % all.size()].code;
    languageAwaited() = next;
    // The web build fetches a Chinese, Japanese or Korean face for its own
    // language only: the row switches once it has come (never a text of
    // missing glyphs meanwhile).
    engine::App* app = engine::App::current();
    const bool ready = !app || app->platform().languageReady(next, [next] {
        if (languageAwaited() == next) useLanguage(next);
    });
    if (ready) {
        useLanguage(next);
    } else {
        engine::Log::debug("language " + next + ": its face is coming");
    }
}

void SettingPage::OnPrivacyClik() {
    MusicController::PlayMusicByName("Click");
    engine::App* app = engine::App::current();
    if (!app) {
        engine::Log::error("privacy page: no platform to open it");
        return;
    }
    if (*GameLinks::PrivacyPolicyUrl)
        app->platform().openUrl(GameLinks::PrivacyPolicyUrl);
    else
        app->platform().openShippedPage(engine::Resources::findFile(GameLinks::PrivacyPage));
}

std::string SettingPage::AboutLine() { return engine::tr("settings.about", {{"version", GLIMBROOK_VERSION}}); }

void SettingPage::OnAboutClick() {
    MusicController::PlayMusicByName("Click");
    engine::App* app = engine::App::current();
    if (!app) {
        engine::Log::error("about page: no platform to open it");
        return;
    }
    app->platform().openShippedPage(engine::Resources::findFile(GameLinks::AboutPage));
}

void SettingPage::OnContactUs() {
    MusicController::PlayMusicByName("Click");
    SupportMail::Send(GameLinks::SupportEmail);
}

void SettingPage::OnCloseClick() {
    MusicController::PlayMusicByName("Click");
    node().setActive(false);
}
