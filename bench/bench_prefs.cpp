// Preference store costs: reads come from memory and should be free next to a
// frame; each changed write outside a batch is one SQLite commit, a batch of
// writes one commit for all; opening loads every row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;
using curbside::PrefStore;

fs::path scratchFile(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("curbside-bench-prefs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / name;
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

// A player action's writes, as the game made them before batches (one commit
// each) and as it makes them now (one batch). The values change every round so
// no write is skipped as unchanged.
template <bool Batched>
void action(benchmark::State& state, const char* file, void (*writes)(PrefStore&, std::int32_t)) {
    PrefStore store(scratchFile(file));
    fill(store, 30);
    std::int32_t round = 0;
    for (auto _ : state) {
        std::optional<PrefStore::Batch> batch;
        if constexpr (Batched) batch.emplace(store);
        writes(store, ++round);
    }
}

void claimWrites(PrefStore& store, std::int32_t round) {
    store.setInt("claimcar", round);
    store.setInt("get_claim", round);
    store.setInt("Cash", 100 + round);
}
void purchaseWrites(PrefStore& store, std::int32_t round) {
    store.setInt("Vehicle 2", round & 1);
    store.setInt("Cash", 5000 - (round & 1) * 2500);
}

void BM_ClaimSeparateCommits(benchmark::State& state) { action<false>(state, "claim-each.sqlite3", claimWrites); }
void BM_ClaimBatched(benchmark::State& state) { action<true>(state, "claim-batch.sqlite3", claimWrites); }
void BM_PurchaseSeparateCommits(benchmark::State& state) { action<false>(state, "buy-each.sqlite3", purchaseWrites); }
void BM_PurchaseBatched(benchmark::State& state) { action<true>(state, "buy-batch.sqlite3", purchaseWrites); }
BENCHMARK(BM_ClaimSeparateCommits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClaimBatched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurchaseSeparateCommits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurchaseBatched)->Unit(benchmark::kMicrosecond);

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

}  // namespace

int main(int argc, char** argv) {
    curbside::Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(fs::temp_directory_path() / ("curbside-bench-prefs-" + std::to_string(::getpid())));
    return 0;
}
