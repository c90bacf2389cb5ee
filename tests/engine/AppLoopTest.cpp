// The main loop on the simulated clock: fixed steps from a clamped
// accumulator, start before the first update, input within a step,
// overlays taking touches, main-thread work between frames, animators.

#include "engine/Animator.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/MainQueue.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>

using namespace engine;
using Kind = platform::InputEvent::Kind;

namespace {

struct Counter : Component {
    std::vector<std::string>* journal = nullptr;
    int updates = 0;
    int downs = 0, ups = 0;
    Float2 lastDown{};
    void start() override {
        if (journal) journal->push_back("start");
    }
    void update(float dt) override {
        EXPECT_FLOAT_EQ(dt, kFixedStep);
        ++updates;
        if (journal) journal->push_back("update");
        if (Input::getMouseButtonDown()) {
            ++downs;
            lastDown = Input::mousePosition();
        }
        if (Input::getMouseButtonUp()) ++ups;
        for (const Input::PointerSample& p : Input::pointerSamples()) samples.push_back({updates, p.time, p.position});
    }
    struct Sample {
        int step;
        double time;
        Float2 at;
        bool operator==(const Sample&) const = default;
        friend void PrintTo(const Sample& s, std::ostream* os) { *os << "step " << s.step << " at " << s.time << " s (" << s.at.x << ", " << s.at.y << ")"; }
    };
    std::vector<Sample> samples;
};

struct Wall : Overlay {
    bool on = false;
    int seen = 0;
    bool handlePointer(const platform::InputEvent&) override {
        if (on) ++seen;
        return on;
    }
    void draw(Painter&) override {}
};

class AppLoop : public ::testing::Test {
protected:
    platform::HeadlessPlatform plat{{108, 192}};
    App app{plat};
    void SetUp() override {
        app.setDrawing(false);
    }
    void wallClock(double seconds) {
        plat.advanceClock(seconds);
        app.frame();
    }
};

} // namespace

TEST_F(AppLoop, FixedStepsFromAClampedAccumulator) {
    auto& c = app.root().addChild("c").addComponent<Counter>();
    wallClock(0.010);  // not a whole step yet
    EXPECT_EQ(c.updates, 0);
    wallClock(0.010);  // 20 ms: one step, 3.3 ms carried
    EXPECT_EQ(c.updates, 1);
    wallClock(0.05);  // 53.3 ms: three more
    EXPECT_EQ(c.updates, 4);
    wallClock(2.0);  // a stall: at most five steps, the rest dropped
    EXPECT_EQ(c.updates, 9);
    wallClock(1.0 / 60.0);
    EXPECT_LE(c.updates, 11);
    EXPECT_EQ(Time::frameCount, c.updates);
    app.advance(1.0);  // headless: one step per simulated frame
    EXPECT_EQ(Time::frameCount, c.updates);
}

TEST_F(AppLoop, StartRunsOnceBeforeTheFirstUpdateAndInactiveNodesRest) {
    std::vector<std::string> j;
    Node& n = app.root().addChild("n");
    auto& c = n.addComponent<Counter>();
    c.journal = &j;
    app.advance(2 * kFixedStep);
    n.setActive(false);
    app.advance(3 * kFixedStep);
    EXPECT_EQ(j, (std::vector<std::string>{"start", "update", "update"}));
}

TEST_F(AppLoop, PressAndReleaseInOneFrameAreSeenInTwoSteps) {
    auto& c = app.root().addChild("c").addComponent<Counter>();
    app.pushEvent({Kind::PointerMove, {10, 20}, {}});
    app.pushEvent({Kind::PointerDown, {10, 20}, {}});
    app.pushEvent({Kind::PointerUp, {12, 22}, {}});
    app.pushEvent({Kind::PointerDown, {30, 30}, {}});
    app.advance(kFixedStep);
    EXPECT_EQ(c.downs, 1);
    EXPECT_EQ(c.ups, 0);
    EXPECT_EQ(c.lastDown, (Float2{10, 20}));  // the press at its own place
    app.advance(kFixedStep);
    EXPECT_EQ(c.ups, 1);
    EXPECT_EQ(c.downs, 2);
    EXPECT_EQ(c.lastDown, (Float2{30, 30}));
    app.pushEvent({Kind::PointerUp, {30, 30}, {}});
    app.advance(5 * kFixedStep);  // flags last one step only
    EXPECT_EQ(c.downs, 2);
    EXPECT_EQ(c.ups, 2);
    EXPECT_FALSE(Input::getMouseButton());
}

// A stalled frame can hand over a whole flick at once: the press is seen
// where it started, its moves and release a step later, each with its time.
TEST_F(AppLoop, AWholeDragInOneFrameIsPressedWhereItStarted) {
    auto& c = app.root().addChild("c").addComponent<Counter>();
    const std::vector<Counter::Sample> drag{{1, 1.0, {10, 20}}, {2, 1.016, {20, 20}}, {2, 1.033, {30, 20}}, {2, 1.05, {30, 20}}};
    for (size_t i = 0; i < drag.size(); ++i) {
        platform::InputEvent e{i == 0 ? Kind::PointerDown : i + 1 < drag.size() ? Kind::PointerMove : Kind::PointerUp, drag[i].at, {}};
        e.time = drag[i].time;
        app.pushEvent(e);
    }
    app.advance(kFixedStep);
    EXPECT_EQ(c.downs, 1);
    EXPECT_EQ(c.lastDown, (Float2{10, 20}));
    EXPECT_EQ(c.ups, 0);
    app.advance(kFixedStep);
    EXPECT_EQ(c.ups, 1);
    EXPECT_EQ(c.samples, drag);
}

TEST_F(AppLoop, AnOverlayTakesTouchesButAReleaseStillEndsAPress) {
    auto& c = app.root().addChild("c").addComponent<Counter>();
    Wall wall;
    app.addOverlay(&wall);
    app.pushEvent({Kind::PointerDown, {1, 1}, {}});
    app.advance(kFixedStep);
    wall.on = true;  // a page opens while the finger is down
    app.pushEvent({Kind::PointerUp, {1, 1}, {}});
    app.pushEvent({Kind::PointerDown, {5, 5}, {}});
    app.advance(kFixedStep);
    EXPECT_EQ(c.downs, 1);
    EXPECT_EQ(c.ups, 1);  // the game saw the press, so it sees its release
    EXPECT_EQ(wall.seen, 2);
    app.removeOverlay(&wall);
}

TEST_F(AppLoop, PostedWorkRunsOnTheMainThreadBetweenFrames) {
    auto& c = app.root().addChild("c").addComponent<Counter>();
    std::thread::id ranOn;
    int updatesWhenRun = -1;
    std::thread t([&] { MainQueue::post([&] { ranOn = std::this_thread::get_id(); updatesWhenRun = c.updates; }); });
    t.join();
    EXPECT_EQ(updatesWhenRun, -1);  // nothing runs until the next frame
    app.advance(kFixedStep);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(updatesWhenRun, 0);  // before that frame's update step
}

TEST_F(AppLoop, AnimatorPlaysNamedStatesOnlyWhileEnabled) {
    Node& btn = app.root().addChild("hint btn");
    Node& pop = btn.addChild("pop");
    pop.addComponent<SpriteRenderer>();
    auto& anim = btn.addComponent<Animator>();
    AnimState hint{"hint", 1.0f, true, {}};
    hint.tracks.push_back({"", AnimProperty::ScaleX, {{0, 1}, {0.5f, 1.5f}, {1, 1}}});
    hint.tracks.push_back({"pop", AnimProperty::Alpha, {{0, 0}, {1, 1}}});
    anim.addState(hint);

    anim.play("hint", 0, 0);
    app.advance(0.25);
    EXPECT_NEAR(btn.localScale().x, 1.25f, 1e-3);
    EXPECT_NEAR(pop.getComponent<SpriteRenderer>()->color().a, 0.25f, 1e-3);
    app.advance(1.0);  // it loops
    EXPECT_NEAR(btn.localScale().x, 1.25f, 1e-3);
    anim.setEnabled(false);
    app.advance(0.25);
    EXPECT_NEAR(btn.localScale().x, 1.25f, 1e-3);
    anim.setEnabled(true);
    anim.play("hint", 0, 0);  // from the start again
    EXPECT_FLOAT_EQ(btn.localScale().x, 1.0f);
    anim.play("nope");  // unknown: logged, nothing changes
    EXPECT_EQ(anim.currentState(), "hint");
}
