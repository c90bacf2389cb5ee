// The desktop window keeps the screen the game sees (the logical size) and
// scales it into whatever size the window has, letterboxed: drawing size and
// pointer positions stay in logical pixels. Runs on SDL's dummy video driver.

#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/WindowPlatform.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(WindowFit, LogicalScreenIsLetterboxedIntoTheWindow) {
    platform::WindowOptions o;
    o.logicalSize = {1080, 1920};
    o.size = {540, 1200};  // taller than 9:16: bars above and below
    o.forceSoftware = true;
    platform::WindowPlatform w(o);
    if (!w.ok()) GTEST_SKIP() << "no window on this video driver";
    EXPECT_EQ(w.graphics().outputSize(), (Int2{1080, 1920}));

    // The picture is 540 x 960 from y = 120: its centre is the logical centre.
    auto& g = static_cast<platform::SdlGraphics&>(w.graphics());
    const Float2 mid = g.outputToLogical({270, 600});
    EXPECT_NEAR(mid.x, 540, 0.5f);
    EXPECT_NEAR(mid.y, 960, 0.5f);
    const Float2 top = g.outputToLogical({0, 120});
    EXPECT_NEAR(top.x, 0, 0.5f);
    EXPECT_NEAR(top.y, 0, 0.5f);

    // A click in the window arrives in logical pixels.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 135;
    e.button.y = 360;
    SDL_PushEvent(&e);
    std::vector<platform::InputEvent> events;
    w.pollEvents(events);
    bool seen = false;
    for (auto& ev : events)
        if (ev.kind == platform::InputEvent::Kind::PointerDown) {
            seen = true;
            EXPECT_NEAR(ev.position.x, 270, 0.5f);
            EXPECT_NEAR(ev.position.y, 480, 0.5f);
        }
    EXPECT_TRUE(seen);

    // Drawing and reading back work at the logical size.
    w.graphics().beginFrame({10, 20, 30, 255});
    w.graphics().fillRect({0, 0, 100, 100}, {255, 0, 0, 255});
    w.graphics().present();
    EXPECT_EQ(w.graphics().outputSize(), (Int2{1080, 1920}));
}

// A pointer event keeps the time SDL gave it when it came, not the time the
// frame read it: a frame that reads it late sees how old it is.
TEST(WindowFit, APointerEventKeepsTheTimeItCame) {
    platform::WindowOptions o;
    o.size = {270, 480};
    o.forceSoftware = true;
    platform::WindowPlatform w(o);
    if (!w.ok()) GTEST_SKIP() << "no window on this video driver";
    std::vector<platform::InputEvent> events;
    w.pollEvents(events);
    events.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 20;
    const double sent = w.now();
    SDL_PushEvent(&e);
    SDL_Delay(40);
    w.pollEvents(events);
    const double read = w.now();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, platform::InputEvent::Kind::PointerMove);
    // SDL counts whole milliseconds: its time is the push's to within two.
    EXPECT_NEAR(events[0].time, sent, 0.002);
    EXPECT_LT(events[0].time, read - 0.035);
}

} // namespace
