#include "apps/glimbrook/GameSession.h"

#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/UserData.h"
#include "game/SceneBuilder.h"
#include "game/board/ShareCode.h"
#include "game/play/GameManager.h"
#include "game/screens/FinishPage.h"
#include "game/screens/HomePage.h"
#include "game/screens/LevelsPage.h"
#include "game/screens/PlayPage.h"
#include "game/solver/LevelSolve.h"
#include "game/progress/ApplicationModel.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace glimbrook {

bool loadGameData(const std::filesystem::path& dataDir, std::optional<uint32_t> seed) {
    engine::PrefsStore::openInFolder(dataDir);
    if (!ApplicationModel::load()) return false;
    if (seed) engine::Random::seed(*seed);

    std::string group;
    int index = 0;
    ApplicationModel::currHighestGroup(group, index);
    // Status lines go to stderr: stdout carries only what was asked for
    // (the scene tree of --dump-scene).
    std::fprintf(stderr, "Glimbrook: %d groups, %zu levels loaded; data in %s\n", ApplicationModel::GroupCount(),
                 ApplicationModel::catalogue().levelCount(), dataDir.c_str());
    std::fprintf(stderr, "Continue at %s-%d\n", group.c_str(), index + 1);
    return true;
}

GameSession::GameSession(platform::Platform& platform, bool adsOn)
    : app_(platform), ads_(std::make_unique<LocalAdManager>(app_, adsOn)) {
    const auto dir = engine::UserData::dir();
    if (!dir.empty()) stats_.backendReady(SqliteAnalytics::open((dir / SqliteAnalytics::kFileName).string()));
    SceneBuilder::Build(app_.root());  // the play controller asks for the banner
}

std::optional<CataloguePlace> findInCatalogue(const LevelDesp& board) {
    for (const LevelGroup& g : ApplicationModel::catalogue().groups)
        for (size_t i = 0; i < g.levels.size(); ++i) {
            const LevelDesp& lv = g.levels[i];
            if (lv.width == board.width && lv.height == board.height && lv.x == board.x && lv.y == board.y && lv.data == board.data)
                return CataloguePlace{g.name, static_cast<int>(i)};
        }
    return std::nullopt;
}

GameSession::~GameSession() = default;

bool GameSession::openLevel(const std::string& group, int index) {
    if (!GameManager::Instance) return false;
    if (HomePage::Instance) HomePage::Instance->Hide();
    GameManager::Instance->GotoLevel(group, index);
    return true;
}

std::optional<SharedBoard> readSharedBoard(std::string_view codeOrLink, std::string* why) {
    SharedBoard out;
    out.code = std::string(ShareCode::codeOfLink(codeOrLink));
    auto board = LevelSolve::openCode(out.code, why);
    if (!board) return std::nullopt;
    out.board = std::move(*board);
    out.place = findInCatalogue(out.board);
    return out;
}

bool GameSession::openBoard(const SharedBoard& shared) {
    if (!GameManager::Instance) return false;
    if (HomePage::Instance) HomePage::Instance->Hide();
    if (LevelsPage::Instance) LevelsPage::Instance->Hide();
    if (shared.place) {
        std::fprintf(stderr, "Open %s-%d\n", shared.place->group.c_str(), shared.place->index + 1);
        GameManager::Instance->GotoLevel(shared.place->group, shared.place->index);
    } else {
        std::fprintf(stderr, "Open shared puzzle %s (%d moves at best)\n", shared.code.c_str(), shared.board.minSteps);
        GameManager::Instance->OpenShared(shared.code, shared.board);
    }
    return true;
}

void GameSession::showHome() {
    if (PlayPage::Instance && PlayPage::Instance->node().activeInHierarchy()) {
        PlayPage::Instance->OnHomeClick();
        return;
    }
    for (PageBase* page : std::initializer_list<PageBase*>{FinishPage::Instance, LevelsPage::Instance})
        if (page) page->Hide();
    if (HomePage::Instance) HomePage::Instance->Show();
}

bool GameSession::frame() {
    app_.frame();
    return !app_.quitRequested();
}

} // namespace glimbrook
