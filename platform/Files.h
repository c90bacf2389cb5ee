#pragma once
// What the stores in the data folder ask of the file system beyond reading
// and writing: which file a path names now (to notice a store deleted,
// renamed or replaced under the game), and a lock that keeps a second copy
// of the game off the folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The file a path names (device and inode), following links.
struct FileId {
    unsigned long long device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
};
std::optional<FileId> fileId(const std::filesystem::path& path);

// What a path is when it is there but not a regular file ("a FIFO (named
// pipe)", "a character device", "a link to /dev/null, a character
// device"), so a store never opens it (opening a FIFO blocks until a writer
// comes); nullopt for a regular file or nothing at all.
std::optional<std::string> notARegularFile(const std::filesystem::path& path);

// Writes bytes as the whole new content of path, every write checked (a full
// disk shows at the write or at close): a regular file (or none) through a
// temporary file beside it renamed over it, so a failed write leaves the old
// file whole and never a cut one; anything else (a device, a FIFO) is written
// in place, never replaced. False with why.
bool writeFileReplacing(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& why);

// An exclusive lock on a file in a folder (flock), held while this lives.
// The kernel drops it when the process ends in any way, a crash or SIGKILL
// included, so a lock is never left behind. The file keeps the holder's
// process id for the message of the one refused.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    enum class Result { Locked, HeldElsewhere, Failed };
    // Takes the lock on folder/name, making the file when needed. Else why:
    // HeldElsewhere ("held by process 1234"), or Failed (the file cannot be
    // made or locked: a read-only folder, something that is not a file).
    Result lock(const std::filesystem::path& folder, const std::string& name, std::string& why);
    void unlock();
    bool held() const { return fd_ >= 0; }
    // False when the lock file is no longer the one locked (the folder or
    // the file deleted or renamed): another process could lock a new one.
    bool stillInPlace() const;
    const std::filesystem::path& path() const { return path_; }

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

} // namespace platform
