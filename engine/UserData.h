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

    // Keeps a second copy of the game off the folder: an exclusive lock on
    // kLockName in it, held until releaseFolder or the end of the process (a
    // crash or SIGKILL included: the kernel drops it). False with why when
    // another process holds it. A lock that cannot be taken at all (a
    // read-only folder) is logged and not in the way: the stores say what
    // they can and cannot do there.
    static constexpr const char* kLockName = "glimbrook.lock";
    static bool claimFolder(const std::filesystem::path& dir, std::string& why);
    static void releaseFolder();
    // Before a store makes its file again (the folder was deleted or renamed
    // under the game): a claim whose lock file went with it is taken again
    // on a new one. True when there is no claim or it holds; false with why
    // when another copy of the game took the folder meanwhile.
    static bool folderStillClaimed(std::string& why);

    // The stores in the folder call noteWritten after each committed write;
    // the listener (the web build's flush to the browser's storage) hears it.
    // Main thread only.
    static void setWriteListener(std::function<void()> listener);
    static void noteWritten();
};

} // namespace engine
