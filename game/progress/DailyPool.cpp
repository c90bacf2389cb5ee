/*
 * Parses the daily puzzle pool on first request and keeps the outcome in one function-local static
 * that later lookups by date share. A failed read is kept as well, until resetForTest clears it.
 */
#include "game/progress/DailyPool.h"

#include "engine/Log.h"
#include "engine/Resources.h"

#include <optional>

namespace DailyPool {

namespace {
struct Loaded {
    bool tried = false;
    std::optional<LevelCatalogue> pool;
};
Loaded& loaded() {
    static Loaded l;
    return l;
}
} // namespace

const LevelCatalogue* pool() {
    Loaded& l = loaded();
    if (!l.tried) {
        // Set before the read, so a missing or malformed resource is tried and logged once, not on
        // every call.
        l.tried = true;
        std::string why = "not found in the assets folders";
        if (auto text = engine::Resources::loadText(DailyPuzzle::kPoolResource)) l.pool = LevelCatalogue::parse(*text, &why);
        if (!l.pool) engine::Log::error(std::string("daily pool \"") + DailyPuzzle::kPoolResource + "\": " + why);
    }
    return l.pool ? &*l.pool : nullptr;
}

const LevelDesp* puzzle(CivilDate date) {
    const LevelCatalogue* p = pool();
    return p ? DailyPuzzle::puzzleFor(*p, date) : nullptr;
}

bool playable(CivilDate date, CivilDate today) { return date >= kFirstDay && date <= today; }

void resetForTest() { loaded() = {}; }

} // namespace DailyPool
