#include "engine/PrefsStore.h"

#include "engine/Log.h"
#include "engine/SqliteFiles.h"
#include "engine/UserData.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- memory

std::optional<int> MemoryPrefs::findInt(std::string_view key) {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::nullopt : it->second.i;
}

std::optional<std::string> MemoryPrefs::findString(std::string_view key) {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::nullopt : it->second.s;
}

void MemoryPrefs::setInt(std::string_view key, int value) { entries_[std::string(key)].i = value; }
void MemoryPrefs::setString(std::string_view key, std::string_view value) { entries_[std::string(key)].s = std::string(value); }
bool MemoryPrefs::hasKey(std::string_view key) { return entries_.find(key) != entries_.end(); }

void MemoryPrefs::deleteKey(std::string_view key) {
    if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
}

void MemoryPrefs::deleteAll() { entries_.clear(); }

// ---------------------------------------------------------------- sqlite

namespace {

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt() = default;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { reset(); }
    void reset() {
        sqlite3_finalize(s);
        s = nullptr;
    }
};

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) WITHOUT ROWID";

std::string timeStamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

} // namespace

struct SqlitePrefs::Impl {
    sqlite3* db = nullptr;
    Stmt getInt, getText, has, putInt, putText, del, delAll;

    ~Impl() { close(); }

    // Statements first, then the connection.
    void close() {
        for (Stmt* st : {&getInt, &getText, &has, &putInt, &putText, &del, &delAll}) st->reset();
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    bool prepare(Stmt& st, const char* sql) { return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st.s, nullptr) == SQLITE_OK; }

    // Opens and checks the file; on failure returns the reason.
    std::optional<std::string> openFile(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_busy_timeout(db, 2000);
        // A file that is not a database fails on its first read, here.
        char* err = nullptr;
        auto run = [&](const char* sql) -> std::optional<std::string> {
            if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return std::nullopt;
            std::string why = err ? err : sqlite3_errmsg(db);
            sqlite3_free(err);
            err = nullptr;
            return why;
        };
        if (auto why = run(kJournalPragma)) return why;
        if (auto why = run("PRAGMA synchronous=NORMAL")) return why;
        if (auto why = run(kSchema)) return why;
        std::string verdict;
        auto firstRow = [](void* out, int n, char** vals, char**) {
            auto* v = static_cast<std::string*>(out);
            if (n > 0 && vals[0] && v->empty()) *v = vals[0];
            return 0;
        };
        if (sqlite3_exec(db, "PRAGMA quick_check", firstRow, &verdict, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
        if (verdict != "ok") return "integrity check says " + verdict;
        if (!prepare(getInt, "SELECT int_value FROM prefs WHERE key=?1 AND int_value IS NOT NULL") ||
            !prepare(getText, "SELECT text_value FROM prefs WHERE key=?1 AND text_value IS NOT NULL") ||
            !prepare(has, "SELECT 1 FROM prefs WHERE key=?1") ||
            !prepare(putInt, "INSERT INTO prefs(key,int_value) VALUES(?1,?2) "
                             "ON CONFLICT(key) DO UPDATE SET int_value=excluded.int_value") ||
            !prepare(putText, "INSERT INTO prefs(key,text_value) VALUES(?1,?2) "
                              "ON CONFLICT(key) DO UPDATE SET text_value=excluded.text_value") ||
            !prepare(del, "DELETE FROM prefs WHERE key=?1") || !prepare(delAll, "DELETE FROM prefs"))
            return sqlite3_errmsg(db);
        return std::nullopt;
    }

    // Runs a statement to its end; reports a failed write.
    void exec(Stmt& st, std::string_view what, std::string_view key) {
        const int rc = sqlite3_step(st.s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            Log::error("prefs store: " + std::string(what) + " \"" + std::string(key) + "\" failed: " + sqlite3_errmsg(db));
        else
            UserData::noteWritten();
        sqlite3_reset(st.s);
        sqlite3_clear_bindings(st.s);
    }

    void bindKey(Stmt& st, std::string_view key) {
        sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
};

SqlitePrefs::SqlitePrefs(std::unique_ptr<Impl> impl, fs::path path) : impl_(std::move(impl)), path_(std::move(path)) {}
SqlitePrefs::~SqlitePrefs() = default;

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const fs::path& file) {
    auto impl = std::make_unique<Impl>();
    auto why = impl->openFile(file);
    if (!why) return std::unique_ptr<SqlitePrefs>(new SqlitePrefs(std::move(impl), file));

    // Never write over a file we could not read: move it (and its journal
    // files) aside, then start a fresh store.
    impl->close();
    std::error_code ec;
    fs::path aside = file;
    aside += ".corrupt-" + timeStamp();
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".corrupt-" + timeStamp() + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Log::error("prefs store " + file.string() + " cannot be used (" + *why + ") and could not be moved to " +
                   aside.string() + " (" + ec.message() + "); progress is kept in memory only");
        return nullptr;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file;
        side += suffix;
        if (fs::exists(side, ec)) {
            fs::path sideAside = aside;
            sideAside += suffix;
            fs::rename(side, sideAside, ec);
        }
    }
    Log::error("prefs store " + file.string() + " cannot be used (" + *why + "); moved it to " + aside.string() +
               " and started a fresh store");
    auto fresh = std::make_unique<Impl>();
    if (auto again = fresh->openFile(file)) {
        Log::error("prefs store " + file.string() + " cannot be created (" + *again + "); progress is kept in memory only");
        return nullptr;
    }
    return std::unique_ptr<SqlitePrefs>(new SqlitePrefs(std::move(fresh), file));
}

std::optional<int> SqlitePrefs::findInt(std::string_view key) {
    auto& st = impl_->getInt;
    impl_->bindKey(st, key);
    std::optional<int> out;
    if (sqlite3_step(st.s) == SQLITE_ROW) out = sqlite3_column_int(st.s, 0);
    sqlite3_reset(st.s);
    return out;
}

std::optional<std::string> SqlitePrefs::findString(std::string_view key) {
    auto& st = impl_->getText;
    impl_->bindKey(st, key);
    std::optional<std::string> out;
    if (sqlite3_step(st.s) == SQLITE_ROW) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        out = std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st.s, 0)));
    }
    sqlite3_reset(st.s);
    return out;
}

void SqlitePrefs::setInt(std::string_view key, int value) {
    auto& st = impl_->putInt;
    impl_->bindKey(st, key);
    sqlite3_bind_int(st.s, 2, value);
    impl_->exec(st, "writing", key);
}

void SqlitePrefs::setString(std::string_view key, std::string_view value) {
    auto& st = impl_->putText;
    impl_->bindKey(st, key);
    sqlite3_bind_text(st.s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    impl_->exec(st, "writing", key);
}

bool SqlitePrefs::hasKey(std::string_view key) {
    auto& st = impl_->has;
    impl_->bindKey(st, key);
    const bool found = sqlite3_step(st.s) == SQLITE_ROW;
    sqlite3_reset(st.s);
    return found;
}

void SqlitePrefs::deleteKey(std::string_view key) {
    auto& st = impl_->del;
    impl_->bindKey(st, key);
    impl_->exec(st, "deleting", key);
}

void SqlitePrefs::deleteAll() { impl_->exec(impl_->delAll, "deleting", "all keys"); }

// ---------------------------------------------------------------- front

namespace {
std::unique_ptr<PrefsBackend>& current() {
    static std::unique_ptr<PrefsBackend> b = std::make_unique<MemoryPrefs>();
    return b;
}
} // namespace

PrefsBackend& PrefsStore::backend() { return *current(); }

void PrefsStore::use(std::unique_ptr<PrefsBackend> backend) {
    current() = backend ? std::move(backend) : std::make_unique<MemoryPrefs>();
}

bool PrefsStore::openInFolder(const fs::path& folder) {
    if (!folder.empty()) {
        if (auto sql = SqlitePrefs::open(folder / kFileName)) {
            use(std::move(sql));
            return true;
        }
    }
    use(std::make_unique<MemoryPrefs>());
    return false;
}

int PrefsStore::getInt(std::string_view key, int defaultValue) { return backend().findInt(key).value_or(defaultValue); }

std::string PrefsStore::getString(std::string_view key, std::string_view defaultValue) {
    auto v = backend().findString(key);
    return v ? *v : std::string(defaultValue);
}

void PrefsStore::setInt(std::string_view key, int value) { backend().setInt(key, value); }
void PrefsStore::setString(std::string_view key, std::string_view value) { backend().setString(key, value); }
bool PrefsStore::hasKey(std::string_view key) { return backend().hasKey(key); }
void PrefsStore::deleteKey(std::string_view key) { backend().deleteKey(key); }
void PrefsStore::deleteAll() { backend().deleteAll(); }

} // namespace engine
