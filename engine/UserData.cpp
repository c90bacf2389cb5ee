#include "engine/UserData.h"

#include "engine/Log.h"
#include "platform/Files.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path g_override;
std::function<void()> g_writeListener;
platform::FolderLock g_lock;
fs::path g_claimed;

fs::path fromEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? fs::path(v) : fs::path();
}
} // namespace

void UserData::setWriteListener(std::function<void()> listener) { g_writeListener = std::move(listener); }

void UserData::noteWritten() {
    if (g_writeListener) g_writeListener();
}

bool UserData::claimFolder(const fs::path& dir, std::string& why) {
    releaseFolder();
    switch (g_lock.lock(dir, kLockName, why)) {
    case platform::FolderLock::Result::Locked: g_claimed = dir; return true;
    case platform::FolderLock::Result::HeldElsewhere: return false;
    case platform::FolderLock::Result::Failed: break;
    }
    Log::error("the data folder " + dir.string() + " cannot be locked against a second copy of the game (" + why + ")");
    return true;
}

void UserData::releaseFolder() {
    g_lock.unlock();
    g_claimed.clear();
}

bool UserData::folderStillClaimed(std::string& why) {
    if (g_claimed.empty() || g_lock.stillInPlace()) return true;
    std::error_code ec;
    fs::create_directories(g_claimed, ec);
    const fs::path dir = g_claimed;
    if (g_lock.lock(dir, kLockName, why) != platform::FolderLock::Result::HeldElsewhere) return true;
    why = "the data folder " + dir.string() + " is now used by another copy of the game (" + why + ")";
    return false;
}

void UserData::setOverride(const fs::path& dir) { g_override = dir; }

std::optional<std::string> UserData::problemWith(const fs::path& dir) {
    if (dir.empty()) return "the data folder name is empty";
    // The nearest part of the path that exists must be a folder.
    fs::path p = dir;
    std::error_code ec;
    while (!p.empty()) {
        const fs::file_status st = fs::status(p, ec);
        if (fs::exists(st)) {
            if (fs::is_directory(st)) return std::nullopt;
            return p == dir ? dir.string() + " is not a folder" : dir.string() + " cannot be a folder: " + p.string() + " is not one";
        }
        if (!p.has_relative_path() || p.parent_path() == p) break;
        p = p.parent_path();
    }
    return std::nullopt;
}

fs::path UserData::dir() {
    if (!g_override.empty()) return g_override;
    if (fs::path p = fromEnv("GLIMBROOK_DATA_DIR"); !p.empty()) return p;
    if (fs::path p = fromEnv("XDG_DATA_HOME"); !p.empty()) return p / "glimbrook";
    if (fs::path p = fromEnv("HOME"); !p.empty()) return p / ".local" / "share" / "glimbrook";
    return fs::path(".glimbrook");
}

fs::path UserData::ensureDir() {
    fs::path d = dir();
    std::error_code ec;
    fs::create_directories(d, ec);
    if (ec || !fs::is_directory(d)) {
        Log::error("cannot create the data folder " + d.string() + ": " + ec.message());
        return {};
    }
    return d;
}

} // namespace engine
