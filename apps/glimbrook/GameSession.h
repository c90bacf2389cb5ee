#pragma once
// What the desktop and the web entry points share: loading the player's
// progress and the catalogue, then the running game (the engine's App, the
// ad and analytics services, the scene) and its per-frame function.

#include "engine/App.h"
#include "game/board/LevelDesp.h"
#include "game/services/LocalAdManager.h"
#include "game/services/StatisticsController.h"
#include "platform/Platform.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace glimbrook {

// Opens the progress store in dataDir (memory when it is empty or cannot be
// used), loads the catalogue and seeds the random generator. Prints where
// play continues. False, with an error line, when the catalogue is broken.
bool loadGameData(const std::filesystem::path& dataDir, std::optional<uint32_t> seed);

// The catalogue level a shared board is (the same size, exit and cars), as
// its group and index from 0; none for a board of its own.
struct CataloguePlace {
    std::string group;
    int index = 0;
};
std::optional<CataloguePlace> findInCatalogue(const LevelDesp& board);

// A share code's board (the code alone or a link with one), checked and
// solved (minSteps its optimum), with its catalogue place when it has one.
// nullopt, and why in one line, for a bad code or a board with no way out.
struct SharedBoard {
    std::string code;
    LevelDesp board;
    std::optional<CataloguePlace> place;
};
std::optional<SharedBoard> readSharedBoard(std::string_view codeOrLink, std::string* why);

class GameSession {
public:
    GameSession(platform::Platform& platform, bool adsOn);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::App& app() { return app_; }
    // Leaves the home page for level `index` (from 0) of a group, as its Play
    // button does; false when the scene has no play controller.
    bool openLevel(const std::string& group, int index);
    // Leaves the page shown for a shared board: a catalogue level's as that
    // level, any other as a shared puzzle. Says which on stderr ("Open
    // Exercise-17", "Open shared puzzle CODE (N moves at best)").
    bool openBoard(const SharedBoard& shared);
    // Back to the home page from wherever the game is (a level is left as
    // its home button leaves it).
    void showHome();
    // One frame of the game; false once it asked to quit.
    bool frame();

private:
    // Members go in reverse: the services first, then the app and its scene,
    // as the scene was built after them.
    engine::App app_;
    StatisticsController stats_;
    std::unique_ptr<LocalAdManager> ads_;
};

} // namespace glimbrook
