#include "game/screens/LevelsScene.h"

#include "engine/ui/Ui.h"
#include "engine/Strings.h"
#include "game/screens/EditorPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/ModelsPage.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/PlayPage.h"

using namespace engine;
using namespace pagewidgets;

namespace {

constexpr int kOrderModels = 32;
constexpr int kOrderLevels = 34;
const Float2 kTop{0.5f, 1}, kMid{0.5f, 0.5f};
// The grey laid over locked groups and levels, so they look shut rather than bright.
const Color kLockedVeil = Color::rgb(0x8a90b0, 0.62f);
// Room left between a list's end and the ad banner's top edge.
constexpr float kListGap = 16;
// The room of the group pages' dots under the pages: clear of the last card
// (its faded edge on a phone) and of the banner.
constexpr float kDotsBand = 88;
// Dark ink on the coloured title ribbons.
const Color kRibbonInk = Color::rgb(0x14183a);

Node& returnButton(Node& page, std::function<void()> onClick) {
    return iconButton(page, "return btn", "back", "", ui::at({0, 1}, {110, -110}, {130, 130}), std::move(onClick));
}

// One page of groups: a vertical list of entries, one a row of 220 units.
Node& buildPageTemplate(Node& parent) {
    Node& page = ui::addNode(parent, "PagePref", ui::stretch());
    page.setActive(false);
    ScrollView& list = ui::addScrollView(page, "list", ui::stretch(), 0);
    list.fadeEdges = true;
    auto& grid = list.content.get()->addComponent<GridLayout>();
    grid.columns = 1;
    grid.cellSize = {900, 200};
    grid.spacing = {0, ModelsPage::kRowHeight - 200};
    grid.paddingTop = 10;
    return page;
}

Node& buildGroupTemplate(Node& parent) {
    Node& entry = uiImage(parent, "groupPrefab", "group_entry", ui::at(kTop, {0, 0}, {900, 200}));
    entry.setActive(false);
    entry.addComponent<Button>();
    uiImage(entry, "tagframe", "tag_frame", ui::stretch()).setActive(false);
    // The name keeps clear of the progress count on the right (590 to 850).
    Node& name = oneLine(uiText(entry, "group name", "", 60, ui::stretch(90, 10, 330, 0), kInk, true));
    name.getComponent<Text>()->alignment = Text::Align::MiddleLeft;
    Node& progress = ui::addNode(entry, "progress", ui::at({1, 0.5f}, {-50, 4}, {260, 120}));
    Node& count = oneLine(uiText(progress, "progress", "", 56, ui::stretch(), kMuted, true));
    count.getComponent<Text>()->alignment = Text::Align::MiddleRight;
    // A locked group's card is greyed by a veil over it, its lock on top.
    uiImage(entry, "veil", "group_veil", ui::stretch(), kLockedVeil).setActive(false);
    uiImage(entry, "lock", "lock", ui::at({1, 0.5f}, {-80, 4}, {92, 100}));
    return entry;
}

void buildModelsPage(Node& root, LevelsPage& levels) {
    Node& page = pageNode(root, "ModelsPage", kOrderModels);
    auto& models = page.addComponent<ModelsPage>();
    uiImage(page, "bg", "background", ui::stretch()).addComponent<ModalLayer>();
    uiText(page, "title", tr("groups.title"), 84, titleBox(), Color::white(), true);
    models.groupTitleName = &uiImage(page, "groupTitleName", "groups_title_0", ui::at(kTop, {0, -240}, {640, 140}));
    for (int p = 0; p < ModelsPage::kPages; ++p) models.groupNames.push_back(Sprite::load("groups_title_" + std::to_string(p)));
    // The lists end above the ad banner, so every entry scrolls fully into view.
    // The stars of the page's groups on the ribbon, right of its tier stars.
    Node& count = oneLine(uiText(*models.groupTitleName, "stars", "", 50, ui::stretch(250, 30, 62, 18), kRibbonInk, true));
    count.getComponent<Text>()->alignment = Text::Align::MiddleRight;
    models.starCount = &count;
    // The pages end above their dots, the dots above the ad banner.
    models.scroll = &ui::addPagedView(page, "scroll", ui::stretch(0, bannerBand() + kListGap + kDotsBand, 0, 400));
    // The band's foot on its anchor (ui::at's pivot), the dots in its middle.
    Node& dots = ui::addNode(page, "dots", ui::at({0.5f, 0}, {0, bannerBand() + kListGap}, {200, kDotsBand}));
    for (int p = 0; p < ModelsPage::kPages; ++p)
        models.pageDots.push_back(&uiImage(dots, "dot" + std::to_string(p), "page_dot", ui::at(kMid, {static_cast<float>(p - 1) * 56, 0}, {28, 28})));
    models.PagePref = &buildPageTemplate(page);
    models.groupPrefab = &buildGroupTemplate(page);
    models.levelsPage = &levels;
    // Deep enough to read at 4.5:1 on the white cards.
    for (uint32_t c : {0x15803du, 0xb45309u, 0xb91c1cu, 0x6d28d9u, 0x0e7490u}) models.firsGroupColors.push_back(Color::rgb(c));
    for (uint32_t c : {0x22c55eu, 0xf59e0bu, 0xef4444u, 0x8b5cf6u, 0x06b6d4u, 0xec4899u, 0x3b82f6u, 0x84cc16u})
        models.secondTagColors.push_back(Color::rgb(c));
    returnButton(page, [] {
        if (ModelsPage::Instance) ModelsPage::Instance->OnReturnClick();
    });
}

// A level button: its number, and under it three star slots with the
// stars earned on top. Everything stays inside the tile (the list skips
// tiles outside its view with all they hold).
Node& buildLevelTemplate(Node& parent) {
    Node& btn = uiImage(parent, "btnPrefab", "level_white", ui::at(kTop, {0, 0}, {220, 220}));
    btn.setActive(false);
    btn.addComponent<Button>();
    uiText(btn, "lvid", "", 80, ui::stretch(0, 86, 0, 14), kInk, true);
    Node& slot = ui::addNode(btn, "slot", ui::stretch());
    Node& stars = ui::addNode(btn, "stars", ui::stretch());
    for (int k = 0; k < 3; ++k) {
        const auto l = ui::at({0.5f, 0}, {static_cast<float>(k - 1) * 56, k == 1 ? 34.0f : 28.0f}, {52, 52});
        uiImage(slot, "slot" + std::to_string(k), "star", l, Color::rgb(0x2a2f73, 0.18f));
        uiImage(stars, "s" + std::to_string(k), "star", l);
    }
    // A locked level: the tile greyed by a veil, a lock where the stars go.
    Node& lock = uiImage(btn, "lock", "level_veil", ui::stretch(), kLockedVeil);
    uiImage(lock, "icon", "lock", ui::at({0.5f, 0}, {0, 40}, {52, 56}));
    lock.setActive(false);
    return btn;
}

LevelsPage& buildLevelsPage(Node& root) {
    Node& page = pageNode(root, "LevelsPage", kOrderLevels);
    auto& levels = page.addComponent<LevelsPage>();
    uiImage(page, "bg", "background", ui::stretch()).addComponent<ModalLayer>();
    levels.headTitle = &oneLine(uiText(page, "headTitle", "", 84, titleBox(), Color::white(), true));
    // The list starts well under the title row and its back button.
    levels.scroll = &ui::addScrollView(page, "scroll", ui::stretch(0, bannerBand() + kListGap, 0, 250), 0);
    levels.scroll->fadeEdges = true;
    auto& grid = levels.scroll->content.get()->addComponent<GridLayout>();
    grid.columns = LevelsPage::kColumns;
    grid.cellSize = {220, 220};
    grid.spacing = {32, LevelsPage::kRowHeight - 220};
    grid.paddingTop = 16;
    levels.btnPrefab = &buildLevelTemplate(page);
    levels.whiteImage = Sprite::load("level_white");
    levels.yelloImage = Sprite::load("level_yellow");
    returnButton(page, [] {
        if (LevelsPage::Instance) LevelsPage::Instance->OnReturnClick();
    });
    // The header's other corner: make a puzzle of your own.
    Node& make = uiButton(page, "make btn", "button_green", tr("editor.make"), 44, ui::at({1, 1}, {-60, -110}, {200, 130}), [] {
        EditorPage::Open(LevelsPage::Instance);
    });
    if (Node* label = make.childNamed("label")) oneLine(*label);
    return levels;
}

} // namespace

void LevelsScene::Build(Node& root) {
    LevelsPage& levels = buildLevelsPage(root);
    buildModelsPage(root, levels);
    if (Node* play = root.tryFind("PlayPage"))
        iconButton(*play, "return btn", "levels", "", ui::at({1, 1}, {-110, -110}, {130, 130}), [] {
            if (PlayPage::Instance) PlayPage::Instance->OnReturnclick();
        });
    // Left of the Daily entry (DailyScene), under Play.
    if (Node* home = root.tryFind("HomePage"))
        uiButton(*home, "levels btn", "button_blue", tr("home.levels"), 60, ui::at(kMid, {-290, -730}, {340, 130}), [] {
            if (HomePage::Instance) HomePage::Instance->OnLevelsClick();
        });
}
