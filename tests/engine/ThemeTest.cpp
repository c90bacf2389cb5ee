// The second look: pictures drawn as their variants and colours as their
// pairs while a look is in use, and exactly as before once it is off.

#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/Theme.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/ImageCompare.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

void writeSquare(const std::filesystem::path& file, const char* fill) {
    std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\"><rect x=\"0\" y=\"0\" width=\"40\" "
                           "height=\"40\" fill=\""
                        << fill << "\"/></svg>\n";
}

} // namespace

TEST(Theme, SwapsPicturesAndColoursWhileOnAndDrawsAsBeforeWhenOff) {
    TempDir tmp;
    std::filesystem::create_directories(tmp / "pictures");
    writeSquare(tmp / "pictures" / "box.svg", "#ff0000");
    writeSquare(tmp / "pictures" / "box_dark.svg", "#0000ff");
    writeSquare(tmp / "pictures" / "plain.svg", "#ffffff");  // no variant
    Resources::setRootForTest(tmp.path());
    Sprite::clearCache();
    Theme::off();
    {
        platform::HeadlessPlatform p({80, 40});
        App app(p);
        auto& cam = app.root().addChild("cam").addComponent<Camera>();
        cam.halfHeight = 0.2f;
        cam.background = Color::black();
        Node& left = app.root().addChild("left");
        left.addComponent<SpriteRenderer>(Sprite::load("box"));
        left.setLocalPosition({-0.2f, 0});
        Node& right = app.root().addChild("right");
        right.addComponent<SpriteRenderer>(Sprite::load("plain")).setColor(Color::rgb(0x102030, 0.5f));
        right.setLocalPosition({0.2f, 0});

        auto draw = [&](const char* name) {
            const std::string file = (tmp / name).string();
            EXPECT_TRUE(app.saveScreenshot(file));
            const platform::PngPixels px = platform::loadPng(file);
            return std::pair{px.at(20, 20) & 0xffffff, px.at(60, 20) & 0xffffff};
        };
        const auto first = draw("first.png");
        EXPECT_EQ(first.first, 0xff0000u);

        Theme::use({"_dark", {{0x102030, 0xf0e0d0}}});
        const auto second = draw("second.png");
        EXPECT_EQ(second.first, 0x0000ffu) << "the variant is drawn";
        // Half of the swapped colour over the black clear colour: the alpha is kept.
        EXPECT_EQ(second.second, 0x787068u) << std::hex << second.second;

        Theme::off();
        EXPECT_EQ(draw("again.png"), first);
        const auto same = platform::comparePng((tmp / "first.png").string(), (tmp / "again.png").string(), 0);
        EXPECT_EQ(same.pixelsOver, 0) << "off, the first look is drawn to the bit";
    }
    Resources::setRootForTest({});
    Sprite::clearCache();
}

TEST(Theme, EveryShippedVariantHasTheSizeOfItsPicture) {
    // Sliced and stretched pictures are laid out with the first look's size,
    // so a variant of another size would be drawn wrong.
    const std::filesystem::path dir = Resources::findFile("pictures/background.svg").parent_path();
    ASSERT_FALSE(dir.empty());
    int variants = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().stem().string();
        if (!name.ends_with("_dark")) continue;
        const std::filesystem::path base = dir / (name.substr(0, name.size() - 5) + e.path().extension().string());
        ASSERT_TRUE(std::filesystem::exists(base)) << name << " has no light picture";
        const auto variant = readTextFile(e.path()), light = readTextFile(base);
        ASSERT_TRUE(variant && light);
        EXPECT_EQ(Sprite::svgSize(*variant), Sprite::svgSize(*light)) << name;
        ++variants;
    }
    EXPECT_GT(variants, 0) << "no variants found in " << dir;
}
