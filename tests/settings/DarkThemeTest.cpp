// The dark look's switch: its first default follows what the system asks
// for, a stored choice wins over it, and a press restyles what is on the
// screen at once and is kept.

#include "engine/Camera.h"
#include "engine/PrefsStore.h"
#include "engine/Theme.h"
#include "game/SceneBuilder.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/DarkTheme.h"
#include "platform/Platform.h"
#include "platform/sdl/ImageCompare.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

bool shown(GameHarness& h, const std::string& path) {
    engine::Node* n = h.find(path);
    return n && n->activeInHierarchy();
}

// The mean light of the screen's pixels (0..255), from a screenshot.
double meanLight(GameHarness& h, const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() / ("glimbrook_dark_" + name + ".png")).string();
    EXPECT_TRUE(h.screenshot(path));
    const platform::PngPixels px = platform::loadPng(path);
    std::filesystem::remove(path);
    double sum = 0;
    for (uint32_t p : px.argb) sum += ((p >> 16) & 0xff) * 0.2126 + ((p >> 8) & 0xff) * 0.7152 + (p & 0xff) * 0.0722;
    return px.argb.empty() ? 0 : sum / static_cast<double>(px.argb.size());
}

} // namespace

TEST(DarkLook, FirstDefaultFollowsTheSystemUntilThePlayerChooses) {
    const struct {
        bool systemDark;
        int stored;  // -1: nothing stored
        bool dark;
    } cases[] = {
        {false, -1, false},
        {true, -1, true},
        {true, 0, false},
        {false, 1, true},
        {true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("system dark " + std::to_string(c.systemDark) + ", stored " + std::to_string(c.stored));
        GameHarness::Options o;
        o.buildScene = false;
        o.systemDark = c.systemDark;
        GameHarness h(o);
        if (c.stored >= 0) engine::PrefsStore::setInt("glimbrook_dark", c.stored);
        SceneBuilder::Build(h.root());
        h.advance(0.1);
        EXPECT_EQ(ApplicationModel::dark(), c.dark);
        EXPECT_EQ(engine::Theme::on(), c.dark) << "the scene starts in the look the rule gives";
        ASSERT_TRUE(h.tapNode("HomePage/setting btn"));
        h.advance(0.5);
        EXPECT_EQ(shown(h, "SettingPage/bg/dark/toggle_on"), c.dark);
        EXPECT_EQ(shown(h, "SettingPage/bg/dark/toggle_off"), !c.dark);
        // Following the system writes nothing: a later system change is still followed.
        EXPECT_EQ(engine::PrefsStore::getInt("glimbrook_dark", -1), c.stored);
    }
}

TEST(DarkLook, SwitchRestylesTheOpenPagesAtOnceAndIsKept) {
    GameHarness h;
    ASSERT_TRUE(h.tapNode("HomePage/setting btn"));
    h.advance(0.5);
    const double light = meanLight(h, "light");
    ASSERT_TRUE(h.tapNode("SettingPage/bg/dark"));
    EXPECT_EQ(engine::PrefsStore::getInt("glimbrook_dark", -1), 1);
    EXPECT_TRUE(shown(h, "SettingPage/bg/dark/toggle_on"));
    EXPECT_TRUE(engine::Theme::on());
    EXPECT_EQ(engine::Camera::main()->background, engine::Color::rgb(DarkTheme::kDarkSky));
    // The same frame, the popup still open, is drawn dark: its white panel
    // and the home page's blue behind it are gone.
    const double dark = meanLight(h, "dark");
    EXPECT_LT(dark, light * 0.6) << "light " << light << ", dark " << dark;

    ASSERT_TRUE(h.tapNode("SettingPage/bg/dark"));
    EXPECT_EQ(engine::PrefsStore::getInt("glimbrook_dark", -1), 0);
    EXPECT_FALSE(engine::Theme::on());
    EXPECT_EQ(engine::Camera::main()->background, engine::Color::rgb(DarkTheme::kLightSky));
    EXPECT_DOUBLE_EQ(meanLight(h, "light_again"), light) << "off again, the light look is drawn as before";
}

TEST(DarkLook, DesktopAsksForDarkThroughItsGtkThemeVariant) {
    const struct {
        const char* gtkTheme;
        bool dark;
    } cases[] = {
        {"Adwaita:dark", true}, {"Adwaita:DARK", true}, {"Adwaita-dark", true}, {"Yaru-dark:dark", true},
        {"Adwaita", false},     {"Adwaita:light", false}, {"", false},         {"-dark", false},
        {"Darkling", false},    {"Adwaita-dark:light", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Platform::gtkThemeIsDark(c.gtkTheme), c.dark) << '"' << c.gtkTheme << '"';
}
