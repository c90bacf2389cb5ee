#pragma once
// The analytics service: every event with its parameters goes to the
// backend, fire and forget. Events logged before the backend is ready wait
// in a queue and are sent, in order, once it is. The backend may become
// ready on another thread, so the queue, the ready flag and every send are
// guarded by one lock: no event is lost or reordered while the queue
// drains. Each event is also written as a debug line.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using EventValue = std::variant<std::string, int32_t, float>;
using EventParams = std::map<std::string, EventValue, std::less<>>;

struct AnalyticsEvent {
    std::string time;  // UTC, ISO 8601, when it was logged
    std::string name;
    EventParams params;
};

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void send(const AnalyticsEvent& e) = 0;
    virtual void setUserProperty(std::string_view /*name*/, std::string_view /*value*/) {}
};

class StatisticsController {
public:
    // The first controller made; cleared when it goes.
    static inline StatisticsController* Instance = nullptr;

    StatisticsController();
    ~StatisticsController();
    StatisticsController(const StatisticsController&) = delete;
    StatisticsController& operator=(const StatisticsController&) = delete;

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, const EventParams& params);
    void LogEventWithParam(std::string_view name, const EventParams& params);
    void SetUserProperty(std::string_view name, std::string_view value);

    // The backend reports ready (from any thread): the queue drains into it.
    void backendReady(std::shared_ptr<AnalyticsBackend> backend);
    // Early events kept at most; beyond that the oldest go (one error line),
    // so a backend that never comes cannot eat the memory.
    static constexpr size_t kMaxQueued = 10000;
    bool ready() const;
    size_t queued() const;

    // {"coin_num":50,"product_type":"hint"}: keys sorted, floats shortest.
    static std::string toJson(const EventParams& params);

private:
    void record(AnalyticsEvent e);

    mutable std::mutex mutex_;
    std::shared_ptr<AnalyticsBackend> backend_;
    std::vector<AnalyticsEvent> queue_;
    bool overflowWarned_ = false;
    std::vector<std::pair<std::string, std::string>> properties_;
};

// Keeps nothing: for runs where no analytics file can be written (every
// event is still in the debug log).
class DiscardAnalytics final : public AnalyticsBackend {
public:
    void send(const AnalyticsEvent&) override {}
};

// Events into the table "events" (id, time, name, params) of a SQLite file,
// one committed row each. The table is bounded: past maxRows the oldest rows
// go, so analytics never fills the disk that progress is saved on. A failed
// write loses that event only (one error line); it never reaches play.
class SqliteAnalytics final : public AnalyticsBackend {
public:
    static constexpr const char* kFileName = "analytics.sqlite3";
    static constexpr int64_t kMaxRows = 50000;
    // Null, with an error line, when the file cannot be opened or made.
    static std::shared_ptr<SqliteAnalytics> open(const std::string& path, int64_t maxRows = kMaxRows);
    ~SqliteAnalytics() override;
    void send(const AnalyticsEvent& e) override;
    void setUserProperty(std::string_view name, std::string_view value) override;

private:
    struct Impl;
    explicit SqliteAnalytics(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
