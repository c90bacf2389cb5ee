#pragma once
// The folder where the player's data lives: --data-dir, else GLIMBROOK_DATA_DIR,
// else $XDG_DATA_HOME/glimbrook, else ~/.local/share/glimbrook.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class UserData {
public:
    // Set from --data-dir; an empty path clears it.
    static void setOverride(const std::filesystem::path& dir);
    // What is wrong with a folder given as --data-dir, or nullopt when it can
    // serve: an empty name, or a path that is (or runs through) something
    // other than a folder. A folder not there yet is fine (it is made).
    static std::optional<std::string> problemWith(const std::filesystem::path& dir);
    // The resolved folder (not created).
    static std::filesystem::path dir();
    // The resolved folder, created if missing; empty (with an error line) when
    // it cannot be created.
    static std::filesystem::path ensureDir();

    // The stores in the folder call noteWritten after each committed write;
    // the listener (the web build's flush to the browser's storage) hears it.
    // Main thread only.
    static void setWriteListener(std::function<void()> listener);
    static void noteWritten();
};

} // namespace engine
