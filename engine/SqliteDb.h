#pragma once
// The one way into SQLite for the game's files (the prefs store, the
// analytics events): a connection and its prepared statements, each freed
// with its owner. Calls answer with SQLite's result codes, so callers still
// tell a damaged file from a full disk; only this pair calls SQLite itself.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// WAL on the desktop: each write is a short append. In the browser a
// rollback journal: its file system has no shared memory for WAL, and the
// folder is copied to the browser's storage after commits, when a plain
// journal has already gone and the database file alone is the whole truth.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kJournalPragma = "PRAGMA journal_mode=DELETE";
#else
inline constexpr const char* kJournalPragma = "PRAGMA journal_mode=WAL";
#endif

class SqliteDb {
public:
    // A prepared statement; finalized when it goes or on finalize(). A
    // connection closes only once its statements are finalized.
    class Statement {
    public:
        Statement() = default;
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        ~Statement() { finalize(); }
        explicit operator bool() const { return s_ != nullptr; }
        void finalize();

        // Parameters count from 1; texts are copied.
        void bind(int index, std::string_view text);
        void bind(int index, int64_t value);
        // SQLITE_ROW, SQLITE_DONE or an error code.
        int step();
        // Ready to run again; the bindings stay until clearBindings().
        void reset();
        void clearBindings();

        // Columns of the current row, counted from 0.
        int columnType(int index) const;
        int64_t columnInt(int index) const;
        // The text, whole (bytes after a NUL included); none for NULL.
        std::optional<std::string> columnText(int index) const;

    private:
        friend class SqliteDb;
        sqlite3_stmt* s_ = nullptr;
    };

    SqliteDb() = default;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb() { close(); }

    // Opens name (a path, or a file: URI with SQLITE_OPEN_URI) with
    // sqlite3_open_v2 flags, waiting up to busyMs for a lock.
    int open(const std::string& name, int flags, int busyMs);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    int exec(const char* sql);
    int prepare(Statement& st, const char* sql, bool persistent = false);
    // Runs sql, calling row for each result row; SQLITE_OK when it ran to the end.
    int query(const char* sql, const std::function<void(const Statement&)>& row);

    // The connection's last error message, else the code's own text.
    std::string errorText(int rc) const;
    static std::string codeText(int rc);
    // True when the main database was opened without write access.
    bool readOnly() const;
    // Rows changed by the last statement.
    int64_t changes() const;
    // True inside an open transaction (BEGIN without COMMIT or ROLLBACK yet).
    bool inTransaction() const;
    // How long a statement waits for another connection's lock.
    void setBusyTimeout(int ms);

private:
    sqlite3* db_ = nullptr;
};

} // namespace engine
