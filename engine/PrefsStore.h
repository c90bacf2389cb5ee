#pragma once
// Persistent key-value store for progress and settings: int and string values
// by key, with defaults. PrefsStore is the static front the game calls; the
// backend behind it is SQLite in the user data folder, or memory in tests.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    virtual std::optional<int> findInt(std::string_view key) = 0;
    virtual std::optional<std::string> findString(std::string_view key) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Empty while every change is saved; else why changes cannot be saved
    // right now (they are still kept and read back).
    virtual std::string saveProblem() const { return {}; }
    // Changes made between beginBatch and the matching endBatch reach the
    // file together, in one transaction at the end (batches nest).
    virtual void beginBatch() {}
    virtual void endBatch() {}
    // Once a frame: writes left for later (the file locked by another
    // process) are tried again.
    virtual void tick() {}
};

class MemoryPrefs final : public PrefsBackend {
public:
    // A problem text marks a store that stands in for one that could not be
    // opened: nothing of this run is saved.
    explicit MemoryPrefs(std::string problem = {}) : problem_(std::move(problem)) {}
    std::optional<int> findInt(std::string_view key) override;
    std::optional<std::string> findString(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    std::string saveProblem() const override { return problem_; }

private:
    std::string problem_;
    struct Entry {
        std::optional<int> i;
        std::optional<std::string> s;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

// One table "prefs" (key, int_value, text_value); prepared statements only,
// WAL journal. Every value is kept in memory, which is the truth the game
// reads; each change (or batch of changes) is written through at once as its
// own committed transaction. A write that fails (full disk, I/O error,
// read-only file) is kept pending and tried again, with every other pending
// change, at the next write, so a failed write never changes what is read
// back. A write that finds the file locked by another process waits a few
// milliseconds at most and is tried again from the frame loop (tick), so it
// never stalls a frame. Before each write the file at the path must still be
// the one opened: a store deleted, renamed or replaced under the game is
// made again at its path from the values in memory, with one error line.
class SqlitePrefs final : public PrefsBackend {
public:
    // Opens or creates the file; never returns null.
    // - A file that SQLite reports as not a database or as corrupt (and that
    //   fails an integrity check), or a SQLite file that is not our store, is
    //   renamed byte for byte to "<name>.corrupt-<time>" (one error line
    //   naming both paths) and a fresh store is made in its place.
    // - A file that cannot be opened for writing for any other reason (I/O
    //   error, full disk, read-only) is read read-only: its values are shown
    //   and played from, and changes wait in memory until writing works.
    // - A file that cannot be read at all is left alone: the run keeps its
    //   values in memory only, and so is anything at the path that is not a
    //   regular file (a FIFO, a device, a link to one), which is never opened.
    static std::unique_ptr<SqlitePrefs> open(const std::filesystem::path& file);
    ~SqlitePrefs() override;

    std::optional<int> findInt(std::string_view key) override;
    std::optional<std::string> findString(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override;
    void deleteKey(std::string_view key) override;
    // Before the file is emptied, its content is copied to
    // "<name>.before-reset-<time>"; the file is not emptied until that copy
    // is made.
    void deleteAll() override;
    std::string saveProblem() const override;
    void beginBatch() override;
    void endBatch() override;
    void tick() override;

    // How long a write waits for another process's lock before it is left
    // for the next frame.
    static constexpr int kWriteBusyMs = 4;
    // A lock held longer than this is said (the notice line), as a failed write is.
    static constexpr double kBusyNoticeSeconds = 1.0;

    // True when the file's values were read (read-write or read-only).
    bool usesFile() const;
    // Changes not yet in the file.
    size_t pendingWrites() const;
    const std::filesystem::path& path() const { return path_; }

private:
    struct Impl;
    explicit SqlitePrefs(std::unique_ptr<Impl> impl, std::filesystem::path path);
    std::unique_ptr<Impl> impl_;
    std::filesystem::path path_;
};

class PrefsStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    static int getInt(std::string_view key, int defaultValue = 0);
    // The int under key; none when the key is missing or holds no integer.
    static std::optional<int> findInt(std::string_view key);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    static void setInt(std::string_view key, int value);
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    static void tick();

    // The changes made while one lives reach the file in one transaction
    // when the outermost one goes (a level's result with its star bar).
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefsBackend* backend_;
    };

    // Installs a backend; without one the store keeps values in memory.
    static void use(std::unique_ptr<PrefsBackend> backend);
    // Opens the SQLite store in the given folder (falls back to memory with an
    // error line when that is impossible). Returns true when the file is used.
    static bool openInFolder(const std::filesystem::path& folder);
    static PrefsBackend& backend();
    // Empty while every change is saved; else why not (for a notice line).
    static std::string saveProblem();
};

} // namespace engine
