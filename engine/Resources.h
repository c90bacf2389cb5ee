#pragma once
// Assets that ship with the game, found by name. Search order: the folder in
// GLIMBROOK_ASSETS, "assets" beside the executable, then the source tree's
// assets folder (so a build runs in place).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    // A text resource such as "tessaroo/levelsData": <root>/Resources/<name>,
    // tried as is and with .json and .txt. Logs an error line on a miss.
    static std::optional<std::string> loadText(std::string_view name);
    // The file that loadText would read, or empty.
    static std::filesystem::path findText(std::string_view name);
    // Any file below an asset root, such as "pictures/car.svg"; empty on a miss.
    static std::filesystem::path findFile(std::string_view relative);

    // Folders whose files come after the game has started (the web build
    // fetches its sounds after the first frame): a file under one that is
    // not found yet is on its way, not missing. Folders end with "/".
    static void setComing(std::string_view folder, bool coming);
    static bool coming(std::string_view relative);

    // Tests point the loader at a folder of their own; an empty path restores
    // the normal search.
    static void setRootForTest(const std::filesystem::path& root);
    static std::vector<std::filesystem::path> roots();
};

// Whole file as text; nullopt when it cannot be read, with why (when given)
// set to "is a folder, not a file" or "cannot be read: <reason>". A folder
// opens as a stream on Linux and reads as nothing, so it is refused first.
std::optional<std::string> readTextFile(const std::filesystem::path& path, std::string* why = nullptr);

} // namespace engine
