#include "game/screens/ModelsPage.h"

#include "engine/Log.h"
#include "engine/ui/Ui.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/MusicController.h"

#include <algorithm>

using namespace engine;

ModelsPage::ModelsPage() {
    if (!Instance) Instance = this;
}

ModelsPage::~ModelsPage() {
    pageChanged_.disconnect();
    if (Instance == this) Instance = nullptr;
}

bool ModelsPage::isOpen(int id) {
    const auto& open = ApplicationModel::openedGroup;
    return std::find(open.begin(), open.end(), id) != open.end();
}

void ModelsPage::onEnable() {
    Node* pagesParent = scroll ? scroll->content.get() : nullptr;
    if (pageGOs.empty() && pagesParent && PagePref) {
        for (int p = 0; p < kPages; ++p) {
            Node& page = PagePref->clone(pagesParent);
            page.setName("page" + std::to_string(p));
            page.setActive(true);
            pageGOs.push_back(&page);
        }
    }
    if (groupGos.empty()) {
        for (int id = 0; id < ApplicationModel::GroupCount(); ++id) {
            const std::string name = ApplicationModel::GetGroupNameById(id);
            const size_t p = static_cast<size_t>(id / kGroupsPerPage);
            Node* content = p < pageGOs.size() ? pageGOs[p]->find(kPageContent) : nullptr;
            if (!content || !groupPrefab) {
                Log::error("the group " + name + " has no place on the group pages");
                break;
            }
            Node& entry = groupPrefab->clone(content);
            entry.setName("group" + std::to_string(id));
            entry.setActive(true);
            setupEntry(entry, name, id);
            groupGos.push_back(&entry);
            if (auto* crt = RectTransform::of(*content)) crt->setHeight(static_cast<float>(id % kGroupsPerPage) * kRowHeight + kRowHeight);
        }
    } else {
        for (size_t id = 0; id < groupGos.size(); ++id)
            setupEntry(*groupGos[id], ApplicationModel::GetGroupNameById(static_cast<int>(id)), static_cast<int>(id));
    }
    if (scroll) {
        pageChanged_.disconnect();
        scroll->onPageChanged.disconnectAll();
        pageChanged_ = scroll->onPageChanged.connect([this](int page) { onPage(page); });
        onPage(scroll->currentPage());
    }
}

std::pair<int, int> ModelsPage::pageStars(int page) {
    int got = 0, most = 0;
    for (int id = page * kGroupsPerPage; id < std::min(ApplicationModel::GroupCount(), (page + 1) * kGroupsPerPage); ++id) {
        const std::string name = ApplicationModel::GetGroupNameById(id);
        const int levels = ApplicationModel::GetLevelsCount(name);
        most += 3 * levels;
        const int passed = std::min(levels, ApplicationModel::GetPassedLevelCount(name));
        for (int i = 0; i < passed; ++i) got += ApplicationModel::GetStarNum(name, i);
    }
    return {got, most};
}

void ModelsPage::onPage(int page) {
    for (size_t d = 0; d < pageDots.size(); ++d)
        if (auto* img = pageDots[d] ? pageDots[d]->getComponent<Image>() : nullptr)
            img->setColor(Color::white().withAlpha(static_cast<int>(d) == page ? 1.0f : 0.4f));
    if (starCount && page >= 0) {
        const auto [got, most] = pageStars(page);
        setLabel(starCount, std::to_string(got) + " / " + std::to_string(most) + " \u2605");
    }
    if (page < 0 || static_cast<size_t>(page) >= groupNames.size() || !groupTitleName) return;
    if (auto* img = groupTitleName->getComponent<Image>()) {
        img->sprite = groupNames[static_cast<size_t>(page)];
        img->setNativeSize();
    }
}

void ModelsPage::setupEntry(Node& entry, const std::string& name, int id) {
    Node* tag = entry.childNamed("tagframe");
    if (tag) tag->setActive(false);
    if (auto* b = entry.getComponent<Button>()) b->setListener([this, name, id] { onGroup(name, id); });
    Node* label = entry.childNamed("group name");
    setLabel(label, groupTitle(name));
    Node* progress = entry.childNamed("progress");
    Node* lock = entry.childNamed("lock");
    const bool open = isOpen(id);
    if (progress) progress->setActive(open);
    if (lock) lock->setActive(!open);
    if (Node* veil = entry.childNamed("veil")) veil->setActive(!open);
    if (open)
        setLabel(entry.find("progress/progress"),
                 std::to_string(ApplicationModel::GetPassedLevelCount(name)) + "/" + std::to_string(ApplicationModel::GetLevelsCount(name)));
    if (id >= 3 && id <= 7) {
        const size_t k = static_cast<size_t>(id - 3);
        if (auto* t = label ? label->getComponent<Text>() : nullptr; t && k < firsGroupColors.size()) t->setColor(firsGroupColors[k]);
    } else if (id >= 8) {
        const size_t k = static_cast<size_t>(id % 8);
        if (auto* img = tag ? tag->getComponent<Image>() : nullptr; img && k < secondTagColors.size()) {
            img->setColor(secondTagColors[k]);
            tag->setActive(true);
        }
    }
}

void ModelsPage::onGroup(const std::string& name, int id) {
    if (!isOpen(id)) return;
    MusicController::PlayMusicByName("Click");
    Hide();
    LevelsPage* levels = levelsPage ? levelsPage : LevelsPage::Instance;
    if (!levels) return;
    levels->SetData(name);
    levels->Show();
}

void ModelsPage::OnReturnClick() {
    MusicController::PlayMusicByName("Click");
    Hide();
    if (HomePage::Instance) HomePage::Instance->Show();
}
