// Scroll views, the paged view with a list on each page, sliders, popups.

#include "tests/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// A paged view of three pages, each with a vertical list of 20 buttons of
// 220 units (as the group page has), in a 1080 x 1400 area.
struct PagedLists {
    explicit PagedLists(UiScene& ui) {
        paged = &ui::addPagedView(ui.canvasRoot(), "scroll", ui::at({0.5f, 0.5f}, {0, 0}, {1080, 1400}));
        for (int p = 0; p < 3; ++p) {
            Node& page = ui::addNode(*paged->content.get(), "page" + std::to_string(p));
            lists[p] = &ui::addScrollView(page, "list", ui::stretch(), 20 * 220);
            Node& content = *lists[p]->content.get();
            content.addComponent<GridLayout>().cellSize = {900, 200};
            content.getComponent<GridLayout>()->spacing = {0, 20};
            for (int i = 0; i < 20; ++i) {
                Node& b = ui::addNode(content, "entry" + std::to_string(i));
                b.addComponent<Image>(nullptr, Color::rgb(0x406080));
                b.addComponent<Button>().addListener([this, p, i] { clicked = p * 100 + i; });
            }
        }
        paged->onPageChanged.connect([this](int page) { changes.push_back(page); });
    }
    PagedScrollView* paged = nullptr;
    ScrollView* lists[3]{};
    int clicked = -1;
    std::vector<int> changes;
};

float contentY(ScrollView& s) { return RectTransform::of(*s.content.get())->anchoredPosition().y; }

TEST(NestedScroll, VerticalDragScrollsTheListHorizontalTurnsThePage) {
    UiScene ui;
    PagedLists v(ui);
    ui.harness->frames(2);
    const Float2 mid{540, 960};

    // Mostly vertical, upwards: the list of page 0 scrolls, the page stays.
    ui.drag(mid, mid + Float2{60, -500});
    ui.harness->frames(30);
    EXPECT_GT(contentY(*v.lists[0]), 400);
    EXPECT_EQ(v.paged->currentPage(), 0);
    EXPECT_TRUE(v.changes.empty());
    EXPECT_EQ(v.clicked, -1);  // the drag took the press: no click

    // Mostly horizontal, to the left: the page turns, the list does not move.
    const float before = contentY(*v.lists[0]);
    ui.drag(mid, mid + Float2{-600, 80});
    ui.harness->frames(40);
    EXPECT_EQ(v.paged->currentPage(), 1);
    EXPECT_EQ(v.changes, std::vector<int>{1});
    EXPECT_FLOAT_EQ(contentY(*v.lists[0]), before);
    EXPECT_NEAR(RectTransform::of(*v.paged->content.get())->anchoredPosition().x, -1080, 0.01f);
    EXPECT_EQ(v.clicked, -1);

    // A short flick turns one page; a slow short drag snaps back.
    ui.drag(mid, mid + Float2{-150, 0}, 3);
    ui.harness->frames(40);
    EXPECT_EQ(v.paged->currentPage(), 2);
    ui.drag(mid, mid + Float2{300, 0}, 40);
    ui.harness->frames(40);
    EXPECT_EQ(v.paged->currentPage(), 2);
    EXPECT_EQ(v.changes, (std::vector<int>{1, 2}));

    // A tap on an entry of the page shown still clicks it.
    ui.tap(UiScene::centerOf(*v.lists[2]->content->find("entry0")));
    EXPECT_EQ(v.clicked, 200);
}

TEST(ScrollViewMotion, InertiaThenClampedAtTheEnds) {
    UiScene ui;
    auto& sv = ui::addScrollView(ui.canvasRoot(), "list", ui::at({0.5f, 0.5f}, {}, {800, 1000}), 3000);
    ui.harness->frames(1);
    // A quick flick up keeps going after the release, slowing down.
    ui.drag({540, 1200}, {540, 900}, 3);
    const float atRelease = contentY(sv);
    EXPECT_GT(sv.velocity().y, 0);
    ui.harness->frames(10);
    const float later = contentY(sv);
    EXPECT_GT(later, atRelease + 20);
    ui.harness->frames(10);
    EXPECT_LT(contentY(sv) - later, later - atRelease);  // slower
    // Never past the ends: 3000 − 1000 at the bottom, 0 at the top.
    for (int i = 0; i < 4; ++i) ui.drag({540, 1400}, {540, 400}, 2);
    ui.harness->frames(120);
    EXPECT_FLOAT_EQ(contentY(sv), 2000);
    EXPECT_FLOAT_EQ(sv.verticalNormalizedPosition(), 0);
    ui.drag({540, 500}, {540, 1500}, 2);
    ui.drag({540, 500}, {540, 1500}, 2);
    ui.harness->frames(120);
    EXPECT_FLOAT_EQ(contentY(sv), 0);
    EXPECT_FLOAT_EQ(sv.verticalNormalizedPosition(), 1);
    // A press stops a running scroll.
    ui.drag({540, 1400}, {540, 1000}, 2);
    ui.press({540, 960});
    ui.harness->frames(5);
    const float held = contentY(sv);
    ui.harness->frames(5);
    EXPECT_FLOAT_EQ(contentY(sv), held);
    ui.release({540, 960});

    // Back to the start the way the level page does it: local position zero.
    sv.content.get()->setLocalPosition({0, 0});
    EXPECT_FLOAT_EQ(contentY(sv), 0);
    EXPECT_FLOAT_EQ(sv.verticalNormalizedPosition(), 1);
    // A tween past the end is held at the end.
    RectTransform::of(*sv.content.get())->setAnchoredPosition({0, 2600});
    ui.harness->frames(1);
    EXPECT_FLOAT_EQ(contentY(sv), 2000);
}

TEST(SliderValue, FillFollowsTheValueAndDragsSetIt) {
    UiScene ui;
    Node& bar = ui::addNode(ui.canvasRoot(), "progress", ui::at({0.5f, 0.5f}, {}, {800, 60}));
    bar.addComponent<Image>(nullptr, Color::rgb(0x202020));
    Node& fill = ui::addNode(bar, "fill");
    fill.addComponent<Image>(nullptr, Color::rgb(0xffcc00));
    auto& s = bar.addComponent<Slider>();
    s.fillRect = NodeRef(&fill);
    std::vector<float> heard;
    s.onValueChanged.connect([&](float v) { heard.push_back(v); });
    s.setValue(0.3f);
    EXPECT_NEAR(RectTransform::of(fill)->screenRect().w, 240, 0.01f);
    s.setValue(7);  // clamped
    EXPECT_FLOAT_EQ(s.value(), 1);
    ui.drag({140, 960}, {340, 960}, 4);  // from the left end to a quarter
    EXPECT_NEAR(s.value(), 0.25f, 0.01f);
    s.interactable = false;
    ui.tap({840, 960});
    EXPECT_NEAR(s.value(), 0.25f, 0.01f);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_FLOAT_EQ(heard[0], 0.3f);
}

TEST(PopupLayer, BlocksEverythingBelowIt) {
    UiScene ui;
    int below = 0, close = 0;
    Node& b = ui::addNode(ui.canvasRoot(), "play", ui::at({0.5f, 0.5f}, {}, {300, 300}));
    b.addComponent<Image>();
    b.addComponent<Button>().addListener([&] { ++below; });
    Node& layer = ui::addNode(ui.canvasRoot(), "popup", ui::stretch());
    layer.addComponent<Image>(nullptr, Color::black(0.6f));
    auto& popup = layer.addComponent<Popup>();
    Node& panel = ui::addNode(layer, "bg", ui::at({0.5f, 0.5f}, {0, -400}, {600, 300}));
    panel.addComponent<Image>();
    popup.panel = NodeRef(&panel);
    Node& closeBtn = ui::addNode(panel, "close btn", ui::at({1, 1}, {-50, -50}, {80, 80}));
    closeBtn.addComponent<Image>();
    closeBtn.addComponent<Button>().addListener([&] {
        ++close;
        popup.hide();
    });
    ui.harness->frames(20);

    const Float2 onPlay = UiScene::centerOf(b);
    const Float2 onWorld{100, 100};
    EXPECT_TRUE(EventSystem::isPointerOverUI(onWorld));  // the backdrop covers the board too
    ui.tap(onPlay);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(EventSystem::raycastAll(onPlay).back(), &layer);  // nothing below the layer is hit
    ui.tap(UiScene::centerOf(closeBtn));
    EXPECT_EQ(close, 1);
    EXPECT_FALSE(popup.isOpen());
    ui.tap(onPlay);
    EXPECT_EQ(below, 1);
    EXPECT_FALSE(EventSystem::isPointerOverUI(onWorld));
}

} // namespace

#include "tests/ui/SamplePanel.h"

namespace {

// A long list draws and hits only what the viewport shows: 500 entries cost
// the same draws as 100 at the same place, and an entry scrolled out of the
// viewport cannot be pressed where it would be.
TEST(LongList, DrawsAndHitsOnlyTheVisibleEntries) {
    size_t draws[2] = {};
    const int sizes[2] = {100, 500};
    for (int k = 0; k < 2; ++k) {
        UiScene ui({1080, 1920}, true);
        auto& sv = sample::levelList(ui.canvasRoot(), sizes[k], ui::stretch(40, 200, 40, 300));
        ui.harness->frames(3);
        draws[k] = ui.harness->app().renderer().lastDrawCount();

        Node& first = *sv.content.get()->find("level0");
        int clicked = 0;
        first.getComponent<Button>()->addListener([&] { ++clicked; });
        const Float2 at = UiScene::centerOf(first);
        ui.tap(at);
        EXPECT_EQ(clicked, 1);
        // Scroll the first row up out of the viewport (into the header area).
        RectTransform::of(*sv.content.get())->setAnchoredPosition({0, 400});
        ui.harness->frames(1);
        const Float2 gone = UiScene::centerOf(first);
        ASSERT_LT(gone.y, 300);  // above the viewport's top edge
        ui.tap(gone);
        EXPECT_EQ(clicked, 1);
        EXPECT_FALSE(EventSystem::isPointerOverUI(gone));
        // Set GLIMBROOK_SHOT_DIR to look at the clipped list.
        if (const char* keep = std::getenv("GLIMBROOK_SHOT_DIR")) {
            EXPECT_TRUE(ui.harness->screenshot(std::string(keep) + "/list-" + std::to_string(sizes[k]) + ".png"));
        }
    }
    EXPECT_GT(draws[0], 20u);
    EXPECT_EQ(draws[0], draws[1]);
}

// A headless run draws only for screenshots; a list that fills in between
// them is laid out all the same, so a tap by place finds its entries.
TEST(LongList, UndrawnFramesStillLayOutEntriesThatAppear) {
    UiScene ui;  // drawing off
    ScrollView& list = ui::addScrollView(ui.canvasRoot(), "list", ui::at({0.5f, 0.5f}, {0, 0}, {1080, 1400}), 5 * 220);
    Node& content = *list.content.get();
    content.addComponent<GridLayout>().cellSize = {900, 200};
    content.getComponent<GridLayout>()->spacing = {0, 20};
    ui.harness->frames(2);
    int clicked = -1;
    for (int i = 0; i < 5; ++i) {
        Node& b = ui::addNode(content, "entry" + std::to_string(i));
        b.addComponent<Image>(nullptr, Color::rgb(0x406080));
        b.addComponent<Button>().addListener([&clicked, i] { clicked = i; });
    }
    ui.harness->frames(1);
    const Rect first = RectTransform::of(*content.find("entry0"))->screenRect();
    const Rect third = RectTransform::of(*content.find("entry2"))->screenRect();
    EXPECT_NEAR(third.y - first.y, 2 * 220, 1) << "rows 220 apart, top down (screen y grows down)";
    ui.tap({540, third.y + third.h / 2});
    EXPECT_EQ(clicked, 2);
}

} // namespace
