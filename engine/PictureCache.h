#pragma once
// Rasterised pictures kept on disk between runs, so that a start does not
// rasterise the same SVG at the same size again. One file a picture and
// size, named after both; the file holds the key it was made for (name,
// size, a hash of the SVG text) and a checksum of its pixels, and is used
// only when all of them match. A damaged, foreign or stale file is ignored
// (and written anew); a folder that cannot be written just means no disk
// cache. Without a folder (the web build, tests) nothing touches the disk.

#include "platform/Platform.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class PictureCache {
public:
    struct Key {
        std::string name;
        int width = 0, height = 0;
        uint64_t contentHash = 0;
    };

    // $XDG_CACHE_HOME/glimbrook/pictures, else ~/.cache/glimbrook/pictures.
    static std::filesystem::path defaultFolder();
    // A 64-bit FNV-1a hash of the bytes.
    static uint64_t hash(std::string_view bytes);

    // The most the folder may hold; useFolder removes the pictures used
    // longest ago beyond it.
    static constexpr uintmax_t kMaxBytes = 128u << 20;

    // Empty turns the disk cache off.
    void useFolder(std::filesystem::path dir, uintmax_t maxBytes = kMaxBytes);
    const std::filesystem::path& folder() const { return dir_; }

    // The pixels stored for key, or empty pixels.
    platform::Pixels load(const Key& key) const;
    // Keeps the pixels for key; false when they could not be written.
    bool store(const Key& key, const platform::Pixels& pixels);
    std::filesystem::path fileFor(const Key& key) const;

    // Called after each picture stored (the web build copies the folder to
    // the browser's storage a little later).
    void setStoreListener(std::function<void()> listener) { onStore_ = std::move(listener); }
    // A picture read is marked used (its file's time set to now) so the
    // folder's trim keeps it longest; off where a new file time means the
    // file is copied again (the browser's storage copies changed files).
    void setTouchOnLoad(bool on) { touchOnLoad_ = on; }

private:
    void trim(uintmax_t maxBytes) const;
    std::filesystem::path dir_;
    bool writable_ = false;
    bool touchOnLoad_ = true;
    std::function<void()> onStore_;
};

} // namespace engine
