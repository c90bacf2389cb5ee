// libFuzzer target: the progress model over arbitrary store contents. The
// input is a list of stored values, one a line: "iKEY=NUMBER" stores an int,
// "sKEY=TEXT" a string (a key may hold both, as a damaged file can). The model
// loads a small catalogue (the first levels of the shipped groups) over that
// store and answers what a player's session asks. Must never crash, and
// whatever is stored: the catalogue loads, the place to continue names a level
// that exists, the coin balance is never below 0, and finishing a level and
// going on leaves a place that exists.

#include "engine/PrefsStore.h"
#include "game/board/GameConstant.h"
#include "game/board/LevelCatalogue.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/MessageCenter.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using engine::PrefsStore;
using AM = ApplicationModel;

namespace {

// Parsed once per process: the model's load from a parsed catalogue runs
// the same version mark and checks on every input without the parsing.
LevelCatalogue g_catalogue;

void check(bool ok) {
    if (!ok) std::abort();
}

// The shipped catalogue cut to three levels in each of its first two groups
// and one in every other: the same groups and names as in the game, small
// enough to load in every run.
LevelCatalogue smallCatalogue() {
    std::string why;
    auto cat = LevelCatalogue::readFile(GLIMBROOK_SOURCE_ASSETS "/Resources/tessaroo/levelsData.json", &why);
    if (!cat) {
        std::fprintf(stderr, "ProgressFuzz: the shipped catalogue: %s\n", why.c_str());
        std::abort();
    }
    for (size_t i = 0; i < cat->groups.size(); ++i) {
        auto& levels = cat->groups[i].levels;
        levels.resize(std::min<size_t>(levels.size(), i < 2 ? 3 : 1));
    }
    return std::move(*cat);
}

void fillStore(std::string_view text, engine::PrefsBackend& store) {
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        const size_t eq = line.find('=');
        if (line.size() < 2 || eq == std::string_view::npos) continue;
        const std::string key(line.substr(1, eq - 1));
        const std::string value(line.substr(eq + 1));
        if (line[0] == 's') {
            store.setString(key, value);
        } else if (line[0] == 'i') {
            const long long v = std::strtoll(value.c_str(), nullptr, 10);
            store.setInt(key, static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)));
        }
    }
}

// The place the model says the player is at names a level of the catalogue.
void checkPlace() {
    const std::string group = AM::currModelName();
    check(AM::catalogue().find(group) != nullptr);
    const int index = AM::currLevelIndex();
    check(index >= 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_catalogue = smallCatalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AM::resetForTest();
    MessageCenter::resetForTest();
    auto store = std::make_unique<engine::MemoryPrefs>();
    fillStore(std::string_view(reinterpret_cast<const char*>(data), size), *store);
    PrefsStore::use(std::move(store));

    check(AM::loadCatalogue(g_catalogue, "fuzz catalogue"));
    check(AM::isLoaded());

    // The home page: settings, coins, the place to continue.
    (void)AM::vibrate();
    (void)AM::music();
    const int coins = AM::DiamondCnt();
    check(coins >= 0);
    checkPlace();
    std::string group;
    int level = -1;
    AM::currHighestGroup(group, level);
    check(AM::GetLevelById(group, level) != nullptr);

    // The group and level lists.
    const int groups = AM::GroupCount();
    for (int g = 0; g < groups; ++g) {
        const std::string name = AM::GetGroupNameById(g);
        check(!name.empty());
        (void)AM::isGroupUnlocked(name);
        (void)AM::GetPassedLevelCount(name);
        const int n = AM::GetLevelsCount(name);
        for (int i = 0; i < n; ++i) (void)AM::GetStarNum(name, i);
    }

    // Play the level to continue, finish it, go on.
    AM::gotoGroupLevel(group, level);
    check(AM::currModelName() == group && AM::currLevelIndex() == level);
    (void)AM::newerProtect();
    (void)AM::canShowRateUs();
    const int best = AM::GetCurrLvMoveRecord();
    AM::SaveLvMoveRecord(std::min(best, 12));
    check(AM::GetCurrLvMoveRecord() == std::min(best, 12));
    AM::OnFinishLevel(3);
    check(AM::GetStarNum(group, level) >= 3);
    AM::setDiamondCnt(AM::coinSum(coins, 60));
    check(AM::DiamondCnt() == AM::coinSum(coins, 60));
    std::string lastGroup;
    (void)AM::OnNextLevel(lastGroup);
    checkPlace();
    check(AM::GetLevelById(AM::currModelName(), AM::currLevelIndex()) != nullptr);
    AM::currHighestGroup(group, level);
    check(AM::GetLevelById(group, level) != nullptr);
    return 0;
}
