#include "game/screens/ReplayPage.h"

#include "engine/ui/Ui.h"
#include "engine/Strings.h"
#include "game/screens/IosScreenBottom.h"
#include "game/screens/MusicController.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/PlayPage.h"

#include <string>

using namespace engine;
using namespace pagewidgets;

namespace {
// Over the finish page's place (20), under the ad break (40).
constexpr int kReplayOrder = 21;
// The bands reach over the header and the prop buttons with their labels,
// short of the board on every screen shape.
constexpr float kTopBand = 470;
constexpr float kBottomBand = 460;
constexpr float kBandAlpha = 0.75f;
// What of the play page steps aside while the replay shows: the goal line
// (the counter takes its place) and the bottom bar's buttons (the replay's
// own button takes theirs).
const char* const kSteppedAside[] = {"goal", "bomb btn", "undo btn", "restart btn", "hint btn", "skip btn"};
} // namespace

ReplayPage::ReplayPage() {
    if (!Instance) Instance = this;
}

ReplayPage::~ReplayPage() {
    if (Instance == this) Instance = nullptr;
}

ReplayPage& ReplayPage::Build(Node& root) {
    Node& page = pageNode(root, "ReplayPage", kReplayOrder);
    auto& replay = page.addComponent<ReplayPage>();
    // The whole screen takes the pointer: a tap anywhere skips.
    uiImage(page, "catch", "", ui::stretch(), Color::rgb(0, 0)).addComponent<ModalLayer>();
    auto& tap = page.addComponent<Button>();
    tap.pressedScale = 1;
    tap.pressedTint = Color::white();
    tap.addListener([] {
        if (Instance) Instance->Skip();
    });
    Node& top = uiImage(page, "top", "veil_top", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kTopBand}}, Color::black(kBandAlpha));
    Node& bottom = uiImage(page, "bottom", "veil_bottom", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBottomBand}}, Color::black(kBandAlpha));
    for (Node* b : {&top, &bottom})
        if (auto* img = b->getComponent<Image>()) img->raycastTarget = false;
    // In the place of the level's goal line, under the header.
    Node& counter = uiText(page, "counter", "", 48, ui::at({0.5f, 1}, {0, -372}, {1000, 70}), kGold, true);
    if (auto* t = counter.getComponent<Text>()) {
        t->bestFit = true;
        t->minSize = 28;
    }
    replay.counter = &counter;
    // In the bottom bar, whose prop buttons step aside while the replay runs
    // (they cannot be used now): the replay's own button, named for what it
    // does, apart from the level's Skip.
    Node& skip = uiButton(page, "skip btn", "button_plain", tr("replay.end"), 54, ui::at({0.5f, 0}, {0, 260}, {440, 108}), [] {
        if (Instance) Instance->Skip();
    });
    if (auto* t = skip.childNamed("label")->getComponent<Text>()) t->setColor(kInk);
    skip.addComponent<IosScreenBottom>();
    replay.skipBtn = &skip;
    return replay;
}

void ReplayPage::Show(int shown, int total) {
    setLabel(counter, tr("replay.counter", {{"move", std::to_string(shown)}, {"total", std::to_string(total)}}));
    PageBase::Show();
}

void ReplayPage::onEnable() {
    hidden_.clear();
    if (!PlayPage::Instance) return;
    for (const char* name : kSteppedAside)
        if (Node* n = PlayPage::Instance->node().childNamed(name); n && n->activeSelf()) {
            n->setActive(false);
            hidden_.emplace_back(n);
        }
}

void ReplayPage::onDisable() {
    for (const NodeRef& ref : hidden_)
        if (Node* n = ref.get()) n->setActive(true);
    hidden_.clear();
}

void ReplayPage::Skip() {
    if (!node().activeInHierarchy()) return;
    MusicController::PlayMusicByName("Click");
    onSkip.emit();
}
