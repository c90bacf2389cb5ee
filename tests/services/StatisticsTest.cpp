#include "engine/Log.h"
#include "game/services/StatisticsController.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <regex>
#include <thread>

namespace {

class Recorder final : public AnalyticsBackend {
public:
    std::vector<AnalyticsEvent> events;
    void send(const AnalyticsEvent& e) override { events.push_back(e); }
};

std::vector<std::vector<std::string>> rows(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> out;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<std::string> r;
        for (int i = 0; i < sqlite3_column_count(s); ++i) r.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
        out.push_back(r);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

} // namespace

TEST(Analytics, ParametersAsJson) {
    struct Case {
        EventParams params;
        const char* json;
    };
    const Case cases[] = {
        {{}, "{}"},
        {{{"stage", "Easy_3"}}, R"({"stage":"Easy_3"})"},
        {{{"product_type", "hint"}, {"coin_num", 50}, {"origin", "Easy_2"}}, R"({"coin_num":50,"origin":"Easy_2","product_type":"hint"})"},
        {{{"time", 12.5f}, {"moves", 7}, {"stars", 3}, {"result", "success"}}, R"({"moves":7,"result":"success","stars":3,"time":12.5})"},
        {{{"time", 0.1f}}, R"({"time":0.1})"},
        {{{"q", "say \"hi\"\\\n"}}, R"({"q":"say \"hi\"\\\n"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(StatisticsController::toJson(c.params), c.json);
}

TEST(Analytics, EventsGoToTheSqliteTableAndTheLog) {
    TempDir tmp;
    const std::string file = (tmp / SqliteAnalytics::kFileName).string();
    {
        StatisticsController stats;
        engine::Log::Capture cap;
        stats.backendReady(SqliteAnalytics::open(file));
        stats.LogEvent("game_start", {{"stage", "Welcome_1"}});
        stats.LogEventWithParam("obtain_coin", {{"product_type", "reward"}, {"coin_num", 50}});
        stats.LogEvent("game_reward_page_show");
        EXPECT_TRUE(cap.contains(R"(event game_start {"stage":"Welcome_1"})"));
        EXPECT_TRUE(cap.contains("event game_reward_page_show {}"));
    }
    const auto r = rows(file, "SELECT time, name, params FROM events ORDER BY id");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(std::regex_match(r[0][0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << r[0][0];
    EXPECT_EQ(r[0][1], "game_start");
    EXPECT_EQ(r[0][2], R"({"stage":"Welcome_1"})");
    EXPECT_EQ(r[1][2], R"({"coin_num":50,"product_type":"reward"})");
    EXPECT_EQ(r[2][1], "game_reward_page_show");

    // A second run appends to the same table.
    {
        StatisticsController stats;
        stats.backendReady(SqliteAnalytics::open(file));
        stats.LogEvent("tips_use", {{"time", 1}});
    }
    EXPECT_EQ(rows(file, "SELECT name FROM events").size(), 4u);
}

// The events table keeps the newest rows up to its cap, across runs, and a
// file made before with more rows is trimmed when it opens.
TEST(Analytics, TheEventsTableIsBounded) {
    TempDir tmp;
    const std::string file = (tmp / SqliteAnalytics::kFileName).string();
    {
        auto backend = SqliteAnalytics::open(file, 100);
        StatisticsController stats;
        stats.backendReady(backend);
        for (int i = 0; i < 30; ++i) stats.LogEvent("e", {{"n", i}});
    }
    EXPECT_EQ(rows(file, "SELECT count(*) FROM events")[0][0], "30");
    {
        auto backend = SqliteAnalytics::open(file, 8);
        EXPECT_EQ(rows(file, "SELECT count(*) FROM events")[0][0], "8");
        StatisticsController stats;
        stats.backendReady(backend);
        for (int i = 30; i < 43; ++i) stats.LogEvent("e", {{"n", i}});
    }
    const auto r = rows(file, "SELECT params FROM events ORDER BY id");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r.front()[0], R"({"n":35})");
    EXPECT_EQ(r.back()[0], R"({"n":42})");
}

TEST(Analytics, AFileThatCannotBeMadeLeavesTheLogOnly) {
    engine::Log::Capture cap;
    EXPECT_EQ(SqliteAnalytics::open("/nonexistent-dir/x/analytics.sqlite3"), nullptr);
    ASSERT_EQ(cap.errors().size(), 1u);
    StatisticsController stats;
    stats.backendReady(nullptr);
    stats.LogEvent("game_start", {{"stage", "Easy_1"}});  // no crash, queued, logged
    EXPECT_EQ(stats.queued(), 1u);
    EXPECT_TRUE(cap.contains(R"(event game_start {"stage":"Easy_1"})"));
}

TEST(Analytics, TheEarlyQueueIsBounded) {
    engine::Log::Capture cap;
    StatisticsController stats;
    for (size_t i = 0; i < StatisticsController::kMaxQueued + 5; ++i) stats.LogEvent("e", {{"i", static_cast<int32_t>(i)}});
    EXPECT_EQ(stats.queued(), StatisticsController::kMaxQueued);
    EXPECT_EQ(cap.errors().size(), 1u);
    auto rec = std::make_shared<Recorder>();
    stats.backendReady(rec);
    ASSERT_EQ(rec->events.size(), StatisticsController::kMaxQueued);
    EXPECT_EQ(std::get<int32_t>(rec->events.front().params.at("i")), 5);  // the oldest five went
}

TEST(Analytics, EarlyEventsWaitAndDrainInOrder) {
    StatisticsController stats;
    EXPECT_EQ(StatisticsController::Instance, &stats);
    stats.LogEvent("a");
    stats.SetUserProperty("s_id", "1234");
    stats.LogEvent("b", {{"n", 1}});
    EXPECT_EQ(stats.queued(), 2u);
    auto rec = std::make_shared<Recorder>();
    stats.backendReady(rec);
    stats.LogEvent("c");
    ASSERT_EQ(rec->events.size(), 3u);
    EXPECT_EQ(rec->events[0].name, "a");
    EXPECT_EQ(rec->events[1].name, "b");
    EXPECT_EQ(rec->events[2].name, "c");
    EXPECT_EQ(stats.queued(), 0u);
}

TEST(Analytics, BackendReadyOnAnotherThreadLosesAndReordersNothing) {
    StatisticsController stats;
    auto rec = std::make_shared<Recorder>();
    constexpr int kEvents = 3000;
    std::atomic<int> logged{0};
    std::thread backend([&] {
        while (logged.load() < kEvents / 3) std::this_thread::yield();
        stats.backendReady(rec);
    });
    for (int i = 0; i < kEvents; ++i) {
        stats.LogEvent("e", {{"i", i}});
        logged.store(i + 1);
    }
    backend.join();
    ASSERT_EQ(rec->events.size(), static_cast<size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i) ASSERT_EQ(std::get<int32_t>(rec->events[static_cast<size_t>(i)].params.at("i")), i);
}
