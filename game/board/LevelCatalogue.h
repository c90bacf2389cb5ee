#pragma once
// The level catalogue: a JSON object mapping group names, in document order,
// to arrays of level objects. Reading, checking the board invariants the game
// relies on, and writing in the compact form the conversion tool produces.

#include "game/board/LevelDesp.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LevelGroup {
    std::string name;
    std::vector<LevelDesp> levels;

    bool operator==(const LevelGroup&) const = default;
};

class LevelCatalogue {
public:
    std::vector<LevelGroup> groups; // document order; a group's place is its index

    const LevelGroup* find(std::string_view name) const;
    int indexOf(std::string_view name) const; // -1 when missing
    void add(LevelGroup group);
    size_t levelCount() const;
    bool operator==(const LevelCatalogue&) const = default;

    // Parses catalogue text. On a malformed document returns nullopt and sets
    // why to the first problem (with the byte offset or the group and level).
    // Members a level does not know are ignored; missing ones stay 0.
    // A document in write()'s compact form (the shipped file) is read by
    // parseCompact, five times faster; any other goes through parseJson.
    static std::optional<LevelCatalogue> parse(std::string_view text, std::string* why);
    // The general reader: any JSON text, with the problems named as above.
    static std::optional<LevelCatalogue> parseJson(std::string_view text, std::string* why);
    // Only write()'s compact form: nullopt for anything else, well formed
    // or not. What it reads is what parseJson reads.
    static std::optional<LevelCatalogue> parseCompact(std::string_view text);
    // Reads and parses a catalogue file; why is "cannot be read" or the
    // parse problem.
    static std::optional<LevelCatalogue> readFile(const std::filesystem::path& path, std::string* why);

    // Compact JSON, members in the order x, y, width, height, lvid, data,
    // minSteps, blockCount, no spaces or line breaks.
    std::string write() const;
};

// The first broken invariant of one level, or nullopt: a board of 5 x 5 to
// 8 x 8 cells (the sizes the game lays out and draws), grid size agrees with
// width and height, cell values within 0 .. blockCount, every car 2 or 3
// cells in one straight line, car 1 two cells long on the exit's axis, and
// the exit cell on the border in car 1's row or column.
std::optional<std::string> checkLevel(const LevelDesp& level);

// The first problem of a whole catalogue: more groups than kMaxGroups, a
// group with more levels than kMaxGroupLevels, an empty group, a level whose
// lvid is not its place + 1, or a level failing checkLevel. Names group and
// index.
inline constexpr int kMaxGroups = 24;          // three pages of eight on the group list
inline constexpr int kMaxGroupLevels = 500;    // a group's level list stays quick to open
inline constexpr int kMinBoardSide = 5, kMaxBoardSide = 8;
std::optional<std::string> checkCatalogue(const LevelCatalogue& catalogue);
// The group limits alone (count and sizes), cheap before any level is read.
std::optional<std::string> checkCatalogueLimits(const LevelCatalogue& catalogue);
// What the game needs beyond checkCatalogue to start on a catalogue: a group
// "Exercise" with a level (where a first start puts the player).
std::optional<std::string> checkGameCatalogue(const LevelCatalogue& catalogue);
