#pragma once
// The group selection page: the catalogue's groups as entries on three
// horizontally snapping pages of eight, each entry with its name and either
// its progress (passed / levels) or a lock. A title picture above changes
// with the page. An open group opens its level list.

#include "engine/Signal.h"
#include "engine/Sprite.h"
#include "game/screens/PageBase.h"

#include <string>
#include <vector>

namespace engine {
class PagedScrollView;
}
class LevelsPage;

class ModelsPage final : public PageBase {
public:
    // The first group selection page made; cleared when it goes.
    static inline ModelsPage* Instance = nullptr;
    ModelsPage();
    ~ModelsPage() override;

    std::vector<engine::SpritePtr> groupNames;      // title picture of each page
    engine::Node* groupTitleName = nullptr;         // image showing the current page's title
    engine::Node* groupPrefab = nullptr;            // group entry template
    engine::PagedScrollView* scroll = nullptr;      // holds the pages
    std::vector<engine::Node*> pageGOs;             // the pages, in order
    std::vector<engine::Node*> groupGos;            // index = group id
    LevelsPage* levelsPage = nullptr;               // opened on a group press
    engine::Node* PagePref = nullptr;               // page template: a vertical scroll view
    std::vector<engine::Color> firsGroupColors;     // name colours of groups 3 to 7
    std::vector<engine::Color> secondTagColors;     // tag-frame colours from group 8 on
    // Under the pages: one dot a page, the current one lit.
    std::vector<engine::Node*> pageDots;
    // On the title ribbon: the stars earned in the page's groups out of
    // all they hold ("12 / 900 \u2605").
    engine::Node* starCount = nullptr;

    // The stars earned in the groups of a page, and the most they can give.
    static std::pair<int, int> pageStars(int page);

    void OnReturnClick();

    void onEnable() override;
    const char* typeName() const override { return "ModelsPage"; }

    static constexpr int kPages = 3;
    static constexpr int kGroupsPerPage = 8;
    static constexpr float kRowHeight = 220;
    // Where a page's list lives inside a copy of PagePref.
    static constexpr const char* kPageContent = "list/Viewport/Content";

private:
    void setupEntry(engine::Node& entry, const std::string& name, int id);
    void onGroup(const std::string& name, int id);
    void onPage(int page);
    static bool isOpen(int id);

    engine::Connection pageChanged_;
};
