#include "game/screens/TutorBanner.h"

#include "engine/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Ui.h"
#include "game/screens/PageBase.h"
#include "game/screens/PageWidgets.h"

#include <algorithm>

using namespace engine;
using namespace pagewidgets;

namespace {
// The bands reach from the screen's edges to just past the header's goal
// line and over the bottom bar's labels; their inner edge fades out.
constexpr float kTopBand = 470;
constexpr float kBottomBand = 560;
constexpr float kBandAlpha = 0.62f;
constexpr float kFadeSeconds = 0.25f;
constexpr float kOverlap = 0.02f;  // of the screen's height, past the overlay's solid edge
} // namespace

TutorBanner::TutorBanner() {
    if (!Instance) Instance = this;
}

TutorBanner::~TutorBanner() {
    if (Instance == this) Instance = nullptr;
}

TutorBanner& TutorBanner::Build(Node& page) {
    Node& root = ui::addNode(page, "tutor", ui::stretch());
    auto& banner = root.addComponent<TutorBanner>();
    Node& bands = ui::addNode(root, "bands", ui::stretch());
    bands.addComponent<CanvasGroup>();
    Node& top = uiImage(bands, "top", "veil_top", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kTopBand}}, Color::black(kBandAlpha));
    Node& bottom = uiImage(bands, "bottom", "veil_bottom", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBottomBand}}, Color::black(kBandAlpha));
    // The bands only darken: taps go through to what is under them.
    for (Node* b : {&top, &bottom})
        if (auto* img = b->getComponent<Image>()) img->raycastTarget = false;
    banner.bands = &bands;
    banner.goal = page.childNamed("goal");
    // The words stand where the goal line stands, a little wider.
    RectTransform::Layout at = ui::at({0.5f, 1}, {0, -372}, {900, 60});
    if (const RectTransform* g = banner.goal ? RectTransform::of(*banner.goal) : nullptr)
        at = {g->anchorMin(), g->anchorMax(), g->pivot(), g->anchoredPosition(), g->sizeDelta()};
    at.sizeDelta = at.sizeDelta + Float2{100, 10};
    Node& line = uiText(root, "line", "", 48, at, kGold, true);
    if (auto* t = line.getComponent<Text>()) {
        t->bestFit = true;
        t->minSize = 28;
    }
    banner.line = &line;
    root.setActive(false);
    return banner;
}

void TutorBanner::Show(const std::string& words, bool dim, std::optional<Float2> reach) {
    PageBase::setLabel(line, words);
    if (goal) goal->setActive(false);
    const bool wasDim = bands && bands->activeSelf() && node().activeSelf();
    node().setActive(true);
    if (!bands) return;
    bands->setActive(dim);
    // Each band's soft edge ends over the overlay's own, so the dark is
    // unbroken from the header to the bottom bar.
    if (reach) {
        auto stretchTo = [](Node* band, float from, float to) {
            if (RectTransform* rt = band ? RectTransform::of(*band) : nullptr) {
                rt->setAnchors({0, from}, {1, to});
                rt->setSizeDelta({0, 0});
                rt->setAnchoredPosition({0, 0});
            }
        };
        stretchTo(bands->childNamed("top"), std::clamp(1 - reach->x - kOverlap, 0.0f, 1.0f), 1);
        stretchTo(bands->childNamed("bottom"), 0, std::clamp(1 - reach->y + kOverlap, 0.0f, 1.0f));
    }
    if (dim && !wasDim) {
        if (auto* g = bands->getComponent<CanvasGroup>()) g->alpha = 0;
        Tweens::fade(*bands, 1, kFadeSeconds);
    }
}

void TutorBanner::Hide() {
    node().setActive(false);
    if (goal) goal->setActive(true);
}

bool TutorBanner::showing() const { return node().activeSelf(); }
