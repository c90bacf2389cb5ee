// Rasterised pictures kept on disk: a stored picture comes back only for
// its own key and intact bytes; anything else is a miss, never a crash.
// The renderer draws what the cache holds and fills it on a miss.

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/PictureCache.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/ImageCompare.h"
#include "platform/sdl/SdlGraphics.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

using namespace engine;

namespace {

platform::Pixels pattern(int w, int h) {
    platform::Pixels p{w, h, {}};
    for (int i = 0; i < w * h; ++i) p.argb.push_back(0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8));
    return p;
}

std::string readAll(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void writeAll(const std::filesystem::path& f, const std::string& bytes) { std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes; }

// A headless app whose renderer keeps its pictures in a folder of its own.
struct CachedRenderer {
    CachedRenderer() { app.renderer().pictureCache().useFolder(tmp.path()); }
    TempDir tmp;
    platform::HeadlessPlatform p{{64, 64}};
    App app{p};
    Renderer& r = app.renderer();
};

} // namespace

TEST(PictureCache, StoredPicturesComeBackForTheirKeyOnly) {
    TempDir tmp;
    PictureCache c;
    c.useFolder(tmp / "pictures");
    const PictureCache::Key key{"car", 7, 5, 42};
    const auto px = pattern(7, 5);
    ASSERT_TRUE(c.store(key, px));
    const auto back = c.load(key);
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.argb, px.argb);
    // Another picture's text, another size: misses (a size has its own file).
    EXPECT_FALSE(c.load({"car", 7, 5, 43}));
    EXPECT_FALSE(c.load({"car", 7, 6, 42}));
    // Two names that make the same file name: the file says whose it is.
    EXPECT_FALSE(c.load({"car?", 7, 5, 42}));
}

TEST(PictureCache, FlatColourAndNoiseComeBackExactlyAndFlatColourTakesLittleRoom) {
    TempDir tmp;
    PictureCache c;
    c.useFolder(tmp.path());
    // Rows of one colour, runs of two and three, single pixels and noise.
    const int w = 64, h = 32;
    platform::Pixels px{w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), 0xFF3B49ADu)};
    const auto noise = pattern(w, 4);
    std::copy(noise.argb.begin(), noise.argb.end(), px.argb.begin() + 8 * w);
    for (int x = 0; x < w; ++x) px.argb[static_cast<size_t>(20 * w + x)] = (x / 2) % 2 ? 0xFF000000u : 0xFFFFFFFFu;
    for (int x = 0; x < w; ++x) px.argb[static_cast<size_t>(21 * w + x)] = (x / 3) % 2 ? 0xFF000000u : 0xFFFFFFFFu;
    px.argb.back() = 0xFF123456u;
    const PictureCache::Key key{"bg", w, h, 9};
    ASSERT_TRUE(c.store(key, px));
    EXPECT_EQ(c.load(key).argb, px.argb);
    EXPECT_LT(std::filesystem::file_size(c.fileFor(key)), static_cast<uintmax_t>(w * h * 4) / 3);
}

TEST(PictureCache, DamagedOrForeignFilesAreMissesAndGetRewritten) {
    struct Case {
        const char* what;
        std::function<std::string(std::string)> damage;
    };
    const Case cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut in the header", [](std::string b) { return b.substr(0, 20); }},
        {"cut in the pixels", [](std::string b) { return b.substr(0, b.size() - 9); }},
        {"bytes after the pixels", [](std::string b) { return b + "xyz"; }},
        {"a pixel changed", [](std::string b) { b[b.size() - 3] ^= 0x10; return b; }},
        {"another format", [](std::string b) { b[0] = 'P'; return b; }},
        {"a huge size", [](std::string b) { return b.replace(8, 4, "\xff\xff\xff\x7f"); }},
        {"a huge name length", [](std::string b) { return b.replace(32, 4, "\xff\xff\xff\xff"); }},
        {"text", [](std::string) { return std::string("not a picture at all\n"); }},
    };
    for (const Case& k : cases) {
        TempDir tmp;
        PictureCache c;
        c.useFolder(tmp.path());
        const PictureCache::Key key{"road", 6, 4, 7};
        const auto px = pattern(6, 4);
        ASSERT_TRUE(c.store(key, px));
        const auto file = c.fileFor(key);
        writeAll(file, k.damage(readAll(file)));
        EXPECT_FALSE(c.load(key)) << k.what;
        ASSERT_TRUE(c.store(key, px)) << k.what;
        EXPECT_EQ(c.load(key).argb, px.argb) << k.what;
    }
}

TEST(PictureCache, AFullFolderLosesThePicturesUsedLongestAgo) {
    TempDir tmp;
    PictureCache c;
    c.useFolder(tmp.path());
    const auto px = pattern(16, 16);  // 1 KB of pixels a file
    const PictureCache::Key a{"a", 16, 16, 1}, b{"b", 16, 16, 1}, d{"d", 16, 16, 1};
    for (const auto& k : {a, b, d}) ASSERT_TRUE(c.store(k, px));
    // a was written first but read last.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& k : {a, b, d}) std::filesystem::last_write_time(c.fileFor(k), past);
    std::filesystem::last_write_time(c.fileFor(d), past + std::chrono::minutes(1));
    ASSERT_TRUE(c.load(a));
    c.useFolder(tmp.path(), 2 * std::filesystem::file_size(c.fileFor(a)));
    EXPECT_TRUE(c.load(a));
    EXPECT_FALSE(c.load(b));
    EXPECT_TRUE(c.load(d));
}

TEST(PictureCache, AReadWithoutTouchLeavesTheFileTimeAndAFailedStoreIsNotHeard) {
    TempDir tmp;
    PictureCache c;
    c.useFolder(tmp.path());
    int stores = 0;
    c.setStoreListener([&] { ++stores; });
    const PictureCache::Key key{"a", 4, 4, 1};
    ASSERT_TRUE(c.store(key, pattern(4, 4)));
    EXPECT_FALSE(c.store({"b", 5, 4, 1}, pattern(4, 4)));  // pixels of another size
    EXPECT_EQ(stores, 1);
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(c.fileFor(key), past);
    c.setTouchOnLoad(false);
    ASSERT_TRUE(c.load(key));
    EXPECT_EQ(std::filesystem::last_write_time(c.fileFor(key)), past);
    c.setTouchOnLoad(true);
    ASSERT_TRUE(c.load(key));
    EXPECT_GT(std::filesystem::last_write_time(c.fileFor(key)), past);
}

TEST(PictureCache, AFolderThatCannotBeMadeMeansNoDiskCache) {
    TempDir tmp;
    writeAll(tmp / "file", "x");
    PictureCache c;
    c.useFolder(tmp / "file" / "pictures");  // below a plain file
    const PictureCache::Key key{"a", 2, 2, 1};
    EXPECT_FALSE(c.store(key, pattern(2, 2)));
    EXPECT_FALSE(c.load(key));
    PictureCache off;  // no folder at all
    EXPECT_FALSE(off.store(key, pattern(2, 2)));
    EXPECT_FALSE(off.load(key));
}

TEST(PictureCache, TheRendererDrawsWhatTheCacheHoldsAndFillsItOnAMiss) {
    CachedRenderer c;
    ASSERT_TRUE(c.p.ok());
    auto& [tmp, p, app, r] = c;
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="#00ff00"/></svg>)";
    auto sprite = Sprite::fromSvg("green", svg);
    int stores = 0;
    r.pictureCache().setStoreListener([&] { ++stores; });
    // A miss: rasterised (green) and stored.
    const PictureCache::Key key{"green", 20, 10, PictureCache::hash(svg)};
    ASSERT_TRUE(r.spriteTexture(*sprite, 20, 10));
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(std::tie(r.pictureCounts().rasterised, r.pictureCounts().readBack), std::make_tuple(1, 0));
    const auto stored = r.pictureCache().load(key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.argb[0], 0xFF00FF00u);
    // What the cache holds is what gets drawn: a red picture under the key.
    r.clearCache();
    platform::Pixels red{20, 10, std::vector<uint32_t>(200, 0xFFFF0000u)};
    ASSERT_TRUE(r.pictureCache().store(key, red));
    const auto tex = r.spriteTexture(*sprite, 20, 10);
    EXPECT_EQ(std::tie(r.pictureCounts().rasterised, r.pictureCounts().readBack), std::make_tuple(1, 1));
    EXPECT_EQ(stores, 2);  // the red one stored by hand; the read back stores nothing
    p.graphics().beginFrame({0, 0, 0, 255});
    p.graphics().drawTexture(tex.id, nullptr, {0, 0, 20, 10}, 0, {}, platform::Flip::None);
    const auto file = tmp / "shot.png";
    ASSERT_TRUE(p.graphics().savePng(file.string()));
    const auto shot = platform::loadPng(file.string());
    ASSERT_EQ(shot.width, 64);
    EXPECT_EQ(shot.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(shot.at(19, 9), 0xFFFF0000u);
    EXPECT_EQ(shot.at(20, 10), 0xFF000000u);
}

TEST(Sprite, StretchedDocumentsRasteriseAtExactlyTheSizeAsked) {
    platform::HeadlessPlatform p({16, 16});
    ASSERT_TRUE(p.ok());
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><rect width="100" height="50" fill="#ff0000"/></svg>)";
    struct Case {
        int w, h;
    };
    for (Case k : {Case{37, 19}, Case{100, 20}, Case{13, 40}}) {
        const std::string doc = Sprite::svgStretchedTo(svg, {100, 50}, k.w, k.h);
        EXPECT_EQ(Sprite::svgSize(doc), (Float2{static_cast<float>(k.w), static_cast<float>(k.h)})) << doc;
        const auto px = p.graphics().svgPixels(doc, k.w, k.h);
        ASSERT_EQ(px.width, k.w);
        ASSERT_EQ(px.height, k.h);
        // Filled to every corner: stretched, not fitted inside.
        for (size_t i : {size_t{0}, static_cast<size_t>(k.w - 1), px.argb.size() - 1}) EXPECT_EQ(px.argb[i], 0xFFFF0000u) << k.w << "x" << k.h;
    }
}

// A picture read from a file keeps no SVG text: it is read again when a size
// is rasterised, and its hash stays the one it was loaded with.
TEST(Sprite, AFileSpriteKeepsNoTextAndReadsItAgainWhenAsked) {
    TempDir tmp;
    std::filesystem::create_directories(tmp / "pictures");
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="#0000ff"/></svg>)";
    writeAll(tmp / "pictures" / "blue.svg", svg);
    Resources::setRootForTest(tmp.path());
    Sprite::clearCache();
    const auto sprite = Sprite::load("blue");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->contentHash(), PictureCache::hash(svg));
    EXPECT_EQ(sprite->pixelSize(), (Float2{20, 10}));
    EXPECT_EQ(sprite->data(), svg);  // read from the file again
    // Drawn at two sizes with no disk cache: both rasterised from the file.
    platform::HeadlessPlatform p({64, 64});
    ASSERT_TRUE(p.ok());
    App app(p);
    EXPECT_TRUE(app.renderer().spriteTexture(*sprite, 20, 10));
    EXPECT_TRUE(app.renderer().spriteTexture(*sprite, 40, 20));
    const auto px = p.graphics().svgPixels(sprite->data(), 40, 20);
    EXPECT_EQ(px.argb.at(0), 0xFF0000FFu);
    // Gone from the disk: nothing to rasterise, and one error line.
    std::filesystem::remove(tmp / "pictures" / "blue.svg");
    {
        Log::Capture log;
        EXPECT_EQ(sprite->data(), "");
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(log.errors()[0].rfind("picture blue: ", 0), 0u) << log.errors()[0];
    }
    Resources::setRootForTest({});
    Sprite::clearCache();
}

// Drawing every frame: a large picture asked at a new size is read from the
// disk cache at once when the cache holds that size, instead of a frame
// stretched from another size (which would need the renderer's own copy of
// its pixels); a small one, or a size the cache does not hold, first gets
// the nearest size it has. Large pictures no page draws go after half a
// second when the disk cache can give them back, small ones after three; a
// large stand-in's stretched copy goes as soon as the picture is made at
// the size asked.
TEST(PictureCache, LargePicturesAtANewSizeComeFromTheCacheAndGoSoon) {
    CachedRenderer c;
    ASSERT_TRUE(c.p.ok());
    Renderer& r = c.r;
    auto square = [](const std::string& name, int side) {
        const std::string n = std::to_string(side);
        return Sprite::fromSvg(name, R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + n + R"(" height=")" + n + R"("><rect width=")" + n +
                                         R"(" height=")" + n + R"(" fill="#ff8800"/></svg>)");
    };
    const auto large = square("large", 600), small = square("small", 100);
    // Both sizes of each once, so the disk cache holds them (drawing only
    // now and then, every size asked is made).
    r.setEveryFrameDrawn(false);
    for (const auto& [s, a, b] : {std::tuple{large, 600, 610}, std::tuple{small, 100, 110}}) {
        ASSERT_TRUE(r.spriteTexture(*s, static_cast<float>(a), static_cast<float>(a)));
        ASSERT_TRUE(r.spriteTexture(*s, static_cast<float>(b), static_cast<float>(b)));
    }
    r.clearCache();
    r.setEveryFrameDrawn(true);
    auto frame = [&] { r.render(c.app.root(), {}); };
    frame();
    const auto big = r.spriteTexture(*large, 600, 600);
    const auto little = r.spriteTexture(*small, 100, 100);
    frame();
    EXPECT_EQ(r.spriteTexture(*large, 610, 610).width, 610);   // from the disk cache
    EXPECT_EQ(r.spriteTexture(*small, 110, 110).width, 100);   // the nearest it has, this frame
    EXPECT_EQ(r.spriteTexture(*large, 620, 620).width, 610);   // not in the cache: the nearest
    for (int f = 0; f < 60; ++f) frame();
    // Unused for a second: the large textures went, the small one stayed.
    EXPECT_NE(r.spriteTexture(*large, 600, 600).id, big.id);
    EXPECT_EQ(r.spriteTexture(*small, 100, 100).id, little.id);
    // A large stand-in drawn stretched gets the renderer's own copy of its
    // pixels; the copy goes as the picture is made at the size asked.
    auto& g = static_cast<platform::SdlGraphics&>(c.p.graphics());
    const auto standIn = r.spriteTexture(*large, 630, 630);
    EXPECT_EQ(standIn.width, 600);
    r.drawQuad(standIn.id, nullptr, {32, 32}, {630, 630}, 0, Color::white(), false);
    EXPECT_EQ(g.rendererCopies(), 1u);
    frame();
    EXPECT_EQ(r.spriteTexture(*large, 630, 630).width, 630);  // asked two frames running: made
    EXPECT_EQ(g.rendererCopies(), 0u);
    // With no disk cache to read it back from, a large picture stays as
    // long as a small one.
    r.pictureCache().useFolder({});
    const auto kept = r.spriteTexture(*large, 640, 640);
    for (int f = 0; f < 60; ++f) frame();
    EXPECT_EQ(r.spriteTexture(*large, 640, 640).id, kept.id);
}

namespace {
// A picture comes out at the size it is drawn, so that drawing it copies it
// pixel for pixel: also when its own aspect is a pixel or two off the drawn
// one, which the rasteriser, fitting it inside, would make smaller.
TEST(Sprite, PicturesComeOutAtTheSizeTheyAreDrawn) {
    platform::HeadlessPlatform p({64, 64});
    ASSERT_TRUE(p.ok());
    App app(p);
    Renderer& r = app.renderer();
    struct Case {
        int natW, natH;
        float drawnW, drawnH;
        int w, h;
    };
    const Case cases[] = {
        {1020, 170, 854.1f, 142.4f, 854, 142},  // the road: fitted it is 852 wide
        {40, 170, 33.4f, 142.4f, 33, 142},      // the exit mark: fitted 141 tall
        {100, 50, 200, 100, 200, 100},          // its own aspect
        {765, 255, 192, 64, 192, 64},           // a float error rounds the rasteriser's size up
        {100, 50, 37, 40, 37, 40},              // another aspect altogether
    };
    for (const Case& c : cases) {
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(c.natW) + "\" height=\"" +
                                std::to_string(c.natH) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#ff0000\"/></svg>";
        auto sprite = Sprite::fromSvg("s" + std::to_string(c.natW) + "x" + std::to_string(c.natH), svg);
        const auto tex = r.spriteTexture(*sprite, c.drawnW, c.drawnH);
        EXPECT_EQ(tex.width, c.w) << c.natW << "x" << c.natH << " drawn " << c.drawnW << "x" << c.drawnH;
        EXPECT_EQ(tex.height, c.h) << c.natW << "x" << c.natH << " drawn " << c.drawnW << "x" << c.drawnH;
    }
}
} // namespace
