// The settings popup in a headless session: its switches are stored and
// obeyed, its links open exactly the addresses they should, and while it is
// open the home page under it takes no touch.

#include "engine/Audio.h"
#include "engine/PrefsStore.h"
#include "engine/Resources.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/HomePage.h"
#include "game/screens/PlayPage.h"
#include "game/screens/SettingPage.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Played = std::vector<std::string>;

struct UserProperties final : AnalyticsBackend {
    std::map<std::string, std::string> values;
    void send(const AnalyticsEvent&) override {}
    void setUserProperty(std::string_view name, std::string_view value) override { values[std::string(name)] = std::string(value); }
};

bool shown(GameHarness& h, const std::string& path) {
    engine::Node* n = h.find("SettingPage/" + path);
    return n && n->activeInHierarchy();
}

// Which look each switch shows: {vibration on, vibration off, sound on, sound off}.
std::vector<bool> looks(GameHarness& h) {
    return {shown(h, "bg/vibrations/toggle_on"), shown(h, "bg/vibrations/toggle_off"), shown(h, "bg/music/toggle_on"), shown(h, "bg/music/toggle_off")};
}

int stored(const char* key) { return engine::PrefsStore::getInt(key, -1); }

// Opens the popup from the home page and lets its panel settle.
void openSettings(GameHarness& h) {
    ASSERT_TRUE(h.tapNode("HomePage/setting btn"));
    h.advance(0.3);
    ASSERT_TRUE(shown(h, "bg"));
}

TEST(SettingPage, FirstRunOpensWithBothSwitchesOnOverTheHomePage) {
    GameHarness h;
    EXPECT_FALSE(h.find("SettingPage")->activeSelf());
    ASSERT_NE(HomePage::Instance->settingPage, nullptr);
    EXPECT_EQ(HomePage::Instance->settingPage, h.find("SettingPage")->getComponent<SettingPage>());
    openSettings(h);
    EXPECT_EQ(looks(h), (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(h.find("HomePage")->activeSelf());
    EXPECT_EQ(engine::Audio::played(), Played{"Click"});
    // Nothing is written until a switch is pressed.
    EXPECT_EQ(stored("glimbrook_vibrate"), -1);
    EXPECT_EQ(stored("glimbrook_music"), -1);
}

TEST(SettingPage, OpensShowingTheStoredFlags) {
    const struct {
        int vibrate, music;
        std::vector<bool> looks;
    } cases[] = {
        {1, 1, {true, false, true, false}},
        {0, 1, {false, true, true, false}},
        {1, 0, {true, false, false, true}},
        {0, 0, {false, true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("vibrate " + std::to_string(c.vibrate) + ", music " + std::to_string(c.music));
        GameHarness h;
        engine::PrefsStore::setInt("glimbrook_vibrate", c.vibrate);
        engine::PrefsStore::setInt("glimbrook_music", c.music);
        openSettings(h);
        EXPECT_EQ(looks(h), c.looks);
        // Closed with the other look showing, it shows the stored one again on the next opening.
        for (const char* row : {"vibrations", "music"})
            for (const char* look : {"toggle_on", "toggle_off"}) h.find(std::string("SettingPage/bg/") + row + "/" + look)->setActive(true);
        ASSERT_TRUE(h.tapNode("SettingPage/bg/close btn"));
        openSettings(h);
        EXPECT_EQ(looks(h), c.looks);
    }
}

TEST(SettingPage, SoundSwitchIsStoredAndSilencesEverySoundAfterIt) {
    GameHarness h;
    openSettings(h);
    engine::Audio::resetForTest();
    ASSERT_TRUE(h.tapNode("SettingPage/bg/music"));
    EXPECT_EQ(stored("glimbrook_music"), 0);
    EXPECT_FALSE(ApplicationModel::music());
    EXPECT_EQ(looks(h), (std::vector<bool>{true, false, false, true}));
    ASSERT_TRUE(h.tapNode("SettingPage/bg/close btn"));
    ASSERT_TRUE(h.tapNode("HomePage/play btn"));
    h.advance(1.5);
    EXPECT_TRUE(h.find("PlayPage")->activeSelf());
    EXPECT_EQ(engine::Audio::played(), Played{}) << "no click on the way off, and none from close or play";

    // Back home (the tutorial level keeps its own home button busy) and on
    // again: the switch's own click is the one sound heard.
    PlayPage::Instance->Hide();
    HomePage::Instance->Show();
    openSettings(h);
    EXPECT_EQ(looks(h), (std::vector<bool>{true, false, false, true}));
    ASSERT_TRUE(h.tapNode("SettingPage/bg/music"));
    EXPECT_EQ(stored("glimbrook_music"), 1);
    EXPECT_EQ(looks(h), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(engine::Audio::played(), Played{"Click"});
    ASSERT_TRUE(h.tapNode("SettingPage/bg/close btn"));
    EXPECT_EQ(engine::Audio::played(), (Played{"Click", "Click"}));
}

TEST(SettingPage, VibrationSwitchIsStoredConfirmedWhenOnAndObeyedByTheBoard) {
    GameHarness h;
    openSettings(h);
    engine::Audio::resetForTest();
    ASSERT_TRUE(h.tapNode("SettingPage/bg/vibrations"));
    EXPECT_EQ(stored("glimbrook_vibrate"), 0);
    EXPECT_EQ(looks(h), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(engine::Haptics::count(), 0);
    ASSERT_TRUE(h.tapNode("SettingPage/bg/vibrations"));
    EXPECT_EQ(stored("glimbrook_vibrate"), 1);
    EXPECT_EQ(looks(h), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(engine::Haptics::count(), 1);
    EXPECT_EQ(h.platform().hapticCount(), 1);
    EXPECT_EQ(engine::Audio::played(), Played{}) << "the vibration switch makes no click";

    // Off again, then a car is touched on a board: no haptic.
    ASSERT_TRUE(h.tapNode("SettingPage/bg/vibrations"));
    ASSERT_TRUE(h.tapNode("SettingPage/bg/close btn"));
    HomePage::Instance->Hide();
    GameManager::Instance->GotoLevel("Welcome", 1);
    h.advance(1.5);
    ASSERT_TRUE(h.tapNode("Board/moveZone/car 2"));
    h.advance(0.5);
    EXPECT_EQ(engine::Haptics::count(), 1);
    // And with it on, the same touch is felt.
    ApplicationModel::setVibrate(true);
    ASSERT_TRUE(h.tapNode("Board/moveZone/car 2"));
    EXPECT_EQ(engine::Haptics::count(), 2);
}

// The car-marks switch: {on look, off look}.
std::vector<bool> marksLook(GameHarness& h) { return {shown(h, "bg/marks/toggle_on"), shown(h, "bg/marks/toggle_off")}; }

TEST(SettingPage, MarksSwitchIsOffAtFirstAndEachPressIsStoredAtOnce) {
    GameHarness h;
    EXPECT_FALSE(ApplicationModel::carMarks());
    openSettings(h);
    EXPECT_EQ(marksLook(h), (std::vector<bool>{false, true}));
    EXPECT_EQ(looks(h), (std::vector<bool>{true, false, true, false})) << "the other switches keep their defaults";
    engine::Audio::resetForTest();
    ASSERT_TRUE(h.tapNode("SettingPage/bg/marks"));
    EXPECT_EQ(stored("glimbrook_carmarks"), 1);
    EXPECT_TRUE(ApplicationModel::carMarks());
    EXPECT_EQ(marksLook(h), (std::vector<bool>{true, false}));
    EXPECT_EQ(engine::Audio::played(), Played{"Click"});
    ASSERT_TRUE(h.tapNode("SettingPage/bg/marks"));
    EXPECT_EQ(stored("glimbrook_carmarks"), 0);
    EXPECT_FALSE(ApplicationModel::carMarks());
    EXPECT_EQ(marksLook(h), (std::vector<bool>{false, true}));
    EXPECT_EQ(stored("glimbrook_vibrate"), -1);
    EXPECT_EQ(stored("glimbrook_music"), -1);
}

TEST(SettingPage, MarksSwitchOpensShowingTheStoredFlag) {
    for (int value : {0, 1}) {
        SCOPED_TRACE("stored " + std::to_string(value));
        GameHarness h;
        engine::PrefsStore::setInt("glimbrook_carmarks", value);
        EXPECT_EQ(ApplicationModel::carMarks(), value == 1);
        openSettings(h);
        EXPECT_EQ(marksLook(h), (std::vector<bool>{value == 1, value == 0}));
        // The other look forced on while closed; the next opening shows the stored one again.
        h.find(std::string("SettingPage/bg/marks/") + (value == 1 ? "toggle_off" : "toggle_on"))->setActive(true);
        ASSERT_TRUE(h.tapNode("SettingPage/bg/close btn"));
        openSettings(h);
        EXPECT_EQ(marksLook(h), (std::vector<bool>{value == 1, value == 0}));
    }
}

TEST(SettingPage, PrivacyButtonOpensThePrivacyPageAndStaysOpen) {
    GameHarness h;
    openSettings(h);
    ASSERT_TRUE(h.tapNode("SettingPage/bg/privacy btn"));
    // No policy address is set: the policy that ships with the game opens.
    const auto page = engine::Resources::findFile("pages/privacy.html");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(h.platform().openedUrls(), std::vector<std::string>{platform::Platform::fileUrl(page)});
    const auto text = engine::readTextFile(page);
    ASSERT_TRUE(text);
    for (const char* says : {"Privacy", "on this device", "analytics", "support@glimbrook.app"})
        EXPECT_NE(text->find(says), std::string::npos) << says;
    EXPECT_EQ(engine::Audio::played(), (Played{"Click", "Click"}));
    EXPECT_TRUE(shown(h, "bg"));
}

TEST(SettingPage, AboutLineShowsTheVersionAndOpensTheLicenceAndLibraries) {
    GameHarness h;
    openSettings(h);
    engine::Node* line = h.find("SettingPage/bg/about");
    ASSERT_TRUE(line && line->activeInHierarchy());
    const auto* text = line->getComponent<engine::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "Glimbrook " GLIMBROOK_VERSION " \u00b7 MIT licence \u00b7 About");
    ASSERT_TRUE(h.tapNode("SettingPage/bg/about"));
    const auto page = engine::Resources::findFile("pages/about.html");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(h.platform().openedUrls(), std::vector<std::string>{platform::Platform::fileUrl(page)});
    const auto html = engine::readTextFile(page);
    ASSERT_TRUE(html);
    for (const char* says : {"MIT licence", "SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "FreeType", "SQLite", "nlohmann-json", "DejaVu"})
        EXPECT_NE(html->find(says), std::string::npos) << says;
    EXPECT_TRUE(shown(h, "bg"));
}

TEST(SettingPage, ContactButtonOpensThePreparedMailAndSetsTheSupportId) {
    GameHarness h;
    auto props = std::make_shared<UserProperties>();
    h.stats().backendReady(props);
    h.platform().setSystemInfo({"Glimbrook", "Pixel 7", "Android 14", "English", "9f3c2a71e0b4d5c6"});
    openSettings(h);
    ASSERT_TRUE(h.tapNode("SettingPage/bg/contact btn"));
    const std::string link =
        "mailto:support@glimbrook.app?subject=Feedback%2FSuggestion%2FGlimbrook&body=Please%20Enter%20your%20message%20here"
        "%0A%0A%0A%0A%0A%7E%7E%7E%7E%7E%7E%7E%7E%0A%0APlease%20Do%20Not%20Modify%20This%0A%0AModel%3A%20Pixel%207%0A%0AOS%3A%20"
        "Android%2014%0A%0ALanguage%3A%20English%0A%0ASupport%20ID%3A%209f3c2%0A%0A%7E%7E%7E%7E%7E%7E%7E%7E";
    EXPECT_EQ(h.platform().openedUrls(), std::vector<std::string>{link});
    EXPECT_TRUE(h.log().contains(link));
    EXPECT_EQ(props->values, (std::map<std::string, std::string>{{"s_id", "9f3c2"}}));
    EXPECT_EQ(engine::Audio::played(), (Played{"Click", "Click"}));
    EXPECT_TRUE(shown(h, "bg"));
}

TEST(SettingPage, WhileOpenTheHomePageUnderItTakesNoTouch) {
    GameHarness h;
    openSettings(h);
    engine::Audio::resetForTest();
    // Every home control, tapped where it is, reaches only the popup's dim layer.
    for (const char* path : {"HomePage/play btn", "HomePage/setting btn"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(h.tapNode(path));
        EXPECT_TRUE(h.find("HomePage")->activeSelf());
        EXPECT_TRUE(shown(h, "bg"));
        EXPECT_FALSE(h.find("PlayPage")->activeSelf());
        EXPECT_EQ(engine::Audio::played(), Played{});
    }
    // Closed, the home page works again.
    ASSERT_TRUE(h.tapNode("SettingPage/bg/close btn"));
    EXPECT_FALSE(h.find("SettingPage")->activeSelf());
    EXPECT_TRUE(h.find("HomePage")->activeSelf());
    ASSERT_TRUE(h.tapNode("HomePage/play btn"));
    EXPECT_TRUE(h.find("PlayPage")->activeSelf());
}

} // namespace
