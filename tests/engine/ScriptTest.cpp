#include "engine/App.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Script.h"
#include "engine/SpriteRenderer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

TEST(ScriptParse, CommandsAndCommentsAndNamesWithSpaces) {
    const auto r = parseScript(
        "# a comment\n"
        "\n"
        "wait 0.5   # trailing comment\n"
        "tap 10 20.5\n"
        "drag 1 2 3 4\n"
        "drag 1 2 3 4 1.5\n"
        "tap-node HomePage/play btn\n"
        "screenshot out.png\n"
        "dump-scene -\n"
        "quit\n");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.commands.size(), 8u);
    EXPECT_EQ(r.commands[0].line, 3);
    EXPECT_FLOAT_EQ(r.commands[0].seconds, 0.5f);
    EXPECT_EQ(r.commands[1].from, (Float2{10, 20.5f}));
    EXPECT_FLOAT_EQ(r.commands[2].seconds, ScriptRunner::kDefaultDragSeconds);
    EXPECT_FLOAT_EQ(r.commands[3].seconds, 1.5f);
    EXPECT_EQ(r.commands[4].text, "HomePage/play btn");
    EXPECT_EQ(r.commands[7].kind, ScriptCommand::Kind::Quit);
}

// A file saved with a UTF-8 byte-order mark reads as the same script; a
// mark anywhere else is no command.
TEST(ScriptParse, ALeadingByteOrderMarkIsSkipped) {
    const auto r = parseScript("\xEF\xBB\xBFwait 0.5\ntap-node HomePage/play btn\n");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_EQ(r.commands[0].line, 1);
    const auto later = parseScript("wait 0.5\n\xEF\xBB\xBFwait 1\n");
    EXPECT_FALSE(later.ok());
    EXPECT_EQ(later.errorLine, 2);
}

TEST(ScriptParse, TimesUpToOneDayAreKept) {
    const auto r = parseScript("wait 86400\ndrag 1 2 3 4 86400\nwait 0\n");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.commands[0].seconds, 86400.0f);
    EXPECT_EQ(r.commands[1].seconds, 86400.0f);
    EXPECT_EQ(r.commands[2].seconds, 0.0f);
}

TEST(ScriptParse, BadLinesNameTheirLineAndReason) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", 2, "unknown command \"jump\""},
        {"wait\n", 1, "wait needs SECONDS"},
        {"wait -1\n", 1, "wait needs a time of 0 or more"},
        {"# c\ntap 1\n", 2, "tap needs X Y"},
        {"tap 1 2x\n", 1, "tap needs X Y"},
        {"drag 1 2 3\n", 1, "drag needs X1 Y1 X2 Y2 [SECONDS]"},
        {"hold 1 2 0.5\n", 1, "hold needs DX DY SECONDS PATH"},
        {"hold 1 2 x page/ok btn\n", 1, "hold needs DX DY SECONDS PATH"},
        {"hold 1 2 0 page/ok btn\n", 1, "hold needs a time above 0"},
        {"release now\n", 1, "release takes nothing"},
        {"drag 1 2 3 4 0\n", 1, "drag needs a time above 0"},
        {"\n\n\ntap-node\n", 4, "tap-node needs PATH"},
        {"screenshot   \n", 1, "screenshot needs FILE"},
        {"quit now\n", 1, "quit takes nothing"},
        // Times that would never end, or that no float holds, and points
        // beyond any float.
        {"wait 1\nwait 1e300\n", 2, "wait needs at most 86400 seconds (one day)"},
        {"wait 1e30\n", 1, "wait needs at most 86400 seconds (one day)"},
        {"wait 86401\n", 1, "wait needs at most 86400 seconds (one day)"},
        {"wait inf\n", 1, "wait needs at most 86400 seconds (one day)"},
        {"wait nan\n", 1, "wait needs SECONDS"},
        {"drag 1 2 3 4 1e300\n", 1, "drag needs at most 86400 seconds (one day)"},
        {"drag 1 2 3 4 90000\n", 1, "drag needs at most 86400 seconds (one day)"},
        {"drag 1 2 3 4 -1\n", 1, "drag needs a time above 0"},
        {"tap 1e300 2\n", 1, "tap needs X Y"},
        {"key\n", 1, "key needs NAME (Left, Tab, Return, u, Shift+Tab)"},
        {"key Left Right\n", 1, "key needs NAME (Left, Tab, Return, u, Shift+Tab)"},
        {"key Lefty\n", 1, "key: no key \"Lefty\""},
        {"key Shift+Tabb\n", 1, "key: no key \"Tabb\""},
    };
    for (const auto& c : cases) {
        const auto r = parseScript(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.errorLine, c.line) << c.text;
        EXPECT_EQ(r.error, "line " + std::to_string(c.line) + ": " + c.reason);
        EXPECT_TRUE(r.commands.empty());
    }
}

TEST(ScriptParse, KeyNamesAreThePlatformsWhateverTheCase) {
    const struct {
        const char* written;
        std::vector<std::string> keys;
    } cases[] = {
        {"Left", {"Left"}},          {"left", {"Left"}},      {"u", {"U"}},
        {"R", {"R"}},                {"return", {"Return"}},  {"Enter", {"Return"}},
        {"esc", {"Escape"}},         {"space", {"Space"}},    {"f6", {"F6"}},
        {"Shift+Tab", {"Left Shift", "Tab"}},                 {"+", {"+"}},
    };
    for (const auto& c : cases) {
        const auto r = parseScript(std::string("key ") + c.written + "\n");
        ASSERT_TRUE(r.ok()) << c.written << ": " << r.error;
        ASSERT_EQ(r.commands.size(), 1u);
        EXPECT_EQ(r.commands[0].kind, ScriptCommand::Kind::Key);
        EXPECT_EQ(r.commands[0].keys, c.keys) << c.written;
    }
}

namespace {
// What the keyboard looked like in each update step.
struct KeyProbe : Component {
    std::vector<std::string> seen;
    void update(float) override {
        std::string s;
        if (Input::getKeyDown("Tab")) s += "tab down ";
        if (Input::getKey("Tab")) s += "tab held ";
        if (Input::shiftHeld()) s += "shift ";
        seen.push_back(s);
    }
};

struct TapProbe : Component {
    int downs = 0, ups = 0, drags = 0;
    Float2 downAt{}, upAt{};
    void update(float) override {
        if (Input::getMouseButtonDown()) {
            ++downs;
            downAt = Input::mousePosition();
        } else if (Input::getMouseButton()) {
            ++drags;
        }
        if (Input::getMouseButtonUp()) {
            ++ups;
            upAt = Input::mousePosition();
        }
    }
};

void run(App& app, ScriptRunner& r, int maxFrames = 1000) {
    for (int i = 0; i < maxFrames; ++i) {
        r.beforeFrame();
        if (r.finished()) return;
        app.platform().advanceClock(1.0 / 60.0);
        app.frame();
    }
    FAIL() << "script did not end";
}

// A 200 x 400 screen at 100 px a unit with one node, "page/ok btn", centred
// at (150, 300) on screen, and a probe counting the pointer's presses.
struct ButtonScene {
    platform::HeadlessPlatform plat{{200, 400}};
    App app{plat};
    TapProbe* probe = nullptr;
    ButtonScene() {
        app.root().addChild("cam").addComponent<Camera>().halfHeight = 2;
        Node& btn = app.root().addChild("page").addChild("ok btn");
        btn.setLocalPosition({0.5f, -1});
        btn.addComponent<SpriteRenderer>().setSize({0.6f, 0.4f});
        probe = &app.root().addChild("probe").addComponent<TapProbe>();
    }
};
} // namespace

TEST(ScriptRunner, TapsNodesDragsAndWritesFiles) {
    TempDir tmp;
    ButtonScene scene;
    App& app = scene.app;
    TapProbe& probe = *scene.probe;

    const auto shot = (tmp / "s.png").string(), dump = (tmp / "d.txt").string();
    auto p = parseScript("tap-node page/ok btn\nwait 0.1\ndrag 10 10 110 10 0.5\nscreenshot " + shot + "\ndump-scene " + dump + "\n");
    ASSERT_TRUE(p.ok());
    ScriptRunner r(app, p.commands);
    run(app, r);
    EXPECT_EQ(r.exitCode(), 0);
    EXPECT_EQ(probe.downs, 2);
    EXPECT_EQ(probe.ups, 2);
    EXPECT_EQ(probe.downAt, (Float2{10, 10}));
    EXPECT_EQ(probe.upAt, (Float2{110, 10}));
    EXPECT_GE(probe.drags, 28);  // the finger stayed down over the half second
    EXPECT_TRUE(std::filesystem::file_size(shot) > 0);
    std::ifstream in(dump);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "Scene");

    // The node's centre: (0.5, -1) is 50 px right of and 100 px below the middle.
    auto p2 = parseScript("tap-node page/ok btn\n");
    ScriptRunner r2(app, p2.commands);
    run(app, r2);
    EXPECT_EQ(probe.downAt, (Float2{150, 300}));
}

// hold keeps the finger down where it moved to (a picture can be taken
// mid-drag) until release lifts it there.
TEST(ScriptRunner, HoldKeepsTheFingerDownUntilRelease) {
    TempDir tmp;
    ButtonScene scene;
    App& app = scene.app;
    TapProbe& probe = *scene.probe;

    const auto shot = (tmp / "held.png").string();
    auto p = parseScript("hold -40 20 0.5  page/ok btn\nscreenshot " + shot + "\n");
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.commands[0].text, "page/ok btn");
    ScriptRunner r(app, p.commands);
    run(app, r);
    EXPECT_EQ(r.exitCode(), 0);
    EXPECT_EQ(probe.downs, 1);
    EXPECT_EQ(probe.downAt, (Float2{150, 300}));
    EXPECT_EQ(probe.ups, 0) << "the finger is still down after hold and the picture";
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(Input::mousePosition(), (Float2{110, 320}));

    auto p2 = parseScript("release\nwait 0.05\n");
    ScriptRunner r2(app, p2.commands);
    run(app, r2);
    EXPECT_EQ(probe.ups, 1);
    EXPECT_EQ(probe.upAt, (Float2{110, 320}));

    auto p3 = parseScript("hold 1 1 0.1 page/none\n");
    ScriptRunner r3(app, p3.commands);
    run(app, r3);
    EXPECT_EQ(r3.exitCode(), 1);
    EXPECT_EQ(r3.error(), "line 1: hold: no node \"page/none\" (or no camera)");
}

TEST(ScriptRunner, AMissingNodeStopsWithExitCodeOne) {
    platform::HeadlessPlatform plat({100, 100});
    App app(plat);
    app.root().addChild("cam").addComponent<Camera>();
    auto p = parseScript("wait 0.05\ntap-node page/nothing here\nscreenshot /never/written.png\n");
    ASSERT_TRUE(p.ok());
    ScriptRunner r(app, p.commands);
    run(app, r);
    EXPECT_EQ(r.exitCode(), 1);
    EXPECT_EQ(r.error(), "line 2: tap-node: no node \"page/nothing here\" (or no camera)");
}

TEST(ScriptRunner, KeyPressesInOneFrameAndLetsGoInTheNext) {
    platform::HeadlessPlatform plat{{200, 400}};
    App app{plat};
    auto& probe = app.root().addChild("probe").addComponent<KeyProbe>();
    const auto p = parseScript("key Shift+Tab\nwait 0.05\nkey tab\n");
    ASSERT_TRUE(p.ok()) << p.error;
    ScriptRunner r(app, p.commands);
    run(app, r);
    app.advance(2.0 / 60.0);
    // Shift and Tab go down together and up one step later; the wait's
    // three steps see nothing; the plain Tab has no shift.
    const std::vector<std::string> want{"tab down tab held shift ", "", "", "", "tab down tab held ", ""};
    ASSERT_GE(probe.seen.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(probe.seen.begin(), probe.seen.begin() + static_cast<long>(want.size())), want);
}

TEST(Input, TwoPressesOfAKeyInOneFrameAreTwoSteps) {
    platform::HeadlessPlatform plat{{200, 400}};
    App app{plat};
    auto& probe = app.root().addChild("probe").addComponent<KeyProbe>();
    using K = platform::InputEvent::Kind;
    for (int i = 0; i < 2; ++i) {
        app.pushEvent({K::KeyDown, {}, "Tab"});
        app.pushEvent({K::KeyUp, {}, "Tab"});
    }
    app.advance(3.0 / 60.0);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"tab down ", "tab down ", ""}));
}
