// Preference store costs: reads come from memory and should be free next to a
// frame; each changed write is one SQLite commit; opening loads every row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;
using curbside::PrefStore;

fs::path scratchFile(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("curbside-bench-prefs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / name;
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    return file;
}

// The game's own key count is about thirty; 30 keys keeps lookups realistic.
void fill(PrefStore& store, int keys) {
    for (int i = 0; i < keys; ++i) store.setInt("key " + std::to_string(i), i);
}

void BM_GetIntHit(benchmark::State& state) {
    PrefStore store;
    fill(store, 30);
    store.setInt("LockLevel", 7);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("LockLevel"));
}
BENCHMARK(BM_GetIntHit);

void BM_HasKeyMiss(benchmark::State& state) {
    PrefStore store;
    fill(store, 30);
    for (auto _ : state) benchmark::DoNotOptimize(store.hasKey("ninthFirstTime"));
}
BENCHMARK(BM_HasKeyMiss);

void BM_SetIntChangedOnFile(benchmark::State& state) {
    PrefStore store(scratchFile("set.sqlite3"));
    fill(store, 30);
    std::int32_t cash = 0;
    for (auto _ : state) store.setInt("Cash", cash += 500);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntChangedOnFile)->Unit(benchmark::kMicrosecond);

void BM_SetIntUnchangedOnFile(benchmark::State& state) {
    PrefStore store(scratchFile("same.sqlite3"));
    store.setInt("Sound", 0);
    for (auto _ : state) store.setInt("Sound", 0);
}
BENCHMARK(BM_SetIntUnchangedOnFile);

void BM_Flush(benchmark::State& state) {
    PrefStore store(scratchFile("flush.sqlite3"));
    std::int32_t value = 0;
    for (auto _ : state) {
        store.setInt("SFX", ++value & 1);
        store.flush();
    }
}
BENCHMARK(BM_Flush)->Unit(benchmark::kMicrosecond);

void BM_OpenWithKeys(benchmark::State& state) {
    const fs::path file = scratchFile("open.sqlite3");
    {
        PrefStore store(file);
        fill(store, static_cast<int>(state.range(0)));
    }
    for (auto _ : state) {
        PrefStore store(file);
        benchmark::DoNotOptimize(store.persistent());
    }
}
BENCHMARK(BM_OpenWithKeys)->Arg(30)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    curbside::Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(fs::temp_directory_path() / ("curbside-bench-prefs-" + std::to_string(::getpid())));
    return 0;
}
