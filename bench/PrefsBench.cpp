// 1,000 committed writes to the SQLite prefs store, and opening a store of
// 20,000 keys (every value is read into memory and the file checked).

#include "engine/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

void BM_PrefsWrites(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("glimbrook-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto store = engine::SqlitePrefs::open(dir / "prefs.sqlite3");
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) store->setInt("passed_star_Easy" + std::to_string(i % 50), ++n);
    }
    store.reset();
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_PrefsWrites)->Unit(benchmark::kMillisecond);

void BM_PrefsOpenLargeStore(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("glimbrook-bench-open-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "prefs.sqlite3";
    {
        auto store = engine::SqlitePrefs::open(file);
        for (int i = 0; i < 20000; ++i) store->setInt("passed_star_Group" + std::to_string(i), i % 4);
    }
    for (auto _ : state) {
        auto store = engine::SqlitePrefs::open(file);
        benchmark::DoNotOptimize(store->findInt("passed_star_Group7"));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsOpenLargeStore)->Unit(benchmark::kMillisecond);

} // namespace
