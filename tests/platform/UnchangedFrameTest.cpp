// A window's frame that issues the draws of the picture on screen is left
// out (nothing drawn, nothing presented); any change of a draw, of the
// output size, or a redraw asked for draws it, with the same pixels a plain
// draw gives.

#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using platform::FRect;
using platform::RGBA;

constexpr int kW = 40, kH = 30;

const char* kCar = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="6">)"
                   R"(<rect x="0.5" y="0.5" width="9" height="5" rx="2" fill="#e53935" fill-opacity="0.8"/></svg>)";

// A software renderer on a surface, seen as a window (not the direct path).
struct Window {
    explicit Window(bool skip) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return;
        g = std::make_unique<platform::SdlGraphics>(renderer);
        g->setSkipUnchangedFrames(skip);
        car = g->textureFromSvg(kCar, 10, 6);
    }
    ~Window() {
        g.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // A board with the car at x.
    void frame(float x, RGBA tint = {}) {
        g->beginFrame({20, 30, 60, 255});
        g->fillRect({2, 2, 36, 26}, {200, 210, 230, 255});
        g->drawTexture(car.id, nullptr, {x, 10, 10, 6}, 0, tint, platform::Flip::None);
        g->present();
    }
    uint32_t& at(int x, int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch)[x]; }
    bool samePixels(const Window& o) const {
        for (int y = 0; y < kH; ++y)
            if (std::memcmp(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                            static_cast<const uint8_t*>(o.surface->pixels) + y * o.surface->pitch, kW * 4) != 0)
                return false;
        return true;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<platform::SdlGraphics> g;
    platform::TextureInfo car;
};

constexpr uint32_t kMark = 0xFF00FF00u;  // a pixel no frame draws: shows whether a frame touched the screen

TEST(UnchangedFrame, IsLeftOutAndAnyChangeDrawsAgain) {
    platform::SdlSystem sdl{true};
    ASSERT_TRUE(sdl.ok());
    Window w(true), plain(false);
    ASSERT_TRUE(w.g && w.car && plain.g && plain.car);
    w.frame(5);
    EXPECT_EQ(w.g->framesShown(), 1u);

    struct Step {
        const char* what;
        float x;
        RGBA tint;
        bool redraw;
        bool drawn;
    };
    const Step steps[] = {
        {"the same frame", 5, {}, false, false},
        {"the same frame again", 5, {}, false, false},
        {"the car moved a quarter pixel", 5.25f, {}, false, true},
        {"still again", 5.25f, {}, false, false},
        {"the car faded", 5.25f, {255, 255, 255, 128}, false, true},
        {"a redraw asked for (the window was uncovered)", 5.25f, {255, 255, 255, 128}, true, true},
    };
    uint64_t shown = 1, skipped = 0;
    for (const Step& s : steps) {
        w.at(0, 0) = kMark;
        if (s.redraw) w.g->redrawNext();
        w.frame(s.x, s.tint);
        plain.frame(s.x, s.tint);
        (s.drawn ? shown : skipped) += 1;
        EXPECT_EQ(w.g->framesShown(), shown) << s.what;
        EXPECT_EQ(w.g->framesSkipped(), skipped) << s.what;
        EXPECT_EQ(w.at(0, 0) == kMark, !s.drawn) << s.what;
        if (s.drawn) {
            EXPECT_TRUE(w.samePixels(plain)) << s.what;
        }
    }
}

// A texture the frame drew and then freed is still drawn when the frame is.
TEST(UnchangedFrame, ATextureFreedInItsFrameIsDrawnFirst) {
    platform::SdlSystem sdl{true};
    ASSERT_TRUE(sdl.ok());
    Window w(true), plain(false);
    ASSERT_TRUE(w.g && plain.g);
    for (Window* x : {&w, &plain}) {
        x->g->beginFrame({20, 30, 60, 255});
        x->g->drawTexture(x->car.id, nullptr, {12, 12, 10, 6}, 30, {}, platform::Flip::None);
        x->g->destroyTexture(x->car.id);
        x->g->present();
        EXPECT_EQ(x->g->textureCount(), 0u);
    }
    EXPECT_TRUE(w.samePixels(plain));
    EXPECT_NE(w.at(17, 15), plain.at(0, 0)) << "the car is there";
}

} // namespace
