// Drawing through the headless platform: a small scene against a committed
// reference picture, and the same scene twice giving the same bytes.

#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/ImageCompare.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

std::string box(const char* fill) {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect x="5" y="5" width="90" height="90" rx="20" ry="20" fill=")") +
           fill + R"(" stroke="#ffffff" stroke-width="6"/></svg>)";
}

// Three overlapping boxes (order decides who is on top, not tree order), a
// turned one, a half-transparent one, a half-filled bar and a word.
void buildScene(Node& root) {
    auto& cam = root.addChild("cam").addComponent<Camera>();
    cam.halfHeight = 1.6f;
    cam.background = Color::rgb(0x203060);
    auto add = [&](const char* name, const char* fill, Float2 pos, int order) -> Node& {
        Node& n = root.addChild(name);
        n.addComponent<SpriteRenderer>(Sprite::fromSvg(name, box(fill)), order);
        n.setLocalPosition(pos);
        return n;
    };
    add("top", "#e53935", {0.2f, 0.9f}, 3);
    add("bottom", "#43a047", {-0.2f, 0.7f}, 1);
    add("turned", "#fdd835", {0.3f, -0.3f}, 2).setLocalRotation(30);
    Node& faded = add("faded", "#1e88e5", {-0.3f, -0.1f}, 4);
    faded.getComponent<SpriteRenderer>()->setColor(Color::white().withAlpha(0.5f));
    Node& bar = add("bar", "#ffffff", {0, -1.0f}, 5);
    bar.getComponent<SpriteRenderer>()->setSize({1.6f, 0.25f});
    bar.getComponent<SpriteRenderer>()->setFillAmount(0.5f);
    Node& word = root.addChild("word");
    word.addComponent<TextRenderer>("Hi", 0.35f, Color::white(), true).sortingOrder = 6;
    word.setLocalPosition({0, -1.38f});
}

std::string render(const std::filesystem::path& file) {
    platform::HeadlessPlatform p({90, 160});
    EXPECT_TRUE(p.ok());
    App app(p);
    buildScene(app.root());
    EXPECT_TRUE(app.saveScreenshot(file.string()));
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(Render, MatchesTheReferencePicture) {
    TempDir tmp;
    const auto shot = tmp / "scene.png";
    render(shot);
    const std::filesystem::path ref = std::filesystem::path(GLIMBROOK_TEST_DATA) / "render_reference.png";
    if (std::getenv("GLIMBROOK_UPDATE_REFERENCES")) std::filesystem::copy_file(shot, ref, std::filesystem::copy_options::overwrite_existing);
    // A little room for other builds of the rasterisers; the shapes must match.
    const auto d = platform::comparePng(shot.string(), ref.string(), 8);
    ASSERT_TRUE(d.loaded) << d.error;
    ASSERT_TRUE(d.sameSize);
    EXPECT_LE(d.pixelsOver, 90 * 160 / 200) << "max channel difference " << d.maxChannelDiff;
}

TEST(Render, SameSceneSameBytes) {
    TempDir tmp;
    const std::string a = render(tmp / "a.png");
    const std::string b = render(tmp / "b.png");
    ASSERT_GT(a.size(), 100u);
    EXPECT_EQ(a, b);
}

TEST(Render, ComparisonSeesAChangedScene) {
    // The reference check is only worth something if a change shows.
    TempDir tmp;
    render(tmp / "a.png");
    {
        platform::HeadlessPlatform p({90, 160});
        App app(p);
        buildScene(app.root());
        app.root().find("top")->setLocalPosition({-0.5f, 0.9f});
        ASSERT_TRUE(app.saveScreenshot((tmp / "b.png").string()));
    }
    const auto d = platform::comparePng((tmp / "a.png").string(), (tmp / "b.png").string(), 8);
    ASSERT_TRUE(d.loaded);
    EXPECT_GT(d.pixelsOver, 500);
}

TEST(Render, PngPicturesLoadByNameAndDrawAtTheirSize) {
    TempDir tmp;
    std::filesystem::create_directories(tmp / "pictures");
    render(tmp / "pictures" / "shot.png");  // a 90 x 160 PNG of our own
    Resources::setRootForTest(tmp.path());
    auto sprite = Sprite::load("shot");
    Resources::setRootForTest({});
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->kind(), Sprite::Kind::Image);
    EXPECT_EQ(sprite->size(), (Float2{0.9f, 1.6f}));
    EXPECT_EQ(Sprite::load("shot"), sprite);  // loaded once
    Sprite::clearCache();

    // Drawn full screen at 100 px a unit, it is the picture again.
    platform::HeadlessPlatform p({90, 160});
    App app(p);
    app.root().addChild("cam").addComponent<Camera>().halfHeight = 0.8f;
    app.root().addChild("img").addComponent<SpriteRenderer>(sprite);
    ASSERT_TRUE(app.saveScreenshot((tmp / "again.png").string()));
    const auto d = platform::comparePng((tmp / "again.png").string(), (tmp / "pictures" / "shot.png").string(), 0);
    ASSERT_TRUE(d.loaded) << d.error;
    EXPECT_EQ(d.pixelsOver, 0);
}

TEST(Platform, LinksGoToTheInjectedOpener) {
    platform::HeadlessPlatform p({16, 16});
    p.openUrl("https://example.org/privacy");
    EXPECT_EQ(p.openedUrls(), (std::vector<std::string>{"https://example.org/privacy"}));
    std::vector<std::string> got;
    p.setUrlOpener([&](const std::string& u) { got.push_back(u); });
    p.openUrl("mailto:help@example.org");
    EXPECT_EQ(got, (std::vector<std::string>{"mailto:help@example.org"}));
    EXPECT_EQ(p.openedUrls().size(), 1u);
}

TEST(Platform, ShippedPagesOpenAsEncodedFileLinksAndOnlyWhenTheyExist) {
    const auto tmp = std::filesystem::temp_directory_path() / "glimbrook page test" / "caf\xc3\xa9%";
    std::filesystem::create_directories(tmp);
    std::ofstream(tmp / "privacy.html") << "<p>privacy</p>";
    platform::HeadlessPlatform p({16, 16});
    App::routePlatformLog();
    engine::Log::Capture log;
    p.openShippedPage(tmp / "privacy.html");
    p.openShippedPage(tmp / "missing.html");
    p.openShippedPage(tmp);  // a folder
    p.openShippedPage({});
    const std::string base = std::filesystem::temp_directory_path().generic_string();
    EXPECT_EQ(p.openedUrls(), (std::vector<std::string>{"file://" + base + "/glimbrook%20page%20test/caf%C3%A9%25/privacy.html"}));
    EXPECT_EQ(log.errors().size(), 3u);
    std::filesystem::remove_all(tmp.parent_path());
}

TEST(Platform, OnlyWebAndMailLinksReachTheSystem) {
    platform::HeadlessPlatform p({16, 16});
    App::routePlatformLog();
    engine::Log::Capture log;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "http://example.org", "https:", "ssh://host", ""})
        p.openUrl(url);
    EXPECT_TRUE(p.openedUrls().empty());
    EXPECT_EQ(log.errors().size(), 6u);
    p.openUrl("HTTPS://example.org/privacy");
    p.openUrl("mailto:help@example.org?subject=Glimbrook");
    EXPECT_EQ(p.openedUrls().size(), 2u);
}

namespace {
// Screen-space drawing over the world: a bar filled to 40% and a word.
struct Hud : Overlay {
    SpritePtr white = Sprite::fromSvg("w", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#ffffff"/></svg>)");
    void draw(Painter& p) override {
        p.fillRect({0, 0, 90, 20}, Color::rgb(0x000000));
        p.drawSpriteFilled(*white, {10, 40, 70, 10}, 0.4f, Color::rgb(0xff0000));
        p.fillRect({0, 85, 90, 30}, Color::rgb(0x000000));
        p.drawText("99", {45, 100}, 24, Color::white(), true);
    }
};
} // namespace

TEST(Render, OverlaysDrawInScreenPixelsOverTheWorld) {
    TempDir tmp;
    const std::string file = (tmp / "hud.png").string();
    {
        platform::HeadlessPlatform p({90, 160});
        App app(p);
        buildScene(app.root());
        Hud hud;
        app.addOverlay(&hud);
        ASSERT_TRUE(app.saveScreenshot(file));
        app.removeOverlay(&hud);
    }
    const auto png = platform::loadPng(file);
    ASSERT_EQ(png.width, 90);
    ASSERT_EQ(png.height, 160);
    auto at = [&](int x, int y) { return png.at(x, y) & 0xffffffu; };
    EXPECT_EQ(at(45, 10), 0x000000u);   // the black strip covers the red box
    EXPECT_EQ(at(12, 45), 0xff0000u);   // inside the filled 40% (10..38)
    EXPECT_EQ(at(36, 45), 0xff0000u);
    EXPECT_NE(at(42, 45), 0xff0000u);   // past the fill
    int bright = 0, outside = 0;        // the word is drawn around (45, 100)
    for (int x = 0; x < 90; ++x)
        for (int y = 86; y < 114; ++y) {
            const bool white = at(x, y) == 0xffffffu;
            bright += white ? 1 : 0;
            outside += white && (x < 25 || x > 65) ? 1 : 0;
        }
    EXPECT_GT(bright, 20);
    EXPECT_EQ(outside, 0);
}

TEST(Render, OpaquePicturesAreCopiedAndStillFade) {
    TempDir tmp;
    auto white = Sprite::fromSvg("w", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ffffff"/></svg>)");
    platform::HeadlessPlatform p({40, 40});
    App app(p);
    auto& cam = app.root().addChild("cam").addComponent<Camera>();
    cam.halfHeight = 1;
    cam.background = Color::rgb(0x000000);
    auto& sr = app.root().addChild("sheet").addComponent<SpriteRenderer>(white);
    sr.setSize({1, 1});  // the middle 20 x 20 pixels
    for (float alpha : {1.0f, 0.5f, 1.0f}) {
        sr.setColor(Color::white().withAlpha(alpha));
        const std::string file = (tmp / "f.png").string();
        ASSERT_TRUE(app.saveScreenshot(file));
        const auto png = platform::loadPng(file);
        const uint32_t mid = png.at(20, 20) & 0xff;
        EXPECT_NEAR(static_cast<int>(mid), alpha == 1.0f ? 255 : 128, 2) << alpha;
        EXPECT_EQ(png.at(2, 2) & 0xffffffu, 0u);
    }
}

// A size asked for for the first time borrows the nearest texture while
// frames run (a scale tween would make one a frame); when only screenshots
// draw, each is a still picture and gets its own size at once.
TEST(Render, StillPicturesMakeEachSizeAtOnce) {
    for (bool everyFrame : {true, false}) {
        platform::HeadlessPlatform p({90, 160});
        App app(p);
        app.setDrawing(everyFrame);
        app.root().addChild("cam").addComponent<Camera>().halfHeight = 1.6f;
        Node& n = app.root().addChild("box");
        n.addComponent<SpriteRenderer>(Sprite::fromSvg("box", box("#e53935")), 0);
        TempDir tmp;
        ASSERT_TRUE(app.saveScreenshot((tmp / "a.png").string()));
        n.setLocalScale(0.5f);
        ASSERT_TRUE(app.saveScreenshot((tmp / "b.png").string()));
        EXPECT_EQ(app.renderer().cachedTextures(), everyFrame ? 1u : 2u) << everyFrame;
        app.advance(0.1);
        EXPECT_EQ(app.framesDrawn(), everyFrame ? 6u : 0u);
    }
}
