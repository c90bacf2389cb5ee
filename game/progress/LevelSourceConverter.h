#pragma once
// Level source conversion: reads a level source (packages of levels whose
// cars are base64 lists of cell indices counted from the bottom row) and
// writes the level catalogue the game loads. GameManager::tryParseData()
// runs tryParseData on its source resource; the level tool runs the same on
// the file it is given.

#include "game/board/LevelCatalogue.h"
#include "game/progress/LevelSourceData.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LevelSourceConverter {

// The resource the game's conversion reads, and where it writes below the
// application's data folder.
inline constexpr std::string_view kSourceResource = "SlideCrateGo_tessaroo";
inline constexpr std::string_view kOutputFolder = "Resources/tessaroo";
inline constexpr std::string_view kOutputFile = "levelsData.json";

// Standard base64 (A-Z a-z 0-9 + /, '=' padding), strictly: the length is a
// multiple of 4, padding only at the end, no other characters, and the
// unused bits of the last group are zero. nullopt on anything else.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);
std::string encodeBase64(const std::vector<uint8_t>& bytes);

// Marks cell `index` (counted row by row from the bottom row, left to right)
// with value. An index outside the board logs
// "<row> <column> the block is out board " and writes nothing.
void takePosition(IntGrid& board, int index, int value, int width, int height);

// Reads a level source document into its records; nullopt with why set for
// text that is not JSON, a missing or mistyped package list, level list or
// solution list, or a used field of the wrong type.
std::optional<ParseData::Data> readSource(std::string_view text, std::string* why);

// The catalogue for a source: one group per package (named by display), one
// level per source level. Fails (nullopt, why) on invalid base64, a board
// size below 1 x 1 or above 64 x 64, or two packages with the same display.
std::optional<LevelCatalogue> convert(const ParseData::Data& data, std::string* why);
std::optional<LevelCatalogue> convertText(std::string_view sourceText, std::string* why);

// Replays a solution (moves such as "4D2": car number, direction on screen
// U, D, L or R, cells) on a level's grid with the game's board rules. The
// first problem (a move that does not parse, slides a car across its axis,
// into another car or off the board), or the target car not standing at the
// exit at the end; nullopt when the solution escapes.
std::optional<std::string> replaySolution(const LevelDesp& level, const std::vector<std::string>& solution);

// What the level tool checks before it writes: every car cell of the source
// on the board and on no other car (convert drops or overwrites such cells),
// the catalogue through checkCatalogue, the check the game runs at start,
// and every solution replayed to the escape. The first problem, naming the
// package and level, or nullopt.
std::optional<std::string> checkConversion(const ParseData::Data& data, const LevelCatalogue& catalogue);

// Writes text to path through a temporary file in the same folder and a
// rename, so a failed write never replaces an earlier good file.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* why);

// The full conversion: source text to <dataDir>/Resources/tessaroo/levelsData.json
// (folder created when missing). With Checks::Full (the level tool) the
// result must also pass checkConversion. On failure logs one error line and
// writes nothing. Returns the output path, or empty on failure.
enum class Checks { Convert, Full };
std::filesystem::path tryParseData(std::string_view sourceText, const std::filesystem::path& dataDir,
                                   std::string* why = nullptr, Checks checks = Checks::Convert);

// A level source document: the packages, one level object per line, so a
// generated source reads and diffs well.
std::string writeSource(const ParseData::Data& data);

} // namespace LevelSourceConverter
