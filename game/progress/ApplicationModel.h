#pragma once
// The process-wide progress model: the level catalogue in memory, and the
// player's place, stars, best moves and opened groups in PrefsStore.

#include "game/board/LevelCatalogue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ApplicationModel {
public:
    // Loads the catalogue resource "tessaroo/levelsData" (once; later calls
    // return the first result). On failure logs one error line naming the
    // file and the first problem and returns false; the game cannot start.
    static bool load();
    // The same from text already in memory; sourceName names it in errors.
    static bool loadFromText(std::string_view text, std::string_view sourceName);
    // The same from a catalogue already parsed (a copy is kept): the store's
    // version mark and the catalogue's checks as above, no parsing.
    static bool loadCatalogue(const LevelCatalogue& catalogue, std::string_view sourceName);
    static bool isLoaded();
    static const std::string& loadError();
    // Forgets the catalogue and all state, so a test can load again.
    static void resetForTest();

    static inline LevelDesp currLevel;           // the level set up next
    static inline std::vector<int> openedGroup;  // group indices the player may enter

    // Settings and the current place; every setter writes its key at once.
    static bool vibrate();
    static void setVibrate(bool on);
    static bool music();
    static void setMusic(bool on);
    // Marks on the cars' roofs, so cars are told apart without their colour
    // (the car palette itself is kept colour-blind safe by its tests). Off
    // by default; setting stores it and then raises
    // MessageCenter::OnCarMarksChange, so the cars on the board follow at once.
    static bool carMarks();
    static void setCarMarks(bool on);
    // The dark look. Until the player sets it, it follows the system's
    // answer (Platform::prefersDarkTheme; light with no platform); setting
    // stores it and then raises MessageCenter::OnDarkChange, so open pages
    // restyle at once.
    static bool dark();
    static void setDark(bool on);
    // The left-handed layout: the play page's button row and corner buttons
    // mirrored. Off by default; setting stores it and then raises
    // MessageCenter::OnLeftHandedChange.
    static bool leftHanded();
    static void setLeftHanded(bool on);
    // Less motion: no confetti, shakes or pulsing, and shorter slides. Until
    // the player sets it, it follows the system's answer
    // (Platform::prefersReducedMotion; off with no platform). Read where an
    // effect starts, so a change holds from the next one on.
    static bool reducedMotion();
    static void setReducedMotion(bool on);
    // The "moves to go" counter on the play page (the fewest moves left
    // from the board as it stands). Off by default; read as each move shows.
    static bool movesToGo();
    static void setMovesToGo(bool on);
    // A car's slide time: half as long under reduced motion.
    static float slideSeconds(float seconds) { return reducedMotion() ? seconds * 0.5f : seconds; }
    // The language the player chose in the settings ("" until then, when the
    // game follows the system's); setting it also switches the string table.
    static std::string language();
    static void setLanguage(const std::string& code);
    // The language a run starts in: a run's own choice (--lang), else the
    // player's stored one, else the best match of the system's preferences.
    static std::string startLanguage(const std::string& runChoice, const std::vector<std::string>& systemPreferred);
    static std::string currModelName();
    static void setCurrModelName(std::string_view group);
    static int currLevelIndex();
    static void setCurrLevelIndex(int index);
    // Coin balance ("game_coin"). Setting stores the value first and then
    // raises MessageCenter::OnDiamondCntChange, so a crash right after a
    // change never loses it. Callers keep it from going below 0.
    static int DiamondCnt();
    static void setDiamondCnt(int coins);
    // a + b for coin counts: saturates at the largest int, never below 0.
    static int coinSum(int a, int b);
    // A stored int that must lie in [lo, hi]: a value outside is clamped and
    // a value that is no number reads as defaultValue, each with one error
    // line per key and run.
    static int storedInt(std::string_view key, int defaultValue, int lo, int hi);

    // Catalogue questions.
    static int GroupCount();
    static std::string GetGroupNameById(int index);
    static int GetLevelsCount(std::string_view group);
    static int GetPassedLevelCount(std::string_view group);
    static int GetStarNum(std::string_view group, int index);
    // The descriptor at that index, or null (with an error line).
    static const LevelDesp* GetLevelById(std::string_view group, int index);
    static bool isGroupUnlocked(std::string_view group);
    static const LevelCatalogue& catalogue();

    // Progress.
    static void gotoGroupLevel(std::string_view group, int index);
    static void OnFinishLevel(int stars);
    // True when the next level is in the same group; false with lastGroupN
    // naming the group whose level list to show.
    static bool OnNextLevel(std::string& lastGroupN);
    // The place to continue; always names a playable level.
    static void currHighestGroup(std::string& groupN, int& lvId);
    static int GetCurrLvMoveRecord();
    static void SaveLvMoveRecord(int best);

    // The ten-star bar towards the reward box (kStarBarKey, 0 to 10) and the
    // mark of a box that a full bar has won and that is not yet granted
    // (kBoxDueKey). A finished level's stars go into the bar with the
    // level's result, in the same write (OnFinishLevel), so a game ending
    // before the finish page has shown them loses none.
    struct StarBarStep {
        int before = 0;        // the bar before the stars
        int stars = 0;         // added
        bool boxWon = false;   // they made a box: the bar keeps the surplus, the box is due
    };
    static int boxStars();
    static StarBarStep AddBoxStars(int stars);
    // The step for a finish page that shows stars: the one the last
    // finished level stored (once), else the stars are added now.
    static StarBarStep starBarStepFor(int stars);
    static constexpr const char* kStarBarKey = "curr_progress";
    static constexpr const char* kBoxDueKey = "reward_box_due";

    // Small rules other screens ask.
    static bool newerProtect();
    static bool canShowRateUs();

    static constexpr const char* kCatalogueResource = "tessaroo/levelsData";
    static constexpr const char* kDefaultOpenGroups = "[0,1,2,3,4,5,6,7]";
    static constexpr const char* kCoinKey = "game_coin";

private:
    static bool ensureLoaded();
    static bool checkUnlockNewGroup(int g);
    static std::string firstGroupName();
    static void writeOpenedGroups();
    // The parts of a load around the parsing: the version mark first, then
    // the checks and the catalogue taken in; failLoad logs the one line.
    static void beginLoad();
    static bool failLoad(std::string_view sourceName, const std::string& why);
    static bool finishLoad(LevelCatalogue cat, std::string_view sourceName);
    static void readOpenedGroups();
    // One error line per bad stored value and run, not one per read.
    static void warnOnce(const std::string& key, const std::string& text);

    static inline std::optional<StarBarStep> lastStarBarStep;
    static inline LevelCatalogue Groups;
    static inline std::vector<std::string> groupsName;
};
