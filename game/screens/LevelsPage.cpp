/*
 * Fills the level grid of one group from a pool of cloned buttons each time the page is enabled,
 * then scrolls to the player's place. The group must be set before that, because the level count,
 * passed count and stars are looked up from it. The passed count alone decides whether a button is
 * passed, next or locked, and a press is checked against the same count before the page hides and
 * raises its signal.
 */
#include "game/screens/LevelsPage.h"

#include "engine/ui/Ui.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/ModelsPage.h"
#include "game/screens/MusicController.h"

#include <algorithm>

using namespace engine;

namespace {
// Locked levels show a translucent tile.
constexpr float kLockedAlpha = 0.7f;
} // namespace

LevelsPage::LevelsPage() {
    if (!Instance) Instance = this;
}

LevelsPage::~LevelsPage() {
    // The drag handler captures this page, so it is cut before the page goes.
    dragged_.disconnect();
    if (Instance == this) Instance = nullptr;
}

void LevelsPage::SetData(std::string groupName) { currGroupName = std::move(groupName); }

// Works in whole rows. With 80 levels (20 rows) and a view 1500 high, 22 passed fill 6 rows,
// giving 6 * 252 - 750 = 762. Within the last four rows it steps back four: 70 passed fill 18
// rows, giving 14 * 252 - 750 = 2778.
float LevelsPage::scrollTarget(int n, int p, float h) {
    const int rows = rowsFor(n);
    const int passedRows = rowsFor(p);
    const int r = passedRows < rows - 4 ? passedRows : passedRows - 4;
    return static_cast<float>(r) * kRowHeight - h / 2;
}

void LevelsPage::onEnable() {
    scrollTween_.kill();
    Node* content = scroll ? scroll->content.get() : nullptr;
    RectTransform* crt = content ? RectTransform::of(*content) : nullptr;
    // Back to the top first, as the pooled content may still stand where the last group left it.
    if (content) content->setLocalPosition({0, 0});
    if (scroll) {
        scroll->stopMovement();
        // A drag by the player takes over from the opening scroll.
        if (!dragged_.connected()) dragged_ = scroll->onValueChanged.connect([this](Float2) { scrollTween_.kill(); });
    }
    setLabel(headTitle, groupTitle(currGroupName));

    const int n = ApplicationModel::GetLevelsCount(currGroupName);
    // Clones only the shortfall; a smaller group reuses the first n buttons and the rest are
    // switched off below.
    while (content && btnPrefab && static_cast<int>(btns.size()) < n) {
        Node& b = btnPrefab->clone(content);
        b.setName("lv" + std::to_string(btns.size() + 1));
        btns.emplace_back(&b);
    }
    const int passed = ApplicationModel::GetPassedLevelCount(currGroupName);
    for (int i = 0; i < n && i < static_cast<int>(btns.size()); ++i)
        if (Node* b = btns[static_cast<size_t>(i)].get()) setupButton(*b, i, passed);
    for (size_t i = static_cast<size_t>(std::max(n, 0)); i < btns.size(); ++i)
        if (Node* b = btns[i].get()) b->setActive(false);

    // A non-null crt implies a non-null scroll, which the lines below use without a check.
    if (!crt) return;
    crt->setHeight(static_cast<float>(rowsFor(n)) * kRowHeight);
    auto* vrt = RectTransform::of(scroll->node());
    const float target = scrollTarget(n, passed, vrt ? vrt->rect().h : 0);
    if (target > 0) {
        scrollTween_ = Tweens::to([crt] { return crt->anchoredPosition().y; },
                                  [crt](float y) { crt->setAnchoredPosition({crt->anchoredPosition().x, y}); }, target, kScrollTime)
                           .setTarget(content);
    }
}

void LevelsPage::onDisable() {
    scrollTween_.kill();
    for (const NodeRef& ref : btns)
        if (Node* b = ref.get()) b->setActive(false);
}

void LevelsPage::setupButton(Node& btn, int i, int passed) {
    setLabel(btn.childNamed("lvid"), std::to_string(i + 1));
    auto* img = btn.getComponent<Image>();
    Node* slot = btn.childNamed("slot");
    Node* stars = btn.childNamed("stars");
    const bool isPassed = i < passed;
    if (img) {
        // With the whole group passed no index equals the count, so no tile is highlighted.
        img->sprite = i == passed ? yelloImage : whiteImage;
        img->setColor(i > passed ? Color::white().withAlpha(kLockedAlpha) : Color::white());
    }
    if (Node* lock = btn.childNamed("lock")) lock->setActive(i > passed);
    if (slot) slot->setActive(isPassed);
    if (stars) stars->setActive(isPassed);
    if (isPassed && stars) {
        const int got = ApplicationModel::GetStarNum(currGroupName, i);
        for (int k = 0; k < 3; ++k)
            if (Node* s = stars->childNamed("s" + std::to_string(k))) s->setActive(k < got);
    }
    // Set again on each opening, since the group and passed count may have changed since this
    // pooled button was last used.
    if (auto* b = btn.getComponent<Button>()) b->setListener([this, i, passed] { onLevel(i, passed); });
    btn.setActive(true);
}

void LevelsPage::onLevel(int i, int passed) {
    // Locked buttons keep their listener; this test is what makes a press on them do nothing.
    if (i > passed) return;
    MusicController::PlayMusicByName("Click");
    Hide();
    onPlayLevel.emit(currGroupName, i);
}

void LevelsPage::OnReturnClick() {
    MusicController::PlayMusicByName("Click");
    Hide();
    if (ModelsPage::Instance) ModelsPage::Instance->Show();
}
