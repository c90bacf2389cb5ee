#include "engine/PrefsStore.h"
#include "engine/Resources.h"
#include "engine/Strings.h"
#include "engine/ui/Text.h"
#include "game/progress/ApplicationModel.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/ImageCompare.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Each test starts and ends in English.
struct Language : ::testing::Test {
    void SetUp() override { engine::Strings::resetForTest(); }
    void TearDown() override { engine::Strings::resetForTest(); }
};

std::string label(GameHarness& h, const std::string& path) {
    engine::Node* n = h.find(path);
    auto* t = n ? n->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "<no label " + path + ">";
}

std::vector<std::string> allTexts(const nlohmann::json& v) {
    if (v.is_string()) return {v.get<std::string>()};
    std::vector<std::string> out;
    for (const auto& [k, form] : v.items())
        for (auto& s : allTexts(form)) out.push_back(std::move(s));
    return out;
}

} // namespace

// Every text of every shipped table has its glyphs in the fonts the game
// draws with, each language in its own: DejaVu for the alphabets, the CJK
// face of the language's glyph forms for the rest; so has the pseudo-language.
TEST_F(Language, EveryShippedTextHasItsGlyphsInTheFonts) {
    GameHarness h;
    ASSERT_TRUE(h.platform().graphics().canRenderText("Glimbrook"));
    for (const auto& lang : engine::Strings::languages()) {
        ASSERT_TRUE(engine::Strings::setLanguage(lang.code));
        ASSERT_TRUE(h.platform().graphics().canRenderText(lang.name)) << lang.name;
        const auto text = engine::Resources::loadText("strings/" + lang.code);
        ASSERT_TRUE(text) << lang.code;
        const auto doc = nlohmann::json::parse(*text);
        for (const auto& [key, value] : doc.items())
            for (const std::string& s : allTexts(value)) EXPECT_TRUE(h.platform().graphics().canRenderText(s)) << lang.code << " " << key << ": " << s;
    }
    // And the pseudo-language's accented letters, which the layout walk draws.
    const auto en = nlohmann::json::parse(*engine::Resources::loadText("strings/en"));
    for (const auto& [key, value] : en.items())
        for (const std::string& s : allTexts(value)) {
            const std::string pseudo = engine::Strings::lengthened(s);
            EXPECT_TRUE(h.platform().graphics().canRenderText(pseudo)) << key << ": " << pseudo;
        }
}

// A text measured without drawing it is as wide as its drawing: one face,
// and runs of two faces (the alphabet's and the CJK one) on one line.
TEST_F(Language, TextIsMeasuredAsWideAsItIsDrawn) {
    GameHarness h;
    auto& g = h.platform().graphics();
    for (const char* text : {"Glimbrook", "Łódź → Þþĺááý", "Level 12", "レベル 3-17", "第2到4行 Tab 键", "빨간 차를 움직여요"})
        for (const int px : {14, 40, 97})
            for (const bool bold : {false, true}) {
                const platform::TextureInfo drawn = g.textureFromText(text, px, bold);
                ASSERT_TRUE(drawn) << text;
                EXPECT_EQ(g.textWidth(text, px, bold), drawn.width) << text << " at " << px << (bold ? " bold" : "");
                g.destroyTexture(drawn.id);
            }
}

// Chinese, Japanese and Korean each draw their own glyph forms: the same
// characters (海 differs in all three, 骨 between Chinese and the others)
// come out differently in each language, and the same again in one.
TEST_F(Language, EachCjkLanguageDrawsItsOwnGlyphForms) {
    platform::HeadlessPlatform p({160, 80});
    TempDir tmp;
    auto drawn = [&](const char* lang) {
        EXPECT_TRUE(engine::Strings::setLanguage(lang));
        platform::Graphics& g = p.graphics();
        const platform::TextureInfo t = g.textureFromText("海骨", 64, true);
        EXPECT_TRUE(t) << lang;
        g.beginFrame({0, 0, 0, 255});
        g.drawTexture(t.id, nullptr, {0, 0, static_cast<float>(t.width), static_cast<float>(t.height)}, 0, {}, platform::Flip::None);
        const auto file = (tmp / (std::string(lang) + ".png")).string();
        EXPECT_TRUE(g.savePng(file));
        g.destroyTexture(t.id);
        return platform::loadPng(file).argb;
    };
    const auto ja = drawn("ja"), ko = drawn("ko"), zh = drawn("zh-CN");
    ASSERT_FALSE(ja.empty());
    EXPECT_NE(ja, ko);
    EXPECT_NE(ja, zh);
    EXPECT_NE(ko, zh);
    EXPECT_EQ(drawn("ja"), ja);
}

// The settings' language row moves to the next language: stored, and the
// labels on screen (the popup's and the home page's under it) follow.
TEST_F(Language, TheSettingsRowSwitchesStoresAndRelabels) {
    GameHarness h;
    ASSERT_TRUE(h.tapNode("HomePage/setting btn"));
    h.advance(0.5);
    EXPECT_EQ(label(h, "SettingPage/bg/title"), "Settings");
    EXPECT_EQ(label(h, "SettingPage/bg/language/value"), "English");
    ASSERT_TRUE(h.tapNode("SettingPage/bg/language"));
    EXPECT_EQ(engine::Strings::language(), "es");
    EXPECT_EQ(ApplicationModel::language(), "es");
    EXPECT_EQ(label(h, "SettingPage/bg/title"), "Ajustes");
    EXPECT_EQ(label(h, "SettingPage/bg/language/value"), "Español");
    EXPECT_EQ(label(h, "SettingPage/bg/about"), engine::tr("settings.about", {{"version", GLIMBROOK_VERSION}}));
    EXPECT_EQ(label(h, "HomePage/play btn/label"), "Jugar");
    EXPECT_EQ(label(h, "HomePage/currProgress"), "Bienvenida-1");  // the group's name, translated
    // Play and the tutorial's words speak Spanish too, with no key missing.
    ASSERT_TRUE(h.tapNode("SettingPage/bg/close btn"));
    h.advance(0.5);
    engine::Strings::clearMissing();
    ASSERT_TRUE(h.tapNode("HomePage/play btn"));
    h.advance(3);
    EXPECT_EQ(label(h, "PlayPage/currlevelInfo"), "Bienvenida-1");
    EXPECT_EQ(label(h, "PlayPage/undo btn/on/label"), "Deshacer");
    EXPECT_EQ(engine::Strings::missingKeys(), std::vector<std::string>{});
}

// A language whose face has not come yet (the web build fetches it) is
// not switched to: the row and labels stay as they were until it comes, and
// a face that comes after another choice is not used.
TEST_F(Language, TheRowWaitsForALanguagesFaceToCome) {
    GameHarness h;
    ASSERT_TRUE(h.tapNode("HomePage/setting btn"));
    h.advance(0.5);
    h.platform().holdLanguage("es");
    ASSERT_TRUE(h.tapNode("SettingPage/bg/language"));
    EXPECT_EQ(engine::Strings::language(), "en");
    EXPECT_EQ(label(h, "SettingPage/bg/title"), "Settings");
    EXPECT_EQ(label(h, "SettingPage/bg/language/value"), "English");
    h.platform().comeLanguages();
    EXPECT_EQ(engine::Strings::language(), "es");
    EXPECT_EQ(ApplicationModel::language(), "es");
    EXPECT_EQ(label(h, "SettingPage/bg/title"), "Ajustes");
    EXPECT_EQ(label(h, "SettingPage/bg/language/value"), "Español");

    // es -> pt-BR held; the player goes on, so the late face is not used.
    h.platform().holdLanguage("pt-BR");
    ASSERT_TRUE(h.tapNode("SettingPage/bg/language"));
    EXPECT_EQ(engine::Strings::language(), "es");
    ApplicationModel::setLanguage("de");  // another choice meanwhile
    ASSERT_TRUE(h.tapNode("SettingPage/bg/language"));  // de -> it, ready at once
    EXPECT_EQ(engine::Strings::language(), "it");
    h.platform().comeLanguages();
    EXPECT_EQ(engine::Strings::language(), "it");
}

// A run's --lang beats the stored choice, which beats the system's.
TEST_F(Language, TheRunsChoiceThenTheStoredOneThenTheSystems) {
    GameHarness h;
    EXPECT_EQ(ApplicationModel::startLanguage("", {"fr_FR.UTF-8"}), "fr");
    EXPECT_EQ(ApplicationModel::startLanguage("", {"C"}), "en");
    ApplicationModel::setLanguage("ko");
    EXPECT_EQ(ApplicationModel::startLanguage("", {"fr_FR.UTF-8"}), "ko");
    EXPECT_EQ(ApplicationModel::startLanguage("ja", {"fr_FR.UTF-8"}), "ja");
    ApplicationModel::setLanguage("xx");  // not shipped: refused, the stored one kept
    EXPECT_EQ(ApplicationModel::language(), "ko");
}
