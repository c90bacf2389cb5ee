#include "game/services/StatisticsController.h"

#include "engine/Log.h"
#include "engine/SqliteDb.h"
#include "platform/Files.h"
#include "engine/UserData.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The shortest text that reads back as the same float.
std::string shortestFloat(float f) {
    char buf[32];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
#else
    // The web build's C++ library has no float to_chars.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return buf;
#endif
}

} // namespace

namespace {

std::string nowUtc() {
    using namespace std::chrono;
    const auto t = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(t);
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

void jsonString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

} // namespace

StatisticsController::StatisticsController() {
    if (!Instance) Instance = this;
}

StatisticsController::~StatisticsController() {
    if (Instance == this) Instance = nullptr;
}

std::string StatisticsController::toJson(const EventParams& params) {
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : params) {
        if (!first) out += ',';
        first = false;
        jsonString(out, k);
        out += ':';
        if (auto* s = std::get_if<std::string>(&v)) {
            jsonString(out, *s);
        } else if (auto* i = std::get_if<int32_t>(&v)) {
            out += std::to_string(*i);
        } else {
            const float f = std::get<float>(v);
            if (!std::isfinite(f)) {
                out += "null";
            } else {
                out += shortestFloat(f);
            }
        }
    }
    return out + "}";
}

void StatisticsController::LogEvent(std::string_view name) { LogEvent(name, {}); }

void StatisticsController::LogEvent(std::string_view name, const EventParams& params) {
    record({nowUtc(), std::string(name), params});
}

void StatisticsController::LogEventWithParam(std::string_view name, const EventParams& params) { LogEvent(name, params); }

void StatisticsController::record(AnalyticsEvent e) {
    engine::Log::debug("event " + e.name + " " + toJson(e.params));
    std::lock_guard lock(mutex_);
    if (!backend_) {
        if (queue_.size() >= kMaxQueued) {
            queue_.erase(queue_.begin());
            if (!overflowWarned_) {
                overflowWarned_ = true;
                engine::Log::error("analytics backend not ready after " + std::to_string(kMaxQueued) + " events; dropping the oldest");
            }
        }
        queue_.push_back(std::move(e));
        return;
    }
    backend_->send(e);
}

void StatisticsController::SetUserProperty(std::string_view name, std::string_view value) {
    engine::Log::debug("user property " + std::string(name) + " = " + std::string(value));
    std::lock_guard lock(mutex_);
    if (!backend_) {
        properties_.emplace_back(name, value);
        return;
    }
    backend_->setUserProperty(name, value);
}

void StatisticsController::backendReady(std::shared_ptr<AnalyticsBackend> backend) {
    if (!backend) return;
    std::lock_guard lock(mutex_);
    backend_ = std::move(backend);
    for (const auto& [k, v] : properties_) backend_->setUserProperty(k, v);
    for (const auto& e : queue_) backend_->send(e);
    properties_.clear();
    queue_.clear();
}

bool StatisticsController::ready() const {
    std::lock_guard lock(mutex_);
    return backend_ != nullptr;
}

size_t StatisticsController::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

// ---- SQLite backend ---------------------------------------------------------

struct SqliteAnalytics::Impl {
    // Declared first, so it closes after its statements are finalized.
    engine::SqliteDb db;
    engine::SqliteDb::Statement insert;
    engine::SqliteDb::Statement property;
    engine::SqliteDb::Statement prune;  // drops the rows past the cap
    std::string path;
    int64_t maxRows = kMaxRows;
    bool warned = false;
};

SqliteAnalytics::SqliteAnalytics(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SqliteAnalytics::~SqliteAnalytics() = default;

std::shared_ptr<SqliteAnalytics> SqliteAnalytics::open(const std::string& path, int64_t maxRows) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->maxRows = std::max<int64_t>(1, maxRows);
    auto fail = [&](const char* what) -> std::shared_ptr<SqliteAnalytics> {
        engine::Log::error("analytics file " + path + ": " + what + ": " + impl->db.errorText(SQLITE_CANTOPEN) +
                           "; events go to the log only");
        return nullptr;
    };
    // A FIFO would block the open for ever; a device is no events file.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (auto odd = platform::notARegularFile(path + suffix)) {
            engine::Log::error("analytics file " + path + suffix + " is " + *odd + ", not a regular file; it is left as it is and events go to the log only");
            return nullptr;
        }
    engine::SqliteDb& db = impl->db;
    if (db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, 200) != SQLITE_OK) return fail("open");
    if (db.exec(engine::kJournalPragma) != SQLITE_OK) return fail("journal");
    const char* schema =
        "PRAGMA synchronous=NORMAL;"
        // Rows are only appended (and the oldest dropped): a small page cache
        // does, where SQLite's default of 2 MB would fill up over a long session.
        "PRAGMA cache_size=-128;"
        "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, time TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS user_properties (name TEXT PRIMARY KEY, value TEXT NOT NULL);";
    if (db.exec(schema) != SQLITE_OK) return fail("schema");
    if (db.prepare(impl->insert, "INSERT INTO events (time, name, params) VALUES (?, ?, ?)") != SQLITE_OK) return fail("prepare");
    if (db.prepare(impl->property, "INSERT OR REPLACE INTO user_properties (name, value) VALUES (?, ?)") != SQLITE_OK) return fail("prepare");
    // Ids only grow, so the newest maxRows are those within maxRows of the largest.
    if (db.prepare(impl->prune, "DELETE FROM events WHERE id <= (SELECT max(id) FROM events) - ?") != SQLITE_OK) return fail("prepare");
    impl->prune.bind(1, impl->maxRows);
    // A file from before the cap (or with a larger one) is trimmed at once.
    if (impl->prune.step() == SQLITE_DONE && db.changes() > 0) engine::UserData::noteWritten();
    impl->prune.reset();
    return std::shared_ptr<SqliteAnalytics>(new SqliteAnalytics(std::move(impl)));
}

void SqliteAnalytics::send(const AnalyticsEvent& e) {
    const std::string params = StatisticsController::toJson(e.params);
    auto& s = impl_->insert;
    s.bind(1, e.time);
    s.bind(2, e.name);
    s.bind(3, params);
    const int rc = s.step();
    s.reset();
    if (rc == SQLITE_DONE) {
        impl_->prune.step();  // a failed trim is done with the next event
        impl_->prune.reset();
        engine::UserData::noteWritten();
    }
    if (rc != SQLITE_DONE && !impl_->warned) {
        impl_->warned = true;  // once: the log still has every event
        engine::Log::error("analytics file " + impl_->path + ": event not written: " + impl_->db.errorText(rc));
    }
}

void SqliteAnalytics::setUserProperty(std::string_view name, std::string_view value) {
    auto& s = impl_->property;
    s.bind(1, name);
    s.bind(2, value);
    if (s.step() == SQLITE_DONE) engine::UserData::noteWritten();
    s.reset();
}
