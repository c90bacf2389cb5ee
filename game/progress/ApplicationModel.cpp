/*
 * Keeps the player's progress and settings in PrefsStore, beside the level catalogue it holds in
 * static state. Lookups that need the catalogue load it on first use through ensureLoaded; a
 * failed load is not tried again by them. The place in the game is a stored group name and level
 * index plus currLevel, a copy of that level, and gotoGroupLevel and OnNextLevel move all three
 * together. OnFinishLevel writes to whatever place is current, so it has to run before OnNextLevel
 * moves on.
 */
#include "game/progress/ApplicationModel.h"

#include "engine/App.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Resources.h"
#include "engine/Strings.h"
#include "game/board/GameConstant.h"
#include "game/progress/MessageCenter.h"

#include <algorithm>
#include <climits>
#include <set>

using engine::Log;
using engine::PrefsStore;

namespace {

// Failed is kept apart from NotLoaded so that load() does not read the file and log the error
// again at every lookup.
enum class LoadState { NotLoaded, Loaded, Failed };
LoadState g_state = LoadState::NotLoaded;
std::string g_loadError;
// Keys already complained about. One line per key, whatever the text: a second kind of damage
// under the same key stays silent until resetForTest.
std::set<std::string> g_warned;

std::string key(std::string_view prefix, std::string_view group) { return std::string(prefix) + std::string(group); }
// The level index follows the group with no separator, so group "Easy" and index 12 end in
// "Easy12". The index counts from 0.
std::string key(std::string_view prefix, std::string_view group, int index) {
    return std::string(prefix) + std::string(group) + std::to_string(index);
}

} // namespace

// ---------------------------------------------------------------- load

bool ApplicationModel::load() {
    if (g_state != LoadState::NotLoaded) return g_state == LoadState::Loaded;
    const auto path = engine::Resources::findText(kCatalogueResource);
    if (path.empty()) {
        g_loadError = "level catalogue \"" + std::string(kCatalogueResource) + "\" not found in the assets folders";
        Log::error(g_loadError);
        g_state = LoadState::Failed;
        return false;
    }
    std::string reason;
    auto text = engine::readTextFile(path, &reason);
    if (!text) {
        g_loadError = "level catalogue " + path.string() + ": " + reason;
        Log::error(g_loadError);
        g_state = LoadState::Failed;
        return false;
    }
    return loadFromText(*text, path.string());
}

bool ApplicationModel::loadFromText(std::string_view text, std::string_view sourceName) {
    // Runs before the text is parsed, so the version reset takes place and the old catalogue is
    // dropped even when the parse then fails.
    beginLoad();
    std::string why;
    auto cat = LevelCatalogue::parse(text, &why);
    if (!cat) return failLoad(sourceName, why);
    return finishLoad(std::move(*cat), sourceName);
}

bool ApplicationModel::loadCatalogue(const LevelCatalogue& catalogue, std::string_view sourceName) {
    beginLoad();
    return finishLoad(catalogue, sourceName);
}

void ApplicationModel::beginLoad() {
    // Stand in until finishLoad puts the catalogue's own names here. After a failed parse or check
    // they remain, so firstGroupName answers "Easy" while GroupCount is 0.
    groupsName = {"Easy", "Normal", "Hard", "Expert"};
    Groups = {};

    // Version reset before any other key is read: a store without the mark
    // (or with a 0) starts from nothing; the store keeps a copy of what it
    // empties. A mark that is no number is damage, not a version: it reads
    // as the current one and every value stays.
    const auto mark = PrefsStore::findInt(GameConstant::GameVersionCode);
    if (!mark && PrefsStore::hasKey(GameConstant::GameVersionCode)) {
        warnOnce(GameConstant::GameVersionCode, std::string("prefs: \"") + GameConstant::GameVersionCode +
                                                    "\" holds no number; reading it as the current version and keeping every value");
        PrefsStore::setInt(GameConstant::GameVersionCode, 1);
    } else if (mark.value_or(0) == 0) {
        PrefsStore::deleteAll();
        // Written straight after the emptying, so the next start finds a version and keeps the
        // values.
        PrefsStore::setInt(GameConstant::GameVersionCode, 1);
    }
}

bool ApplicationModel::failLoad(std::string_view sourceName, const std::string& why) {
    g_loadError = "level catalogue " + std::string(sourceName) + ": " + why;
    Log::error(g_loadError);
    g_state = LoadState::Failed;
    return false;
}

bool ApplicationModel::finishLoad(LevelCatalogue cat, std::string_view sourceName) {
    // Checked while the catalogue is still a local value: a refused one never reaches Groups.
    if (auto problem = checkGameCatalogue(cat)) return failLoad(sourceName, *problem);

    Groups = std::move(cat);
    // Neither the group nor its first level is tested here, so checkGameCatalogue must have
    // refused a catalogue without them. Until gotoGroupLevel or OnNextLevel runs, currLevel need
    // not match the stored group and index.
    currLevel = Groups.find("Exercise")->levels.front();
    groupsName.clear();
    // Same order as Groups.groups: one index must name the same group in both, since openedGroup,
    // OnNextLevel and currHighestGroup use it for either.
    for (const auto& g : Groups.groups) groupsName.push_back(g.name);
    g_state = LoadState::Loaded;
    g_loadError.clear();
    readOpenedGroups();
    return true;
}

bool ApplicationModel::isLoaded() { return g_state == LoadState::Loaded; }
const std::string& ApplicationModel::loadError() { return g_loadError; }

// Clears the memory only; the stored values stay. The next lookup that needs the catalogue loads
// it again.
void ApplicationModel::resetForTest() {
    g_state = LoadState::NotLoaded;
    g_loadError.clear();
    g_warned.clear();
    Groups = {};
    groupsName.clear();
    currLevel = {};
    openedGroup.clear();
    lastStarBarStep.reset();
}

bool ApplicationModel::ensureLoaded() { return g_state == LoadState::Loaded || load(); }

void ApplicationModel::warnOnce(const std::string& k, const std::string& text) {
    if (g_warned.insert(k).second) Log::error(text);
}

// The list holds group indexes, not names. A damaged value is replaced in memory only and stays in
// the store until writeOpenedGroups next runs.
void ApplicationModel::readOpenedGroups() {
    const std::string stored = PrefsStore::getString(GameConstant::OpenedGroups, kDefaultOpenGroups);
    std::string why;
    if (auto list = engine::JsonText::parseIntArray(stored, &why)) {
        openedGroup = std::move(*list);
        return;
    }
    warnOnce(GameConstant::OpenedGroups, std::string("prefs: \"") + GameConstant::OpenedGroups + "\" holds " + stored + " (" + why +
                                             "); using " + kDefaultOpenGroups);
    // Dereferenced without a test, so kDefaultOpenGroups must always be a valid integer array.
    openedGroup = *engine::JsonText::parseIntArray(kDefaultOpenGroups);
}

void ApplicationModel::writeOpenedGroups() {
    PrefsStore::setString(GameConstant::OpenedGroups, engine::JsonText::writeIntArray(openedGroup));
}

const LevelCatalogue& ApplicationModel::catalogue() {
    ensureLoaded();
    return Groups;
}

std::string ApplicationModel::firstGroupName() {
    ensureLoaded();
    return groupsName.empty() ? std::string() : groupsName.front();
}

// ---------------------------------------------------------------- settings and place

bool ApplicationModel::vibrate() { return PrefsStore::getInt(std::string(GameConstant::gameName) + "_vibrate", 1) == 1; }
void ApplicationModel::setVibrate(bool on) { PrefsStore::setInt(std::string(GameConstant::gameName) + "_vibrate", on ? 1 : 0); }
bool ApplicationModel::music() { return PrefsStore::getInt(std::string(GameConstant::gameName) + "_music", 1) == 1; }
void ApplicationModel::setMusic(bool on) { PrefsStore::setInt(std::string(GameConstant::gameName) + "_music", on ? 1 : 0); }
bool ApplicationModel::carMarks() { return PrefsStore::getInt(std::string(GameConstant::gameName) + "_carmarks", 0) == 1; }
// The value is stored before the message goes out, so a listener that reads the setting back gets
// the new one.
void ApplicationModel::setCarMarks(bool on) {
    PrefsStore::setInt(std::string(GameConstant::gameName) + "_carmarks", on ? 1 : 0);
    MessageCenter::OnCarMarksChange.emit(on);
}
// Only 0 and 1 count as the player's choice. The default -1, or any other number, asks the
// platform, and without a running App the answer is light.
bool ApplicationModel::dark() {
    const int stored = PrefsStore::getInt(std::string(GameConstant::gameName) + "_dark", -1);
    if (stored == 0 || stored == 1) return stored == 1;
    engine::App* app = engine::App::current();
    return app && app->platform().prefersDarkTheme();
}
void ApplicationModel::setDark(bool on) {
    PrefsStore::setInt(std::string(GameConstant::gameName) + "_dark", on ? 1 : 0);
    MessageCenter::OnDarkChange.emit(on);
}
bool ApplicationModel::leftHanded() { return PrefsStore::getInt(std::string(GameConstant::gameName) + "_lefthanded", 0) == 1; }
void ApplicationModel::setLeftHanded(bool on) {
    PrefsStore::setInt(std::string(GameConstant::gameName) + "_lefthanded", on ? 1 : 0);
    MessageCenter::OnLeftHandedChange.emit(on);
}
// Same rule as dark(): a stored 0 or 1 wins, otherwise the platform's preference, and false
// without an App.
bool ApplicationModel::reducedMotion() {
    const int stored = PrefsStore::getInt(std::string(GameConstant::gameName) + "_reducedmotion", -1);
    if (stored == 0 || stored == 1) return stored == 1;
    engine::App* app = engine::App::current();
    return app && app->platform().prefersReducedMotion();
}
// Sends no message, unlike setDark, so a change takes effect where the setting is next read.
void ApplicationModel::setReducedMotion(bool on) { PrefsStore::setInt(std::string(GameConstant::gameName) + "_reducedmotion", on ? 1 : 0); }
bool ApplicationModel::movesToGo() { return PrefsStore::getInt(std::string(GameConstant::gameName) + "_movestogo", 0) == 1; }
void ApplicationModel::setMovesToGo(bool on) { PrefsStore::setInt(std::string(GameConstant::gameName) + "_movestogo", on ? 1 : 0); }

std::string ApplicationModel::language() {
    return PrefsStore::getString(std::string(GameConstant::gameName) + "_language");
}
void ApplicationModel::setLanguage(const std::string& code) {
    // A code that Strings refuses is not stored, so the earlier choice survives.
    if (!engine::Strings::setLanguage(code)) return;
    PrefsStore::setString(std::string(GameConstant::gameName) + "_language", code);
}
// The choice for this run comes first, then the stored language, then the best match for the
// system's list. The run's choice is not stored here, so it does not replace the player's setting.
std::string ApplicationModel::startLanguage(const std::string& runChoice, const std::vector<std::string>& systemPreferred) {
    if (engine::Strings::known(runChoice) || runChoice == engine::Strings::kPseudo) return runChoice;
    const std::string stored = language();
    if (engine::Strings::known(stored)) return stored;
    return engine::Strings::pickLanguage(systemPreferred);
}

// A stored name the catalogue lacks gives the first group instead. The store is left as it is, so
// the name counts again if a later catalogue has that group.
std::string ApplicationModel::currModelName() {
    const std::string first = firstGroupName();
    std::string name = PrefsStore::getString(GameConstant::CurrModel, first);
    if (Groups.find(name)) return name;
    warnOnce(GameConstant::CurrModel, std::string("prefs: \"") + GameConstant::CurrModel + "\" names the group \"" + name +
                                          "\", which is not in the catalogue; using \"" + first + "\"");
    return first;
}

void ApplicationModel::setCurrModelName(std::string_view group) { PrefsStore::setString(GameConstant::CurrModel, group); }

// Only the lower end is checked. The index may still lie past the end of the group, so code that
// picks a level with it must test the range, as GetLevelById does.
int ApplicationModel::currLevelIndex() {
    const auto stored = PrefsStore::findInt(GameConstant::CurrLevel);
    if (!stored && PrefsStore::hasKey(GameConstant::CurrLevel))
        warnOnce(GameConstant::CurrLevel, std::string("prefs: \"") + GameConstant::CurrLevel + "\" holds no number; using the level index 0");
    const int index = stored.value_or(0);
    if (index >= 0) return index;
    warnOnce(GameConstant::CurrLevel,
             std::string("prefs: \"") + GameConstant::CurrLevel + "\" holds the level index " + std::to_string(index) + "; using 0");
    return 0;
}

void ApplicationModel::setCurrLevelIndex(int index) { PrefsStore::setInt(GameConstant::CurrLevel, index); }

int ApplicationModel::DiamondCnt() { return storedInt(kCoinKey, 0, 0, INT_MAX); }

// The message carries the clamped amount, so listeners see what was stored: -5 is stored and sent
// as 0.
void ApplicationModel::setDiamondCnt(int coins) {
    coins = std::max(0, coins);
    PrefsStore::setInt(kCoinKey, coins);
    MessageCenter::sendMsgDiamondCntChange(coins);
}

// Added in 64 bits and then clamped, so a full purse stays full instead of wrapping round: INT_MAX
// + 5 gives INT_MAX. A negative b takes coins away, down to 0 at least: 3 + -5 gives 0.
int ApplicationModel::coinSum(int a, int b) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, 0, INT_MAX));
}

// A missing key gives the default silently; a value that is no number gives the default with a
// warning; a number outside lo..hi is clamped with a warning. With 0..INT_MAX a stored -4 reads as
// 0. The store is not corrected.
int ApplicationModel::storedInt(std::string_view k, int defaultValue, int lo, int hi) {
    const std::string name(k);
    const auto v = PrefsStore::findInt(k);
    if (!v) {
        if (PrefsStore::hasKey(k)) warnOnce(name, "prefs: \"" + name + "\" holds no number; using " + std::to_string(defaultValue));
        return defaultValue;
    }
    const int c = std::clamp(*v, lo, hi);
    if (c != *v) warnOnce(name, "prefs: \"" + name + "\" holds " + std::to_string(*v) + ", outside " + std::to_string(lo) + ".." +
                                    std::to_string(hi) + "; using " + std::to_string(c));
    return c;
}

// ---------------------------------------------------------------- lookups

int ApplicationModel::GroupCount() {
    ensureLoaded();
    return static_cast<int>(Groups.groups.size());
}

// An index out of range gives an empty name, which checkUnlockNewGroup takes as a group that
// cannot be unlocked.
std::string ApplicationModel::GetGroupNameById(int index) {
    ensureLoaded();
    if (index < 0 || index >= static_cast<int>(groupsName.size())) return {};
    return groupsName[static_cast<size_t>(index)];
}

int ApplicationModel::GetLevelsCount(std::string_view group) {
    ensureLoaded();
    if (const LevelGroup* g = Groups.find(group)) return static_cast<int>(g->levels.size());
    Log::error("the " + std::string(group) + " dose not find count");
    return 0;
}

// A count that is no number, or below 0, is damage: it reads as 0 with one line.
int ApplicationModel::GetPassedLevelCount(std::string_view group) { return storedInt(key(GameConstant::PassedLevel, group), 0, 0, INT_MAX); }

// 0 means no stars stored, whether the level was never finished or finished with none:
// OnFinishLevel writes only a higher number.
int ApplicationModel::GetStarNum(std::string_view group, int index) {
    return PrefsStore::getInt(key(GameConstant::PassedStars, group, index), 0);
}

// The pointer leads into Groups, so it must not be kept across a new load or resetForTest. An
// index out of range falls through and logs both lines.
const LevelDesp* ApplicationModel::GetLevelById(std::string_view group, int index) {
    ensureLoaded();
    if (const LevelGroup* g = Groups.find(group)) {
        if (index >= 0 && index < static_cast<int>(g->levels.size())) return &g->levels[static_cast<size_t>(index)];
        Log::error("the lvId is out range of list");
    }
    Log::error("the " + std::string(group) + " dose not exist level " + std::to_string(index));
    return nullptr;
}

// The first group needs no mark. For the others the group's bare name is the key, and any number
// but 0 unlocks it.
bool ApplicationModel::isGroupUnlocked(std::string_view group) {
    if (group == firstGroupName()) return true;
    return PrefsStore::getInt(group, 0) != 0;
}

// ---------------------------------------------------------------- progress

void ApplicationModel::gotoGroupLevel(std::string_view group, int index) {
    ensureLoaded();
    const LevelGroup* g = Groups.find(group);
    // An unknown group or an index out of range leaves the whole place as it was. Whether the
    // group is unlocked is not asked here; that is up to the caller.
    if (!g) return;
    if (index < 0 || index >= static_cast<int>(g->levels.size())) {
        Log::error("the " + std::string(group) + " " + std::to_string(index) + " dose not exist in gruops!");
        return;
    }
    currLevel = g->levels[static_cast<size_t>(index)];
    setCurrModelName(group);
    setCurrLevelIndex(index);
}

void ApplicationModel::OnFinishLevel(int stars) {
    // The level's result, the star bar and a box it fills reach the file
    // together or not at all.
    PrefsStore::Batch together;
    // Group and index come from the store while lvid comes from currLevel, so both must still name
    // the level just finished.
    const std::string group = currModelName();
    const int index = currLevelIndex();
    const int n = GetLevelsCount(group);
    const int p = GetPassedLevelCount(group);
    // The finished level's lvid serves as the count of passed levels and only ever raises it: lvid
    // 5 turns 3 into 5, while replaying lvid 2 leaves 5. currHighestGroup then uses this count as
    // the index of the next level.
    if (p < currLevel.lvid) PrefsStore::setInt(key(GameConstant::PassedLevel, group), currLevel.lvid);

    const std::string starKey = key(GameConstant::PassedStars, group, index);
    // Keeps the best result: 3 stars replace 2, but a later 1 changes nothing.
    if (index < n && PrefsStore::getInt(starKey, 0) < stars) {
        Log::debug("the " + group + " level " + std::to_string(index) + " stars is " + std::to_string(stars));
        PrefsStore::setInt(starKey, stars);
    }

    // Finishing a group's last level opens the next group at once, so checkUnlockNewGroup finds it
    // in the list when OnNextLevel asks. The last group has none after it.
    if (index >= n - 1) {
        const int b = Groups.indexOf(group);
        if (b >= 0 && b < static_cast<int>(groupsName.size()) - 1) {
            if (std::find(openedGroup.begin(), openedGroup.end(), b + 1) == openedGroup.end()) openedGroup.push_back(b + 1);
            writeOpenedGroups();
        }
    }
    // The stars are added to the bar here, and the step is kept for starBarStepFor, so showing the
    // bar does not add them again.
    if (stars > 0) lastStarBarStep = AddBoxStars(stars);
}

int ApplicationModel::boxStars() { return storedInt(kStarBarKey, 0, 0, GameConstant::FinishBaseStars); }

// Returns the bar as it was, the stars added and whether they filled it. With a bar of 10, 9 + 3
// makes 12: a box is due and 2 stay in the bar. 6 + 3 makes 9 and no box.
ApplicationModel::StarBarStep ApplicationModel::AddBoxStars(int stars) {
    StarBarStep step{boxStars(), std::max(0, stars), false};
    const int now = step.before + step.stars;
    // Box mark and bar change in one write; a game ending between them could leave a box due with
    // the bar not yet lowered.
    PrefsStore::Batch together;
    if (now >= GameConstant::FinishBaseStars) {
        // One box at most is due: the bar holds 10 at most and a level gives 3.
        step.boxWon = true;
        PrefsStore::setInt(kBoxDueKey, 1);
        PrefsStore::setInt(kStarBarKey, now - GameConstant::FinishBaseStars);
    } else {
        PrefsStore::setInt(kStarBarKey, now);
    }
    return step;
}

// Hands out the step that OnFinishLevel kept, once: the swap empties it. With none kept, or one
// for another number of stars, the stars are added now, so a second call for the same finish would
// count them twice.
ApplicationModel::StarBarStep ApplicationModel::starBarStepFor(int stars) {
    std::optional<StarBarStep> last;
    last.swap(lastStarBarStep);
    if (last && last->stars == stars) return *last;
    return AddBoxStars(stars);
}

// True only for a further level in the same group. False covers the move to the next group, the
// end of the last group, where the place stays, and a missing catalogue. lastGroupN receives the
// group left behind on a change of group, otherwise the first group's name.
bool ApplicationModel::OnNextLevel(std::string& lastGroupN) {
    lastGroupN = firstGroupName();
    const std::string group = currModelName();
    const int gi = Groups.indexOf(group);
    if (gi < 0) return false;
    const LevelGroup& g = Groups.groups[static_cast<size_t>(gi)];
    const int index = currLevelIndex();
    if (index + 1 < static_cast<int>(g.levels.size())) {
        setCurrLevelIndex(index + 1);
        currLevel = g.levels[static_cast<size_t>(index + 1)];
        return true;
    }
    if (gi < static_cast<int>(groupsName.size()) - 1) {
        const int next = gi + 1;
        // The answer decides only whether the group joins the opened list; the place moves to its
        // first level either way.
        if (checkUnlockNewGroup(next)) {
            if (std::find(openedGroup.begin(), openedGroup.end(), next) == openedGroup.end()) openedGroup.push_back(next);
            writeOpenedGroups();
        }
        lastGroupN = group;
        setCurrModelName(groupsName[static_cast<size_t>(next)]);
        setCurrLevelIndex(0);
        currLevel = Groups.groups[static_cast<size_t>(next)].levels.front();
    }
    return false;
}

// A group already in the list passes at once. Otherwise every opened group must be unlocked: with
// 0 and 1 opened, asking for 2 depends on group 1, as the first group always counts as unlocked.
// An empty list lets any group through.
bool ApplicationModel::checkUnlockNewGroup(int g) {
    if (std::find(openedGroup.begin(), openedGroup.end(), g) != openedGroup.end()) return true;
    for (int i : openedGroup) {
        // An index the catalogue does not have names no group: it cannot be unlocked.
        const std::string name = GetGroupNameById(i);
        if (name.empty() || !isGroupUnlocked(name)) return false;
    }
    return true;
}

// Finds where to continue. It takes the first opened group, in catalogue order, that has a passed
// level, not the furthest one, and steps on from there only past finished groups.
void ApplicationModel::currHighestGroup(std::string& groupN, int& lvId) {
    ensureLoaded();
    const int count = static_cast<int>(groupsName.size());
    for (int g = 0; g < count; ++g) {
        if (std::find(openedGroup.begin(), openedGroup.end(), g) == openedGroup.end()) continue;
        const std::string& name = groupsName[static_cast<size_t>(g)];
        const int p = GetPassedLevelCount(name);
        if (p <= 0) continue;
        const int levels = GetLevelsCount(name);
        int pick = g;
        // The passed count is also the index of the next level: 5 passed means index 5, the sixth
        // level.
        int index = p;
        // With 10 of 10 passed here and 4 in the next group, the result is the next group at index
        // 4. The groups stepped into are not checked against the opened list.
        if (p >= levels && g < count - 1) {
            pick = g + 1;
            index = GetPassedLevelCount(groupsName[static_cast<size_t>(pick)]);
            // The group after it done too: on to the first later group with a
            // level left, so the player continues at the next level to play.
            while (pick < count - 1 && index >= GetLevelsCount(groupsName[static_cast<size_t>(pick)])) {
                ++pick;
                index = GetPassedLevelCount(groupsName[static_cast<size_t>(pick)]);
            }
        }
        // The last group with all its levels passed continues at its last
        // level, so the pair always names a level that exists.
        const int pickLevels = GetLevelsCount(groupsName[static_cast<size_t>(pick)]);
        groupN = groupsName[static_cast<size_t>(pick)];
        // With all 10 levels of the last group passed, index 10 becomes 9. The inner max keeps the
        // upper bound from falling below 0 for a group without levels.
        lvId = std::clamp(index, 0, std::max(0, pickLevels - 1));
        return;
    }
    // No opened group has a passed level: start at the very beginning.
    groupN = firstGroupName();
    lvId = 0;
}

// INT_MAX stands for no record yet, so any real move count compares as better.
int ApplicationModel::GetCurrLvMoveRecord() {
    return PrefsStore::getInt(key(GameConstant::MoveRecord, currModelName(), currLevelIndex()), INT_MAX);
}

// Overwrites without comparing, so the caller must pass the lower of the old record and the new
// count. It must also run before OnNextLevel, as the key is built from the current place.
void ApplicationModel::SaveLvMoveRecord(int best) {
    PrefsStore::setInt(key(GameConstant::MoveRecord, currModelName(), currLevelIndex()), best);
}

// Holds for lvid below 3 in the first group, while canShowRateUs starts above 1, so at lvid 2 both
// are true.
bool ApplicationModel::newerProtect() { return currModelName() == firstGroupName() && currLevel.lvid < 3; }
bool ApplicationModel::canShowRateUs() { return currModelName() == firstGroupName() && currLevel.lvid > 1; }
