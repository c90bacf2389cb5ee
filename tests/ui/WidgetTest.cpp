// Layout, buttons and the pointer ray cast.

#include "tests/ui/UiFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

Node& button(Node& parent, const std::string& name, Float2 pos, Float2 size, int& clicks) {
    Node& n = ui::addNode(parent, name, ui::at({0.5f, 0.5f}, pos, size));
    n.addComponent<Image>(nullptr, Color::rgb(0x3080ff));
    n.addComponent<Button>().addListener([&clicks] { ++clicks; });
    return n;
}

TEST(RectTransformLayout, AnchorsFollowTheCanvasShape) {
    for (Int2 screen : {Int2{1080, 1920}, Int2{1080, 2340}, Int2{1536, 2048}}) {
        UiScene ui(screen);
        if (screen.x == 1536) ui.canvas->setScaleFactor(2048.0f / 1920.0f);
        // A bar pinned to the bottom, a title to the top right, a panel stretched with margins.
        Node& bar = ui::addNode(ui.canvasRoot(), "bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 200}});
        Node& title = ui::addNode(ui.canvasRoot(), "title", ui::at({1, 1}, {-10, -10}, {300, 100}));
        Node& panel = ui::addNode(ui.canvasRoot(), "panel", ui::stretch(40, 300, 40, 200));
        const float k = ui.canvas->scaleFactor();
        const Rect b = RectTransform::of(bar)->screenRect();
        EXPECT_NEAR(b.y + b.h, static_cast<float>(screen.y) - 20 * k, 0.5f) << screen;
        EXPECT_NEAR(b.w, static_cast<float>(screen.x), 0.5f);
        EXPECT_NEAR(b.h, 200 * k, 0.5f);
        const Rect t = RectTransform::of(title)->screenRect();
        EXPECT_NEAR(t.x + t.w, static_cast<float>(screen.x) - 10 * k, 0.5f);
        EXPECT_NEAR(t.y, 10 * k, 0.5f);
        const Rect p = RectTransform::of(panel)->screenRect();
        EXPECT_NEAR(p.x, 40 * k, 0.5f);
        EXPECT_NEAR(p.y, 200 * k, 0.5f);
        EXPECT_NEAR(p.y + p.h, static_cast<float>(screen.y) - 300 * k, 0.5f);
    }
}

TEST(RectTransformLayout, KeepsAnchoredPositionWhenTheParentResizesOrChanges) {
    UiScene ui;
    Node& list = ui::addNode(ui.canvasRoot(), "list", ui::at({0.5f, 1}, {0, 0}, {600, 400}));
    Node& row = ui::addNode(list, "row", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 100}});
    EXPECT_EQ(RectTransform::of(row)->anchoredPosition(), (Float2{0, -50}));
    const float topBefore = RectTransform::of(row)->screenRect().y;
    RectTransform::of(list)->setHeight(1000);  // grows downwards from its top pivot
    EXPECT_EQ(RectTransform::of(row)->anchoredPosition(), (Float2{0, -50}));
    EXPECT_NEAR(RectTransform::of(row)->screenRect().y, topBefore, 0.01f);
    EXPECT_NEAR(RectTransform::of(row)->size().x, 600, 0.01f);

    // A copy under another parent keeps its anchored position there.
    Node& other = ui::addNode(ui.canvasRoot(), "other", ui::at({0.5f, 0.5f}, {0, 0}, {200, 800}));
    Node& copy = row.clone(&other);
    EXPECT_EQ(RectTransform::of(copy)->anchoredPosition(), (Float2{0, -50}));
    EXPECT_NEAR(RectTransform::of(copy)->size().x, 200, 0.01f);

    // Moving under another parent while keeping the place on screen.
    const Rect before = RectTransform::of(row)->screenRect();
    RectTransform::of(row)->setParent(other, true);
    const Rect after = RectTransform::of(row)->screenRect();
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_NEAR(after.y, before.y, 0.01f);
    // An image sized to its sprite's own pixels.
    Node& coin = ui::addNode(ui.canvasRoot(), "coin");
    auto& img = coin.addComponent<Image>(Sprite::load("coin"));
    img.setNativeSize();
    ASSERT_TRUE(img.sprite);
    EXPECT_EQ(RectTransform::of(coin)->size(), img.sprite->pixelSize());
    RectTransform::of(row)->setAnchorsKeepingPlace({0.5f, 0.5f}, {0.5f, 0.5f});
    const Rect kept = RectTransform::of(row)->screenRect();
    EXPECT_NEAR(kept.x, before.x, 0.01f);
    EXPECT_NEAR(kept.w, before.w, 0.01f);
}

TEST(ButtonClick, ReachesOnlyTheTopInteractableWidget) {
    UiScene ui;
    int below = 0, above = 0;
    Node& a = button(ui.canvasRoot(), "below", {0, 0}, {400, 200}, below);
    Node& b = button(ui.canvasRoot(), "above", {100, 0}, {400, 200}, above);  // later sibling: on top
    const Float2 overlap = UiScene::centerOf(a) + Float2{100, 0};
    ui.tap(overlap);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    ui.tap(UiScene::centerOf(a) - Float2{150, 0});  // only the lower one there
    EXPECT_EQ(below, 1);

    // A disabled button on top swallows the tap and does nothing.
    b.getComponent<Button>()->setInteractable(false);
    ui.tap(overlap);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
    // An inactive one is not there at all.
    b.setActive(false);
    ui.tap(overlap);
    EXPECT_EQ(below, 2);
}

TEST(ButtonClick, NeedsPressAndReleaseOnTheSameButton) {
    UiScene ui;
    int one = 0, two = 0;
    Node& a = button(ui.canvasRoot(), "one", {-300, 0}, {200, 200}, one);
    Node& b = button(ui.canvasRoot(), "two", {300, 0}, {200, 200}, two);
    ui.press(UiScene::centerOf(a));
    EXPECT_TRUE(a.getComponent<Button>()->pressed());
    ui.release(UiScene::centerOf(b));
    EXPECT_EQ(one + two, 0);
    EXPECT_FALSE(a.getComponent<Button>()->pressed());
    // Moving off and back within the button is still a click.
    ui.press(UiScene::centerOf(a));
    ui.release(UiScene::centerOf(a) + Float2{5, 5});
    EXPECT_EQ(one, 1);
    // Play scripts and the harness tap UI nodes by path, at their centre.
    EXPECT_TRUE(ui.harness->tapNode("Canvas/two"));
    EXPECT_EQ(two, 1);
}

TEST(ButtonClick, ListenersAddRemoveReplace) {
    UiScene ui;
    std::string log;
    Node& n = ui::addNode(ui.canvasRoot(), "b", ui::at({0.5f, 0.5f}, {}, {200, 200}));
    n.addComponent<Image>();
    auto& b = n.addComponent<Button>();
    b.addListener([&] { log += "a"; });
    Connection second = b.addListener([&] { log += "b"; });
    ui.tap(UiScene::centerOf(n));
    b.removeListener(second);
    ui.tap(UiScene::centerOf(n));
    b.setListener([&] { log += "c"; });
    ui.tap(UiScene::centerOf(n));
    EXPECT_EQ(log, "abac");
    // A copy of a button has its settings but none of the listeners.
    b.setInteractable(false);
    Node& copy = n.clone();
    EXPECT_FALSE(copy.getComponent<Button>()->interactable());
    EXPECT_TRUE(copy.getComponent<Button>()->onClick.empty());
}

TEST(EventSystemRaycast, TellsTheBoardWhenTheTouchIsOnTheInterface) {
    UiScene ui;
    int clicks = 0;
    Node& bar = ui::addNode(ui.canvasRoot(), "bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 200}});
    bar.addComponent<Image>();                     // a plain picture: not a widget
    Node& btn = button(bar, "undo", {0, 0}, {160, 160}, clicks);
    Node& label = ui::addNode(btn, "label", ui::stretch());
    label.addComponent<Text>("Undo", 40);          // texts are not hit

    const Float2 onButton = UiScene::centerOf(btn);
    const Float2 onBar = UiScene::centerOf(bar) + Float2{400, 0};
    const Float2 onWorld{540, 800};
    EXPECT_TRUE(EventSystem::isPointerOverUI(onButton));
    EXPECT_FALSE(EventSystem::isPointerOverUI(onBar));
    EXPECT_FALSE(EventSystem::isPointerOverUI(onWorld));

    auto hits = EventSystem::raycastAll(onButton);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], &btn);
    EXPECT_EQ(hits[1], &bar);
    // The bar holds a button as a child: "a hit object has a button on itself or a child".
    EXPECT_TRUE(EventSystem::hitHasButton(onBar));
    EXPECT_FALSE(EventSystem::hitHasButton(onWorld));

    // The pointer's own position, as the board asks during a press.
    ui.press(onButton);
    EXPECT_TRUE(EventSystem::isPointerOverUI());
    EXPECT_EQ(EventSystem::pressedNode(), &btn);
    ui.release(onButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace

namespace {

TEST(TextLayout, WrapsBestFitsAndKeepsItsTextures) {
    UiScene ui({1080, 1920}, true);
    Node& box = ui::addNode(ui.canvasRoot(), "label", ui::at({0.5f, 0.5f}, {}, {400, 120}));
    auto& t = box.addComponent<Text>("Level complete and well done", 60);
    ui.harness->frames(1);
    // Wrapped to the width, each line no wider than the box.
    ASSERT_GE(t.lines().size(), 2u);
    EXPECT_FLOAT_EQ(t.fittedSize(), 60);

    t.bestFit = true;
    t.minSize = 20;
    ui.harness->frames(1);
    EXPECT_LT(t.fittedSize(), 60);
    EXPECT_GE(t.fittedSize(), 20);

    // A long word alone does not fit the width: best fit shrinks it to one line.
    t.text = "Glimbrookglimbrook";
    ui.harness->frames(1);
    EXPECT_EQ(t.lines().size(), 1u);
    EXPECT_LT(t.fittedSize(), 40);

    // Steady frames make no new textures: the lines are rendered once.
    ui.harness->frames(2);
    const size_t cached = ui.harness->app().renderer().cachedTextures();
    ui.harness->frames(30);
    EXPECT_EQ(ui.harness->app().renderer().cachedTextures(), cached);
    // Emptied and set again: drawn again.
    const std::string before = t.text;
    t.text.clear();
    ui.harness->frames(1);
    EXPECT_TRUE(t.lines().empty());
    t.text = before;
    ui.harness->frames(1);
    EXPECT_EQ(t.lines().size(), 1u);
    // UTF-8 text is laid out like any other.
    t.text = "Über Straße";
    t.bestFit = false;
    ui.harness->frames(1);
    EXPECT_EQ(t.lines().size(), 1u);
}

} // namespace

#include "engine/Tween.h"

namespace {

TEST(CanvasGroupSettings, InteractableRaycastsAndFade) {
    UiScene ui;
    int below = 0, inside = 0;
    button(ui.canvasRoot(), "below", {0, 0}, {400, 400}, below);
    Node& page = ui::addNode(ui.canvasRoot(), "page", ui::stretch());
    auto& group = page.addComponent<CanvasGroup>();
    Node& b = button(page, "inside", {0, 0}, {200, 200}, inside);
    const Float2 at = UiScene::centerOf(b);

    group.interactable = false;  // covers what is below, takes nothing
    ui.tap(at);
    EXPECT_EQ(inside + below, 0);
    b.getComponent<Button>()->click();
    EXPECT_EQ(inside, 0);
    group.interactable = true;
    ui.tap(at);
    EXPECT_EQ(inside, 1);
    group.blocksRaycasts = false;  // the pointer goes through to what is below
    ui.tap(at);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(below, 1);

    Tweens::fade(page, 0.0f, 0.5f);
    ui.harness->advance(0.6);
    EXPECT_FLOAT_EQ(group.alpha, 0);
}

} // namespace

#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"

// A page whose first drawing hides the whole screen with opaque pixels:
// the world and the canvases under it are not drawn; a see-through, a
// smaller or a turned page leaves them drawn.
TEST(HiddenDrawing, WhatAnOpaqueFullScreenPageHidesIsNotDrawn) {
    struct Case {
        const char* what;
        Color color;
        Float2 size;
        float degrees;
        bool hides;
    };
    const Case cases[] = {
        {"opaque, full screen", Color::rgb(0x336699), {1080, 1920}, 0, true},
        {"faded", Color::rgb(0x336699).withAlpha(0.9f), {1080, 1920}, 0, false},
        {"a pixel short", Color::rgb(0x336699), {1078, 1920}, 0, false},
        {"turned", Color::rgb(0x336699), {1080, 1920}, 1, false},
    };
    for (const Case& k : cases) {
        UiScene ui({1080, 1920}, true);
        auto& root = ui.harness->root();
        root.addChild("cam").addComponent<Camera>().halfHeight = 9.6f;
        const std::string box = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ff0000"/></svg>)";
        root.addChild("car").addComponent<SpriteRenderer>(Sprite::fromSvg("box", box), 0);
        Node& page = ui.canvasRoot().addChild("page");
        auto& rt = page.addComponent<RectTransform>();
        rt.setSize(k.size);
        page.setLocalRotation(k.degrees);
        page.addComponent<Image>(nullptr, k.color);
        ui.harness->frames(1);
        EXPECT_EQ(ui.harness->app().renderer().lastDrawCount(), k.hides ? 0u : 1u) << k.what;
    }
}
