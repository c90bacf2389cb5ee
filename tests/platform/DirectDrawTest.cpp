// Sprites drawn straight into the software renderer's surface: the same
// pixels as SDL's own blitters give (within their rounding), at the edges,
// faded and in part; the span tables and the row kernels behind them; the
// frame under a popup kept and copied back.

#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/soft/PixelBlend.h"
#include "platform/soft/SpanTexture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::FRect;
using platform::RGBA;

constexpr int kW = 64, kH = 48;

// An opaque middle, a half-transparent rim, a faint disc over a corner and
// fully transparent rounded corners.
const char* kSoft = R"(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="16">)"
                    R"(<rect x="1.5" y="1.5" width="19" height="13" rx="4" fill="#e53935")"
                    R"( stroke="#fdd835" stroke-width="2" stroke-opacity="0.5"/>)"
                    R"(<circle cx="17" cy="4" r="4" fill="#1e88e5" fill-opacity="0.3"/></svg>)";
const char* kSolid = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="10">)"
                     R"(<rect width="12" height="10" fill="#43a047"/></svg>)";

// A software renderer on its own surface, drawing either way.
struct Canvas {
    explicit Canvas(bool direct) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return;
        g = direct ? std::make_unique<platform::SdlGraphics>(renderer, surface) : std::make_unique<platform::SdlGraphics>(renderer);
    }
    ~Canvas() {
        g.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    uint32_t at(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<platform::SdlGraphics> g;
};

int channelDiff(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int sh = 0; sh < 32; sh += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF)));
    return worst;
}

struct Draw {
    const char* what;
    bool solid;
    FRect dst;
    uint8_t alpha;
    FRect src{};  // w > 0: only this part of the picture
    RGBA tint{};  // its colour (alpha comes from `alpha`)
};

// A striped, partly see-through background.
void stripes(platform::Graphics& g) {
    g.beginFrame({32, 48, 96, 255});
    for (int i = 0; i < 8; ++i) g.fillRect({static_cast<float>(i * 8), 0, 4, kH}, {static_cast<uint8_t>(40 + i * 25), 200, 90, 160});
}

// The stripes, then the draws in order.
void paint(platform::Graphics& g, const std::vector<Draw>& draws) {
    stripes(g);
    const auto soft = g.textureFromSvg(kSoft, 22, 16);
    const auto solid = g.textureFromSvg(kSolid, 12, 10);
    ASSERT_TRUE(soft && solid);
    for (const Draw& d : draws) {
        const auto& t = d.solid ? solid : soft;
        g.drawTexture(t.id, d.src.w > 0 ? &d.src : nullptr, d.dst, 0, RGBA{d.tint.r, d.tint.g, d.tint.b, d.alpha});
    }
}

class DirectDraw : public ::testing::Test {
protected:
    platform::SdlSystem sdl{true};
};

TEST_F(DirectDraw, MatchesSdlsBlitterAtEdgesFadedAndInPart) {
    ASSERT_TRUE(sdl.ok());
    const std::vector<Draw> draws = {
        {"inside", false, {20, 14, 22, 16}, 255},
        {"over the top left corner", false, {-7, -5, 22, 16}, 255},
        {"over the bottom right corner", false, {kW - 8, kH - 6, 22, 16}, 255},
        {"off the right edge", false, {kW + 3, 10, 22, 16}, 255},
        {"off the left edge", false, {-40, 10, 22, 16}, 255},
        {"faded, over the first", false, {26.4f, 18.2f, 22, 16}, 128},
        {"faded over the left edge", false, {-11, 28, 22, 16}, 40},
        {"the left 13 columns", false, {4, 30, 13, 16}, 255, {0, 0, 13, 16}},
        {"part and faded, off the bottom", false, {40, 38, 13, 16}, 200, {0, 0, 13, 16}},
        {"a middle part over the top", false, {30, -3, 10, 9}, 255, {6, 4, 10, 9}},
        {"solid", true, {44, 2, 12, 10}, 255},
        {"solid faded off the bottom", true, {28, 42, 12, 10}, 100},
        {"tinted", false, {2, 2, 22, 16}, 255, {}, {255, 128, 64, 255}},
        {"tinted and faded", false, {36, 24, 22, 16}, 150, {}, {40, 200, 255, 255}},
        {"solid tinted, in part", true, {50, 30, 6, 5}, 255, {6, 4, 6, 5}, {90, 90, 200, 255}},
        {"tinted black", false, {8, 22, 22, 16}, 255, {}, {0, 0, 0, 255}},
    };
    Canvas sdlWay(false), direct(true);
    ASSERT_TRUE(sdlWay.g && direct.g);
    paint(*sdlWay.g, draws);
    paint(*direct.g, draws);
    EXPECT_EQ(sdlWay.g->directDrawCount(), 0u);
    EXPECT_EQ(direct.g->directDrawCount(), draws.size() + 8);  // and the 8 stripes

    Canvas background(false);
    paint(*background.g, {});
    int drawn = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int d = channelDiff(sdlWay.at(x, y), direct.at(x, y));
            EXPECT_LE(d, 2) << "at " << x << ", " << y << std::hex << ": SDL 0x" << sdlWay.at(x, y) << ", direct 0x" << direct.at(x, y);
            if (d > 2) return;
            drawn += channelDiff(sdlWay.at(x, y), background.at(x, y)) > 8 ? 1 : 0;
        }
    EXPECT_GT(drawn, 800);  // the draws did cover much of the picture
}

TEST_F(DirectDraw, OtherDrawsGoThroughSdlOnACopyKeptWhileInUse) {
    ASSERT_TRUE(sdl.ok());
    Canvas c(true);
    ASSERT_TRUE(c.g);
    platform::Graphics& g = *c.g;
    g.beginFrame({0, 0, 0, 255});
    const auto soft = g.textureFromSvg(kSoft, 22, 16);
    ASSERT_TRUE(soft);
    g.drawTexture(soft.id, nullptr, {10, 10, 22, 16}, 0, RGBA{200, 100, 50, 128});  // direct: no renderer copy
    EXPECT_EQ(c.g->rendererCopies(), 0u);
    g.drawTexture(soft.id, nullptr, {10, 10, 22, 16}, 30, RGBA{});                             // turned
    g.drawTexture(soft.id, nullptr, {10, 10, 22, 16}, 0, RGBA{}, platform::Flip::Horizontal);  // flipped
    g.drawTexture(soft.id, nullptr, {10, 10, 33, 24}, 0, RGBA{});                             // stretched
    EXPECT_EQ(c.g->directDrawCount(), 1u);
    EXPECT_EQ(c.g->rendererCopies(), 1u);  // made for the turned draw
    g.drawTexture(soft.id, nullptr, {10.3f, 9.8f, 22.4f, 15.7f}, 0, RGBA{});  // within a pixel of 1:1
    EXPECT_EQ(c.g->directDrawCount(), 2u);

    // The copy goes once no draw has needed it for a second of frames, and
    // comes back with the same pixels when one does.
    auto turnedFrame = [&] {
        g.beginFrame({0, 0, 0, 255});
        g.drawTexture(soft.id, nullptr, {20, 15, 22, 16}, 30, RGBA{255, 255, 255, 200});
        g.present();
        std::vector<uint32_t> px;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) px.push_back(c.at(x, y));
        return px;
    };
    const auto first = turnedFrame();
    for (int f = 0; f < 30; ++f) turnedFrame();  // in use: kept
    EXPECT_EQ(c.g->rendererCopies(), 1u);
    for (int f = 0; f < 130; ++f) {  // drawn 1:1 only
        g.beginFrame({0, 0, 0, 255});
        g.drawTexture(soft.id, nullptr, {10, 10, 22, 16}, 0, RGBA{});
        g.present();
    }
    EXPECT_EQ(c.g->rendererCopies(), 0u);
    EXPECT_EQ(turnedFrame(), first);
    EXPECT_EQ(c.g->rendererCopies(), 1u);
    g.dropCopy(soft.id);  // asked for: gone at once
    EXPECT_EQ(c.g->rendererCopies(), 0u);
    EXPECT_EQ(turnedFrame(), first);
}

// Rectangles of colour, opaque and see-through, at fractional, negative and
// out-of-range places: the same bytes as SDL's own fill and blend.
TEST_F(DirectDraw, FillsMatchSdlExactly) {
    ASSERT_TRUE(sdl.ok());
    const std::pair<FRect, RGBA> fills[] = {
        {{3.7f, 2.2f, 20.6f, 9.9f}, {200, 40, 40, 255}},
        {{-5.5f, -3.2f, 30, 20}, {10, 220, 90, 128}},
        {{40.9f, 30.1f, 0.4f, 0.3f}, {255, 255, 255, 77}},  // under a pixel: one pixel
        {{-0.6f, 10, 70, 8}, {0, 0, 0, 179}},
        {{0, 0, kW, kH}, {20, 20, 60, 50}},
        {{kW - 3.5f, kH - 2.5f, 10, 10}, {90, 30, 200, 254}},
        {{kW + 1.0f, 5, 4, 4}, {255, 0, 0, 255}},  // off the surface
        {{5, -9, 4, 4}, {255, 0, 0, 200}},
    };
    Canvas sdlWay(false), direct(true);
    ASSERT_TRUE(sdlWay.g && direct.g);
    for (Canvas* c : {&sdlWay, &direct}) {
        c->g->beginFrame({32, 48, 96, 255});
        for (const auto& [r, col] : fills) c->g->fillRect(r, col);
    }
    EXPECT_EQ(sdlWay.g->directDrawCount(), 0u);
    EXPECT_EQ(direct.g->directDrawCount(), 6u);  // the two off the surface draw nothing
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(sdlWay.at(x, y), direct.at(x, y)) << "at " << x << ", " << y;
}

TEST_F(DirectDraw, SvgTexturesHaveTheSizeAskedFor) {
    ASSERT_TRUE(sdl.ok());
    Canvas c(false);
    ASSERT_TRUE(c.g);
    // 192 / 765 in float makes the rasteriser round 192.00001 up to 193.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="765" height="255">)"
                            R"(<rect width="765" height="255" fill="#ffffff"/></svg>)";
    for (auto [w, h] : {std::pair{192, 64}, {300, 100}, {96, 32}}) {
        const auto t = c.g->textureFromSvg(svg, w, h);
        EXPECT_EQ(t.width, w);
        EXPECT_EQ(t.height, h);
    }
}

// One row of alphas, for the span tables.
std::vector<uint32_t> row(const std::vector<int>& alphas) {
    std::vector<uint32_t> px;
    for (int a : alphas) px.push_back(static_cast<uint32_t>(a) << 24 | 0x336699u);
    return px;
}

TEST(SpanTexture, SpansCoverEveryVisiblePixelAndCopyOnlyOpaqueOnes) {
    std::mt19937 rng(11);
    std::vector<std::vector<int>> rows = {
        {},
        {0, 0, 0},
        {255},
        {0, 0, 128, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 9, 0},
        {255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7},
    };
    for (int i = 0; i < 40; ++i) {  // runs of random classes and lengths
        std::vector<int> r;
        while (r.size() < 70) {
            const int kind = static_cast<int>(rng() % 3), len = 1 + static_cast<int>(rng() % 20);
            for (int k = 0; k < len; ++k) r.push_back(kind == 0 ? 0 : kind == 1 ? 255 : 1 + static_cast<int>(rng() % 254));
        }
        rows.push_back(r);
    }
    for (const auto& alphas : rows) {
        const auto px = row(alphas);
        const int w = static_cast<int>(px.size());
        const platform::soft::SpanTexture t(px.data(), w, 1, w);
        std::vector<int> covered(px.size(), 0);
        int end = 0;
        for (auto* s = t.rowBegin(0); s != t.rowEnd(0); ++s) {
            ASSERT_GE(s->x, end) << "spans in order, apart";
            ASSERT_GT(s->length, 0);
            end = s->x + s->length;
            ASSERT_LE(end, w);
            for (int x = s->x; x < end; ++x) {
                ++covered[static_cast<size_t>(x)];
                if (s->kind == platform::soft::SpanTexture::Kind::Copy) {
                    EXPECT_EQ(alphas[static_cast<size_t>(x)], 255) << x;
                }
            }
        }
        for (int x = 0; x < w; ++x)
            if (alphas[static_cast<size_t>(x)] != 0) {
                EXPECT_EQ(covered[static_cast<size_t>(x)], 1) << "pixel " << x;
            }
    }
}

// A picture tinted and faded once (SpanTexture::modulated) and drawn plain
// gives the bytes of the picture drawn with that tint and fade, whole, in
// part and over the target's edges.
TEST(SpanTexture, ATintedCopyDrawsTheBytesOfATintedDraw) {
    std::mt19937 rng(23);
    constexpr int tw = 37, th = 9, W = 48, H = 20;
    std::vector<uint32_t> pic(static_cast<size_t>(tw * th));
    // Runs of opaque, clear and mixed pixels, as a sprite has.
    for (size_t i = 0; i < pic.size();) {
        const uint32_t cls = rng() % 3;
        for (size_t n = 1 + rng() % 14; n > 0 && i < pic.size(); --n, ++i)
            pic[i] = (cls == 0 ? 0 : cls == 1 ? 255 : rng() % 256) << 24 | (rng() & 0xFFFFFF);
    }
    const platform::soft::SpanTexture t(pic.data(), tw, th, tw);
    int copies = 0;
    for (int y = 0; y < th; ++y)
        for (auto* sp = t.rowBegin(y); sp != t.rowEnd(y); ++sp) copies += sp->kind == platform::soft::SpanTexture::Kind::Copy;
    ASSERT_GT(copies, 3);
    struct Look {
        uint8_t alpha;
        uint32_t colour;
    };
    const Look looks[] = {{179, 0xFFFFFF}, {158, 0x8A90B0}, {255, 0x2A2F73}, {38, 0x2A2F73}, {1, 0xFFFFFF}, {255, 0x000000}};
    const platform::soft::IRect parts[] = {{0, 0, tw, th}, {5, 2, 20, 6}};
    const Int2 places[] = {{3, 4}, {-6, -3}, {W - 20, H - 4}};
    for (const Look& look : looks) {
        const auto copy = t.modulated(platform::soft::SpanTexture::modulation(look.alpha, look.colour));
        for (const auto& part : parts)
            for (Int2 at : places) {
                std::vector<uint32_t> under(static_cast<size_t>(W * H));
                for (auto& p : under) p = static_cast<uint32_t>(rng());
                std::vector<uint32_t> tinted(under), plain(under);
                t.draw({tinted.data(), W, H, W}, part, at.x, at.y, look.alpha, look.colour);
                copy->draw({plain.data(), W, H, W}, part, at.x, at.y, 255);
                ASSERT_EQ(plain, tinted) << std::hex << "alpha " << int{look.alpha} << " colour " << look.colour << std::dec << " part " << part.x
                                         << " at " << at.x << ", " << at.y;
                ASSERT_NE(tinted, under);
            }
    }
}

// The kernels against the formula they vectorise, over every length up to
// two groups of eight and their tails (four, two, one) and every alpha.
TEST(PixelBlend, KernelsMatchTheFormula) {
    std::mt19937 rng(5);
    auto channels = [](uint32_t p, int sh) { return static_cast<int>((p >> sh) & 0xFF); };
    // Each channel times the same channel of mul / 255: plain, faded alike,
    // and tinted (colours scaled apart from the alpha).
    for (int n = 1; n <= 23; ++n)
        for (uint32_t mul : {0xFFFFFFFFu, 0xFEFEFEFEu, 0x80808080u, 0x01010101u, 0xFF804020u, 0x96183C96u, 0xFF000000u}) {
            std::vector<uint32_t> src(static_cast<size_t>(n)), dst(static_cast<size_t>(n) + 1);
            for (int a = 0; a < 256; ++a) {
                for (int i = 0; i < n; ++i) {
                    const uint32_t straight = static_cast<uint32_t>(i == 0 ? a : static_cast<int>(rng() % 256)) << 24 | (rng() & 0xFFFFFF);
                    src[static_cast<size_t>(i)] = platform::soft::premultiply(straight);
                    dst[static_cast<size_t>(i)] = static_cast<uint32_t>(rng());
                }
                dst[static_cast<size_t>(n)] = 0x12345678;  // past the end: untouched
                std::vector<uint32_t> want(dst);
                for (int i = 0; i < n; ++i) {
                    const uint32_t s = src[static_cast<size_t>(i)], d = dst[static_cast<size_t>(i)];
                    const int sa = channels(s, 24) * channels(mul, 24) / 255;
                    uint32_t out = 0;
                    for (int sh = 0; sh < 32; sh += 8)
                        out |= static_cast<uint32_t>(channels(s, sh) * channels(mul, sh) / 255 + channels(d, sh) * (255 - sa) / 255) << sh;
                    want[static_cast<size_t>(i)] = out;
                }
                const uint32_t fade = mul >> 24;
                if (mul == 0xFFFFFFFFu)
                    platform::soft::blendOver(dst.data(), src.data(), n);
                else if (mul == fade * 0x01010101u)
                    platform::soft::blendOverFaded(dst.data(), src.data(), n, static_cast<uint8_t>(fade));
                else
                    platform::soft::blendOverTinted(dst.data(), src.data(), n, mul);
                ASSERT_EQ(dst, want) << "n " << n << std::hex << " mul " << mul << std::dec << " alpha " << a;
            }
        }
    // Premultiplied: colour scaled by alpha, rounded down.
    EXPECT_EQ(platform::soft::premultiply(0x80FF8001u), 0x80804000u);
    EXPECT_EQ(platform::soft::premultiply(0xFF123456u), 0xFF123456u);
    EXPECT_EQ(platform::soft::premultiply(0x00FFFFFFu), 0x00000000u);
}

TEST(PixelBlend, FillWritesExactlyTheRange) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{9}}) {
        std::vector<uint32_t> px(n + 2, 7u);
        platform::soft::fill(px.data() + 1, n, 0xFF102030u);
        EXPECT_EQ(px.front(), 7u);
        EXPECT_EQ(px.back(), 7u);
        EXPECT_EQ(std::count(px.begin(), px.end(), 0xFF102030u), static_cast<long>(n));
    }
}

} // namespace

namespace {
// The clear is put off until the first draw: a first opaque picture over the
// whole frame stands in for it; one a pixel short leaves the clear showing.
TEST(DirectDrawClear, AFullFramePictureStandsInForTheClear) {
    platform::SdlSystem sdl{true};
    ASSERT_TRUE(sdl.ok());
    const std::string solid = R"(<svg xmlns="http://www.w3.org/2000/svg" width="66" height="50"><rect width="66" height="50" fill="#43a047"/></svg>)";
    for (float at : {-1.0f, 0.0f, 1.0f}) {
        Canvas c(true);
        ASSERT_TRUE(c.g);
        // A frame of something else first, so that a skipped clear would show it.
        c.g->beginFrame({200, 0, 0, 255});
        c.g->fillRect({0, 0, kW, kH}, {0, 0, 200, 255});
        c.g->present();
        const auto t = c.g->textureFromSvg(solid, 66, 50);
        c.g->beginFrame({10, 20, 30, 255});
        c.g->drawTexture(t.id, nullptr, {at, at, 66, 50}, 0, RGBA{}, platform::Flip::None);
        c.g->present();
        const uint32_t green = 0xFF43A047u, clear = 0xFF0A141Eu;
        EXPECT_EQ(c.at(0, 0), at > 0 ? clear : green) << at;
        EXPECT_EQ(c.at(kW - 1, kH - 1), green) << at;
    }
}
} // namespace

namespace {
// The part of a frame under a popup's dim, kept and copied back (LayerCache):
// each frame of a run must have the very bytes that a fresh renderer drawing
// that frame alone gives, whether the kept layer was used, kept anew, given
// up halfway or never there.
struct LayerFrame {
    const char* what;
    float spriteX;  // the page under the popup
    int dims;       // full-screen translucent fills, each with a card over it
    float cardX;
    float underCardX;  // the card under the top popup's dim
    bool destroyHalfway;  // a texture destroyed after the page is drawn
    size_t restores;      // frames restored so far, after this one
};

struct Pictures {
    explicit Pictures(platform::Graphics& g) : soft(g.textureFromSvg(kSoft, 22, 16)), solid(g.textureFromSvg(kSolid, 12, 10)) {}
    platform::TextureInfo soft, solid;
};

void paintLayered(platform::Graphics& g, const Pictures& p, const LayerFrame& f) {
    const auto& soft = p.soft;
    const auto& solid = p.solid;
    const auto spare = g.textureFromSvg(kSolid, 6, 5);
    ASSERT_TRUE(soft && solid && spare);
    stripes(g);
    g.drawTexture(soft.id, nullptr, {f.spriteX, 14, 22, 16}, 0, RGBA{});
    g.drawTexture(solid.id, nullptr, {30, 20, 12, 10}, 30, RGBA{});  // turned: through SDL
    const Float2 quad[4] = {{2, 40}, {12, 38}, {14, 46}, {3, 47}};
    g.fillQuad(quad, {250, 250, 0, 200});
    if (f.destroyHalfway) g.destroyTexture(spare.id);
    for (int d = 0; d < f.dims; ++d) {
        g.fillRect({-0.5f, -0.5f, kW + 1.0f, kH + 1.0f}, {0, 0, 0, 140});
        // Only the topmost card moves with cardX; the one under it is part of its page.
        const float x = d + 1 == f.dims ? f.cardX : f.underCardX;
        g.drawTexture(soft.id, nullptr, {x, 20, 22, 16}, 0, RGBA{255, 255, 255, 200});
    }
    g.present();
}

TEST(LayerCache, FramesAreTheBytesOfAFreshDraw) {
    platform::SdlSystem sdl{true};
    ASSERT_TRUE(sdl.ok());
    const LayerFrame frames[] = {
        {"a popup opens", 10, 1, 30, 0, false, 0},
        {"the same again: its page is kept", 10, 1, 30, 0, false, 0},
        {"the card moves: the page copied back", 10, 1, 34, 0, false, 1},
        {"and again", 10, 1, 38, 0, false, 2},
        {"the page under it moves", 12, 1, 38, 0, false, 2},
        {"kept anew", 12, 1, 38, 0, false, 2},
        {"copied back", 12, 1, 30, 0, false, 3},
        {"a texture destroyed while the page matches", 12, 1, 30, 0, true, 3},
        {"the popup closes: the page alone", 12, 0, 0, 0, false, 3},
        {"a popup over a popup", 12, 2, 20, 5, false, 3},
        {"the same again", 12, 2, 20, 5, false, 3},
        {"the top card moves: both copied back", 12, 2, 24, 5, false, 4},
        {"the card between the dims moves", 12, 2, 24, 9, false, 4},
    };
    Canvas run(true);
    ASSERT_TRUE(run.g);
    const Pictures pictures(*run.g);
    for (const LayerFrame& f : frames) {
        paintLayered(*run.g, pictures, f);
        Canvas fresh(true);
        ASSERT_TRUE(fresh.g);
        paintLayered(*fresh.g, Pictures(*fresh.g), f);
        EXPECT_EQ(run.g->layerRestores(), f.restores) << f.what;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(run.at(x, y), fresh.at(x, y)) << f.what << " at " << x << ", " << y;
    }
}

// Pixels read in the middle of a frame that so far repeats the kept layer
// (a screenshot) show the draws held back.
TEST(LayerCache, AScreenshotDrawsWhatWasHeldBack) {
    platform::SdlSystem sdl{true};
    ASSERT_TRUE(sdl.ok());
    Canvas run(true), fresh(true);
    ASSERT_TRUE(run.g && fresh.g);
    const LayerFrame popup{"popup", 10, 1, 30, 0, false, 0};
    const Pictures pictures(*run.g);
    for (int i = 0; i < 3; ++i) paintLayered(*run.g, pictures, popup);
    ASSERT_EQ(run.g->layerRestores(), 1u);
    stripes(*run.g);
    const auto file = testing::TempDir() + "layer_held.png";
    ASSERT_TRUE(run.g->savePng(file));
    std::remove(file.c_str());
    // The same stripes drawn for sure.
    stripes(*fresh.g);
    ASSERT_TRUE(fresh.g->savePng(file));
    std::remove(file.c_str());
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(run.at(x, y), fresh.at(x, y)) << "at " << x << ", " << y;
}
} // namespace
