#include "engine/SqliteDb.h"

namespace engine {

void SqliteDb::Statement::finalize() {
    sqlite3_finalize(s_);
    s_ = nullptr;
}

void SqliteDb::Statement::bind(int index, std::string_view text) {
    sqlite3_bind_text(s_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteDb::Statement::bind(int index, int64_t value) { sqlite3_bind_int64(s_, index, value); }

int SqliteDb::Statement::step() { return sqlite3_step(s_); }

void SqliteDb::Statement::reset() { sqlite3_reset(s_); }

void SqliteDb::Statement::clearBindings() { sqlite3_clear_bindings(s_); }

int SqliteDb::Statement::columnType(int index) const { return sqlite3_column_type(s_, index); }

int64_t SqliteDb::Statement::columnInt(int index) const { return sqlite3_column_int64(s_, index); }

std::optional<std::string> SqliteDb::Statement::columnText(int index) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, index));
    if (!p) return std::nullopt;
    return std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, index)));
}

int SqliteDb::open(const std::string& name, int flags, int busyMs) {
    close();
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db_, busyMs);
    return rc;
}

void SqliteDb::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int SqliteDb::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

int SqliteDb::prepare(Statement& st, const char* sql, bool persistent) {
    st.finalize();
    return sqlite3_prepare_v3(db_, sql, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &st.s_, nullptr);
}

int SqliteDb::query(const char* sql, const std::function<void(const Statement&)>& row) {
    Statement st;
    int rc = prepare(st, sql);
    if (rc != SQLITE_OK) return rc;
    while ((rc = st.step()) == SQLITE_ROW)
        if (row) row(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string SqliteDb::errorText(int rc) const { return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc); }

std::string SqliteDb::codeText(int rc) { return sqlite3_errstr(rc); }

bool SqliteDb::readOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

int64_t SqliteDb::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

bool SqliteDb::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

void SqliteDb::setBusyTimeout(int ms) {
    if (db_) sqlite3_busy_timeout(db_, ms);
}

} // namespace engine
