// Navigation costs: building the mesh of a whole town when a level loads, and
// one fixed step of the crowd with the traffic spawner's eight cars.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavigationSystem.h"

namespace {

using namespace curbside;

constexpr float kHalf = 100.0f;  // a 200 m x 200 m town
constexpr float kRoadWidth = 10.0f;
constexpr float kSpacing = 40.0f;

// Roads 10 m wide every 40 m both ways, and a car park off the road in every
// other block.
NavGeometry town() {
    NavGeometry g;
    for (float c = -kHalf; c <= kHalf + 0.1f; c += kSpacing) {
        g.addBox({c, -0.1f, 0}, {kRoadWidth, 0.2f, 2 * kHalf + kRoadWidth});
        g.addBox({0, -0.1f, c}, {2 * kHalf + kRoadWidth, 0.2f, kRoadWidth});
    }
    bool lot = false;
    for (float x = -kHalf + kSpacing / 2; x < kHalf; x += kSpacing) {
        for (float z = -kHalf + kSpacing / 2; z < kHalf; z += kSpacing) {
            lot = !lot;
            if (!lot) continue;
            // Touches the road south of the block.
            const float south = z - kSpacing / 2 + kRoadWidth / 2;
            g.addBox({x, -0.1f, south + 8}, {20, 0.2f, 16});
        }
    }
    return g;
}

// Road points to drive between: crossings of the grid.
std::vector<Vec3> crossings() {
    std::vector<Vec3> out;
    for (float x = -kHalf; x <= kHalf + 0.1f; x += kSpacing)
        for (float z = -kHalf; z <= kHalf + 0.1f; z += kSpacing) out.push_back({x, 0, z});
    return out;
}

void BM_BuildTownNavMesh(benchmark::State& state) {
    const NavGeometry g = town();
    NavMesh mesh;
    for (auto _ : state) {
        if (!mesh.build(g)) state.SkipWithError(mesh.lastError().c_str());
        benchmark::DoNotOptimize(mesh.polygonCount());
    }
    state.counters["triangles"] = g.triangleCount();
    state.counters["polygons"] = mesh.polygonCount();
    state.counters["vertices"] = mesh.vertexCount();
}
BENCHMARK(BM_BuildTownNavMesh)->Unit(benchmark::kMillisecond);

// The same town read back from the cache folder, every check of the tile included.
void BM_LoadTownNavMeshFromCache(benchmark::State& state) {
    const NavGeometry g = town();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("curbside-bench-navcache-" + std::to_string(::getpid()));
    NavMesh::setCacheFolder(dir);
    NavMesh mesh;
    if (!mesh.build(g)) state.SkipWithError(mesh.lastError().c_str());
    for (auto _ : state) {
        if (!mesh.build(g) || !mesh.fromCache()) state.SkipWithError("not read from the cache");
        benchmark::DoNotOptimize(mesh.polygonCount());
    }
    NavMesh::setCacheFolder({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LoadTownNavMeshFromCache)->Unit(benchmark::kMillisecond);

struct CrowdScene {
    Engine engine;
    NavigationSystem* nav = nullptr;
    std::vector<NavAgent*> cars;
    std::vector<Vec3> points = crossings();
    std::vector<size_t> next;

    explicit CrowdScene(int count) {
        Log::setEcho(false);
        nav = engine.addSystem(std::make_unique<NavigationSystem>());
        nav->build(town());
        for (int i = 0; i < count; ++i) {
            GameObject* o = engine.createObject("car");
            o->transform().setPosition(points[static_cast<size_t>(i * 5) % points.size()]);
            auto* a = o->addComponent<NavAgent>();
            a->speed = 8;
            a->stoppingDistance = 0.5f;
            cars.push_back(a);
            next.push_back(static_cast<size_t>(i * 5 + 17) % points.size());
            a->setDestination(points[next.back()]);
        }
    }

    // What traffic does each step: read the remaining distance, hand out the next point on arrival.
    void step() {
        nav->physicsStep(0.02f);
        for (size_t i = 0; i < cars.size(); ++i) {
            if (cars[i]->remainingDistance() < 1.0f) {
                next[i] = (next[i] + 7) % points.size();
                cars[i]->setDestination(points[next[i]]);
            }
        }
    }
};

void BM_CrowdStep(benchmark::State& state) {
    CrowdScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) scene.step();  // past the first plans
    for (auto _ : state) scene.step();
    state.counters["agents"] = static_cast<double>(scene.nav->activeAgentCount());
}
BENCHMARK(BM_CrowdStep)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_SetDestinationAcrossTown(benchmark::State& state) {
    CrowdScene scene(1);
    NavAgent* car = scene.cars[0];
    car->warp({-kHalf, 0, -kHalf});
    bool far = false;
    for (auto _ : state) {
        far = !far;
        benchmark::DoNotOptimize(car->setDestination(far ? Vec3{kHalf, 0, kHalf} : Vec3{kHalf, 0, -kHalf}));
    }
}
BENCHMARK(BM_SetDestinationAcrossTown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
