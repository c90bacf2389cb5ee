#include "engine/PrefsStore.h"

#include "engine/Log.h"
#include "engine/SqliteDb.h"
#include "engine/UserData.h"
#include "platform/Files.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <system_error>
#include <vector>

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

using Stmt = SqliteDb::Statement;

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

// "<file><tag><time>", with a count added when that name is taken.
fs::path besideName(const fs::path& file, const std::string& tag) {
    std::error_code ec;
    const std::string stamp = timeStamp();
    fs::path out = file;
    out += tag + stamp;
    for (int n = 1; fs::exists(out, ec); ++n) {
        out = file;
        out += tag + stamp + "-" + std::to_string(n);
    }
    return out;
}

// What an open or a first read says about the file.
enum class Verdict {
    Ok,
    Damaged,   // not a database, or corrupt and failing the integrity check
    NotOurs,   // a sound SQLite file with some other schema
    Trouble,   // I/O, full disk, read-only, cannot open, locked: the file may be fine
};

struct Check {
    Verdict verdict = Verdict::Ok;
    std::string why;
};

// SQLite's integrity check answers with many lines (a "*** in database
// main ***" heading, then one line a problem, thousands on a badly damaged
// file): the first few problems on one line, for one error line in the log.
std::string oneLineVerdict(const std::string& text) {
    constexpr int kShown = 3;
    std::string out;
    int shown = 0, more = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line.rfind("*** ", 0) == 0) continue;
        if (shown == kShown) {
            ++more;
            continue;
        }
        out += (shown++ ? "; " : "") + line;
    }
    if (more) out += "; and " + std::to_string(more) + " more";
    return out.empty() ? "not ok" : out;
}

bool damageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Another connection (another process) holds the lock we need.
bool busyCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The store's file and the journal files SQLite keeps beside it.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

struct Entry {
    std::optional<int64_t> i;
    bool iDamaged = false;  // int_value holds something that is not an integer
    std::optional<std::string> s;
};

} // namespace

struct SqlitePrefs::Impl {
    enum class State {
        Writable,     // db open read-write
        ReadOnly,     // the file's values are loaded; it could not be opened for writing
        NotCreated,   // there was no file and none could be made
        Untouchable,  // the file exists but cannot be read: never written this run
    };

    fs::path file;
    State state = State::NotCreated;
    SqliteDb db;
    // The file we opened or made; a write first checks the path still names it.
    std::optional<platform::FileId> identity;
    int openBusyMs = 2000;  // at start; a few ms once the game plays
    int batchDepth = 0;
    // Since when writes find the file locked by another process.
    std::optional<std::chrono::steady_clock::time_point> busySince;
    Stmt put, del, delAll;

    std::map<std::string, Entry, std::less<>> values;
    std::vector<std::string> dirtyOrder;  // keys to write, in the order they first changed
    std::set<std::string, std::less<>> dirty;
    bool wipePending = false;
    bool backupPending = false;
    std::string problem;
    std::set<std::string, std::less<>> warned;

    ~Impl() { close(); }

    // Statements first, then the connection.
    void close() {
        for (Stmt* st : {&put, &del, &delAll}) st->finalize();
        db.close();
    }

    std::string errmsg(int rc) const {
        const std::string msg = db.errorText(rc);
        const std::string code = SqliteDb::codeText(rc);
        return msg == code ? msg : msg + " (" + code + ")";
    }

    Check trouble(int rc) {
        Check c{damageCode(rc) ? Verdict::Damaged : Verdict::Trouble, errmsg(rc)};
        return c;
    }

    int query(const char* sql, const std::function<void(const Stmt&)>& row) { return db.query(sql, row); }

    // A damage report is believed only when the integrity check fails too.
    Check confirmDamage(int rc) {
        Check c = trouble(rc);
        if (c.verdict != Verdict::Damaged) return c;
        std::string verdict;
        const int qc = query("PRAGMA quick_check", [&](const Stmt& st) {
            if (auto v = st.columnText(0)) verdict += (verdict.empty() ? "" : "\n") + *v;
        });
        if (qc == SQLITE_OK && verdict == "ok") return {Verdict::Trouble, c.why + ", though the integrity check passes"};
        if (qc == SQLITE_OK) c.why += "; integrity check says " + oneLineVerdict(verdict);
        else if (!damageCode(qc)) return {Verdict::Trouble, errmsg(qc)};
        return c;
    }

    // Opens an existing file and checks that it is our store, changing nothing
    // in it before it passes. readOnly opens it without writing; immutable
    // also skips the locks and journal files (a folder where nothing can be
    // made).
    Check openExisting(bool readOnly, bool immutable = false) {
        close();
        int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        std::string name = file.string();
        if (immutable) {
            flags |= SQLITE_OPEN_URI;
            std::string uri = "file:";
            for (char ch : name) {
                if (ch == '%' || ch == '?' || ch == '#') {
                    char buf[4];
                    std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(ch));
                    uri += buf;
                } else {
                    uri += ch;
                }
            }
            name = uri + "?immutable=1";
        }
        int rc = db.open(name, flags, openBusyMs);
        if (rc != SQLITE_OK) return trouble(rc);

        // The first read: a file that is not a database fails here. Our
        // store is the one table "prefs" and what SQLite keeps for itself
        // (names starting "sqlite_", which no one else may take); a trigger
        // or a view, on our table or not, could drop or change every write.
        bool hasPrefs = false;
        std::string foreign;
        rc = query("SELECT type, name FROM sqlite_schema", [&](const Stmt& st) {
            const std::string type = st.columnText(0).value_or(""), name = st.columnText(1).value_or("");
            if (type == "table" && name == "prefs") hasPrefs = true;
            else if (name.rfind("sqlite_", 0) == 0) return;
            else if (foreign.empty() || type != "table")
                foreign = type == "table" ? "a SQLite file with other tables than our store's"
                                          : "a SQLite file with the " + type + " \"" + name + "\", which our store never has";
        });
        if (rc != SQLITE_OK) return confirmDamage(rc);
        if (hasPrefs) {
            std::vector<std::string> cols;
            rc = query("PRAGMA table_info(prefs)", [&](const Stmt& st) {
                cols.push_back(st.columnText(1).value_or(""));
            });
            if (rc != SQLITE_OK) return confirmDamage(rc);
            if (cols != std::vector<std::string>{"key", "int_value", "text_value"} && foreign.empty())
                foreign = "a SQLite file with other tables than our store's";
        }
        if (!foreign.empty()) return {Verdict::NotOurs, foreign};

        std::string verdict;
        rc = query("PRAGMA quick_check", [&](const Stmt& st) {
            if (auto v = st.columnText(0)) verdict += (verdict.empty() ? "" : "\n") + *v;
        });
        if (rc != SQLITE_OK) return confirmDamage(rc);
        if (verdict != "ok") return {Verdict::Damaged, "integrity check says " + oneLineVerdict(verdict)};

        if (readOnly) return {};
        if (db.readOnly()) return {Verdict::Trouble, "the file is read-only"};
        Check c = setUp();
        if (c.verdict == Verdict::Ok) identity = platform::fileId(file);
        return c;
    }

    // Journal, schema and statements on a connection open for writing.
    Check setUp() {
        // Every value is read into memory at open and each write touches one
        // row: a small page cache does, where SQLite's default of 2 MB would
        // fill up as the player's progress grows.
        for (const char* sql : {kJournalPragma, "PRAGMA synchronous=NORMAL", "PRAGMA cache_size=-256", kSchema}) {
            const int rc = db.exec(sql);
            if (rc != SQLITE_OK) return trouble(rc);
        }
        auto prepare = [&](Stmt& st, const char* sql) { return db.prepare(st, sql, true); };
        for (auto [st, sql] : {std::pair<Stmt*, const char*>{&put, "INSERT INTO prefs(key,int_value,text_value) VALUES(?1,?2,?3) "
                                                                    "ON CONFLICT(key) DO UPDATE SET int_value=excluded.int_value, "
                                                                    "text_value=excluded.text_value"},
                               {&del, "DELETE FROM prefs WHERE key=?1"},
                               {&delAll, "DELETE FROM prefs"}})
            if (const int rc = prepare(*st, sql); rc != SQLITE_OK) return trouble(rc);
        // From here a write never waits long for another process's lock.
        db.setBusyTimeout(SqlitePrefs::kWriteBusyMs);
        return {};
    }

    Check create() {
        close();
        const int rc = db.open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, openBusyMs);
        if (rc != SQLITE_OK) return trouble(rc);
        Check c = setUp();
        if (c.verdict == Verdict::Ok) identity = platform::fileId(file);
        return c;
    }

    int loadValues() {
        values.clear();
        return query("SELECT key, int_value, text_value FROM prefs", [&](const Stmt& st) {
            auto k = st.columnText(0);
            if (!k) return;
            Entry e;
            switch (st.columnType(1)) {
            case SQLITE_NULL: break;
            case SQLITE_INTEGER: e.i = st.columnInt(1); break;
            default: e.iDamaged = true;
            }
            if (st.columnType(2) != SQLITE_NULL) e.s = st.columnText(2).value_or("");
            values[std::move(*k)] = std::move(e);
        });
    }

    // Moves a file we must not write over (and its journal files) aside.
    bool moveAside(const Check& c) {
        close();
        std::error_code ec;
        const fs::path aside = besideName(file, ".corrupt-");
        fs::rename(file, aside, ec);
        if (ec) {
            Log::error("prefs store " + file.string() + " cannot be used (" + c.why + ") and could not be moved to " + aside.string() +
                       " (" + ec.message() + "); progress is kept in memory only");
            return false;
        }
        for (const char* suffix : kSideFiles) {
            fs::path side = file;
            side += suffix;
            if (fs::exists(side, ec)) {
                fs::path sideAside = aside;
                sideAside += suffix;
                fs::rename(side, sideAside, ec);
            }
        }
        Log::error("prefs store " + file.string() + " cannot be used (" + c.why + "); moved it to " + aside.string() +
                   " and started a fresh store");
        return true;
    }

    // The one error line of a store that cannot save. A store left
    // untouchable never writes its file in this run, and says so.
    void setProblem(const std::string& why) {
        if (!problem.empty()) return;
        problem = why;
        Log::error("prefs store " + file.string() + ": progress cannot be saved right now (" + why + "); " +
                   (state == State::Untouchable ? "this run's changes are kept in memory only"
                                                : "changes are kept and saved when writing works again"));
    }

    // ---- writing

    void markDirty(std::string_view key) {
        if (dirty.insert(std::string(key)).second) dirtyOrder.emplace_back(key);
    }

    // SQLITE_OK, or the statement's error code.
    int step(Stmt& st) {
        const int rc = st.step();
        st.reset();
        st.clearBindings();
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    int writeKey(const std::string& key) {
        auto it = values.find(key);
        Stmt& st = it == values.end() ? del : put;
        st.bind(1, key);
        if (it != values.end()) {
            if (it->second.i) st.bind(2, *it->second.i);
            if (it->second.s) st.bind(3, *it->second.s);
        }
        return step(st);
    }

    // Every pending change in one transaction: all of them reach the file
    // or none (a level's result never half stored).
    bool commitPending(int& rc, std::string& why) {
        if (!wipePending && dirtyOrder.empty()) return true;
        rc = db.exec("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK && wipePending) rc = step(delAll);
        for (size_t i = 0; rc == SQLITE_OK && i < dirtyOrder.size(); ++i) rc = writeKey(dirtyOrder[i]);
        if (rc == SQLITE_OK) rc = db.exec("COMMIT");
        if (rc != SQLITE_OK) {
            why = errmsg(rc);
            if (db.inTransaction()) db.exec("ROLLBACK");
            return false;
        }
        wipePending = false;
        dirty.clear();
        dirtyOrder.clear();
        UserData::noteWritten();
        return true;
    }

    // The file we write must still be the one at the path. One deleted or
    // renamed under the game (its folder too) would take every later write
    // into a file no one will open again; one replaced is someone else's.
    // Then the store is made again at the path from the values in memory,
    // which are the whole truth, and an error line says so.
    bool stillAtPath(std::string& why) {
        if (state != State::Writable || !identity) return true;
        const auto now = platform::fileId(file);
        if (now == identity) return true;
        close();
        identity.reset();
        state = State::NotCreated;
        const std::string what = now ? "replaced by another file" : "deleted or moved away";
        if (!UserData::folderStillClaimed(why)) {
            state = State::Untouchable;
            return false;
        }
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        // What lies at the path now is kept aside byte for byte, and so are
        // journal files of the old file that a new one must not take as its own.
        std::string kept;
        const fs::path aside = besideName(file, ".replaced-");
        if (now) {
            fs::rename(file, aside, ec);
            kept = ec ? "; the file there could not be moved aside (" + ec.message() + ")" : "; the file there is kept as " + aside.string();
            if (ec) {
                state = State::Untouchable;
                why = "the store was " + what + kept;
                return false;
            }
        }
        // Journal files at the path: with the file found there, they are its
        // own and go aside with it; with none, they are the old file's (ours,
        // closed now) and hold nothing the values in memory lack.
        for (const char* suffix : kSideFiles) {
            fs::path side = file, sideAside = aside;
            side += suffix;
            sideAside += suffix;
            if (!fs::exists(fs::symlink_status(side, ec))) continue;
            if (now) fs::rename(side, sideAside, ec);
            else fs::remove(side, ec);
        }
        for (const auto& [k, e] : values) markDirty(k);
        wipePending = false;
        backupPending = false;
        if (Check c = create(); c.verdict != Verdict::Ok) {
            close();
            why = "the store was " + what + " and cannot be made again: " + c.why;
            return false;
        }
        state = State::Writable;
        Log::error("prefs store " + file.string() + " was " + what + " while the game ran; made it again there from the progress in memory" +
                   kept);
        return true;
    }

    // A connection that can write, opening one when there is none yet.
    bool ensureWritable(std::string& why) {
        std::error_code ec;
        switch (state) {
        case State::Writable: return true;
        case State::Untouchable: why = problem; return false;
        case State::NotCreated:
            if (fs::exists(fs::symlink_status(file, ec))) {
                // Someone made the file meanwhile: we have not read it, so we never write over it.
                state = State::Untouchable;
                why = "the file appeared while it could not be made";
                return false;
            }
            if (Check c = create(); c.verdict != Verdict::Ok) {
                close();
                why = c.why;
                return false;
            }
            break;
        case State::ReadOnly:
            if (Check c = openExisting(false); c.verdict != Verdict::Ok) {
                close();
                why = c.why;
                return false;
            }
            break;
        }
        state = State::Writable;
        return true;
    }

    // A copy of the file as it is, before it is emptied.
    bool backup(std::string& why) {
        const fs::path copy = besideName(file, ".before-reset-");
        Stmt st;
        int rc = db.prepare(st, "VACUUM INTO ?1");
        if (rc == SQLITE_OK) {
            st.bind(1, copy.string());
            rc = st.step();
        }
        st.finalize();
        if (rc != SQLITE_DONE) {
            why = "cannot copy the store to " + copy.string() + " before it is emptied: " + errmsg(rc);
            std::error_code ec;
            fs::remove(copy, ec);
            return false;
        }
        UserData::noteWritten();
        Log::error("prefs store " + file.string() + " is emptied; its values were copied to " + copy.string());
        return true;
    }

    // Writes everything pending, in order; stops at the first failure.
    void flush() {
        std::string why;
        bool ok = ensureWritable(why) && stillAtPath(why);
        if (ok && backupPending) ok = backup(why), backupPending = !ok;
        int rc = SQLITE_OK;
        if (ok) ok = commitPending(rc, why);
        if (!ok && busyCode(rc)) {
            waitForLock(why);
            return;
        }
        if (!ok) {
            setProblem(why);
            return;
        }
        busySince.reset();
        if (!problem.empty()) {
            problem.clear();
            Log::debug("prefs store " + file.string() + ": saving works again; the changes kept meanwhile are saved");
        }
    }

    // Another process holds the file's lock: the changes wait, tried again
    // each frame; a lock held for long is said as a failed write is.
    void waitForLock(const std::string& why) {
        const auto now = std::chrono::steady_clock::now();
        if (!busySince) {
            busySince = now;
            Log::debug("prefs store " + file.string() + ": the file is locked by another program (" + why +
                       "); the changes wait and are tried again each frame");
            return;
        }
        if (std::chrono::duration<double>(now - *busySince).count() >= SqlitePrefs::kBusyNoticeSeconds)
            setProblem(why + ": another program has held the file's lock for over a second");
    }

    // ---- reading

    std::optional<int> intOf(std::string_view key) {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        const Entry& e = it->second;
        // A value that is not an integer reads as none; the reader knows
        // what that key's damage means (see the version mark).
        if (e.iDamaged || !e.i) return std::nullopt;
        const int64_t v = *e.i;
        const int64_t c = std::clamp<int64_t>(v, INT_MIN, INT_MAX);
        if (c != v && warned.insert(std::string(key)).second)
            Log::error("prefs store: \"" + std::string(key) + "\" holds " + std::to_string(v) + ", which is no int; it reads as " + std::to_string(c));
        return static_cast<int>(c);
    }
};

SqlitePrefs::SqlitePrefs(std::unique_ptr<Impl> impl, fs::path path) : impl_(std::move(impl)), path_(std::move(path)) {}
SqlitePrefs::~SqlitePrefs() {
    // A last try for changes still waiting (the game is closing).
    impl_->batchDepth = 0;
    if (pendingWrites() > 0 && impl_->state != Impl::State::Untouchable) impl_->flush();
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const fs::path& file) {
    using State = Impl::State;
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    auto made = [&] {
        // Waiting for a lock was fine at start; from now on a frame waits for it.
        impl->openBusyMs = kWriteBusyMs;
        return std::unique_ptr<SqlitePrefs>(new SqlitePrefs(std::move(impl), file));
    };
    auto fresh = [&] {
        if (Check c = impl->create(); c.verdict != Verdict::Ok) {
            impl->close();
            impl->state = State::NotCreated;
            impl->setProblem("cannot create it: " + c.why);
        } else {
            impl->state = State::Writable;
        }
        return made();
    };

    // A FIFO would block the open for ever, a device would take or give
    // anything: only a regular file (or none) is a store.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path p = file;
        p += suffix;
        if (auto odd = platform::notARegularFile(p)) {
            impl->state = State::Untouchable;
            impl->setProblem((*suffix ? p.filename().string() + " beside it" : std::string("it")) + " is " + *odd +
                             ", not a regular file; it is left as it is and never opened");
            return made();
        }
    }

    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) return fresh();

    Check c = impl->openExisting(false);
    if (c.verdict == Verdict::Ok) {
        if (const int rc = impl->loadValues(); rc != SQLITE_OK) {
            c = impl->confirmDamage(rc);
        } else {
            impl->state = State::Writable;
            return made();
        }
    }
    if (c.verdict == Verdict::Damaged || c.verdict == Verdict::NotOurs) {
        if (impl->moveAside(c)) return fresh();
        impl->state = State::Untouchable;
        impl->setProblem(c.why);
        return made();
    }

    // The file may well be sound: read what it holds without writing.
    const Check writeProblem = c;
    for (bool immutable : {false, true}) {
        c = impl->openExisting(true, immutable);
        if (c.verdict != Verdict::Ok) continue;
        if (const int rc = impl->loadValues(); rc != SQLITE_OK) {
            c = impl->trouble(rc);
        } else {
            impl->close();
            impl->state = State::ReadOnly;
            impl->setProblem("cannot open it for writing: " + writeProblem.why + "; it was opened read-only");
            return made();
        }
    }
    if (c.why.empty()) c.why = "no reason given";
    impl->close();
    impl->values.clear();
    impl->state = State::Untouchable;
    impl->setProblem("cannot read it (" + writeProblem.why + "; read-only: " + c.why + "); the file is left as it is");
    return made();
}

std::optional<int> SqlitePrefs::findInt(std::string_view key) { return impl_->intOf(key); }

std::optional<std::string> SqlitePrefs::findString(std::string_view key) {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? std::nullopt : it->second.s;
}

void SqlitePrefs::setInt(std::string_view key, int value) {
    auto& e = impl_->values[std::string(key)];
    e.i = value;
    e.iDamaged = false;
    impl_->markDirty(key);
    if (!impl_->batchDepth) impl_->flush();
}

void SqlitePrefs::setString(std::string_view key, std::string_view value) {
    impl_->values[std::string(key)].s = std::string(value);
    impl_->markDirty(key);
    if (!impl_->batchDepth) impl_->flush();
}

bool SqlitePrefs::hasKey(std::string_view key) { return impl_->values.find(key) != impl_->values.end(); }

void SqlitePrefs::deleteKey(std::string_view key) {
    if (auto it = impl_->values.find(key); it != impl_->values.end()) impl_->values.erase(it);
    impl_->markDirty(key);
    if (!impl_->batchDepth) impl_->flush();
}

void SqlitePrefs::deleteAll() {
    // A store with values keeps a copy of its file before it is emptied.
    if (!impl_->values.empty() && impl_->state != Impl::State::NotCreated) impl_->backupPending = true;
    impl_->values.clear();
    impl_->dirty.clear();
    impl_->dirtyOrder.clear();
    impl_->wipePending = true;
    if (!impl_->batchDepth) impl_->flush();
}

void SqlitePrefs::beginBatch() { ++impl_->batchDepth; }

void SqlitePrefs::endBatch() {
    if (impl_->batchDepth > 0 && --impl_->batchDepth == 0 && pendingWrites() > 0) impl_->flush();
}

void SqlitePrefs::tick() {
    if (impl_->busySince && !impl_->batchDepth && pendingWrites() > 0) impl_->flush();
}

std::string SqlitePrefs::saveProblem() const { return impl_->problem; }
bool SqlitePrefs::usesFile() const { return impl_->state == Impl::State::Writable || impl_->state == Impl::State::ReadOnly; }
size_t SqlitePrefs::pendingWrites() const { return impl_->dirtyOrder.size() + (impl_->wipePending ? 1 : 0) + (impl_->backupPending ? 1 : 0); }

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
    if (folder.empty()) {
        use(std::make_unique<MemoryPrefs>("there is no data folder"));
        return false;
    }
    auto sql = SqlitePrefs::open(folder / kFileName);
    const bool usesFile = sql->usesFile();
    use(std::move(sql));
    return usesFile;
}

std::string PrefsStore::saveProblem() { return backend().saveProblem(); }

std::optional<int> PrefsStore::findInt(std::string_view key) { return backend().findInt(key); }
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
void PrefsStore::tick() { backend().tick(); }

PrefsStore::Batch::Batch() : backend_(&backend()) { backend_->beginBatch(); }
PrefsStore::Batch::~Batch() { backend_->endBatch(); }

} // namespace engine
