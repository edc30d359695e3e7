// Frame cost of drawing the town: a street grid of about 50,000 triangles
// with 12 cars, a few people, the sun's shadows and the minimap camera, at
// 1280x720. Needs a display (run under xvfb-run). Per frame it reports the
// wall time and the CPU time of all the process's threads: the driver's work
// is in it, which on a software rasteriser is all of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/EventPump.h"
#include "platform/minimap/Minimap.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace {

using namespace curbside;

/// CPU seconds of every thread of the process: on a software rasteriser this
/// is the whole frame's work, and it is less swayed by other load on the
/// machine than the wall time.
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

long peakRssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

/// Counts the triangles of every mesh renderer in the scene.
long sceneTriangles() {
    long n = 0;
    for (MeshRenderer* r : MeshRenderer::all())
        if (r->mesh) n += r->mesh->triangleCount();
    return n;
}

struct Town {
    Transform* player = nullptr;
    std::vector<Transform*> cars;
};

Town buildTown(long targetTriangles) {
    Town town;
    GameObject* sun = createObject("Sun");
    sun->transform().setEulerAngles({45, 35, 0});
    sun->addComponent<Light>();
    MeshKit::createShape("Ground", MeshKit::plane(900, 900), Color::rgb8(96, 150, 80));

    const float block = 36;  // m between street centres
    const int streets = 9;
    const float half = block * (streets - 1) * 0.5f;
    for (int i = 0; i < streets; ++i) {
        float c = -half + block * static_cast<float>(i);
        MeshKit::createShape("RoadZ", MeshKit::roadStrip(block * streets, 10, 2), Color::white())
            ->transform()
            .setPosition({c, 0.01f, 0});
        GameObject* x = MeshKit::createShape("RoadX", MeshKit::roadStrip(block * streets, 10, 2), Color::white());
        x->transform().setPosition({0, 0.005f, c});
        x->transform().setEulerAngles({0, 90, 0});
    }
    const Color walls[] = {Color::rgb8(225, 205, 170), Color::rgb8(170, 200, 220), Color::rgb8(210, 170, 160),
                           Color::rgb8(200, 200, 190), Color::rgb8(180, 210, 170)};
    // Blocks of houses and trees until the town holds the wanted triangle count.
    int k = 0;
    for (int ring = 0; sceneTriangles() < targetTriangles && ring < 400; ++ring) {
        int bx = ring % (streets - 1), bz = (ring / (streets - 1)) % (streets - 1);
        int slot = ring / ((streets - 1) * (streets - 1));
        float x0 = -half + block * static_cast<float>(bx) + 9, z0 = -half + block * static_cast<float>(bz) + 9;
        float sx = static_cast<float>(slot % 2) * 11, sz = static_cast<float>((slot / 2) % 2) * 11;
        int floors = 2 + (k * 7) % 6;
        Vec3 size{8.0f + static_cast<float>(k % 3) * 1.5f, 3.2f * static_cast<float>(floors), 8.0f};
        GameObject* b = MeshKit::createShape("Building", MeshKit::building(size, floors), walls[k % 5]);
        b->transform().setPosition({x0 + sx + 4, 0, z0 + sz + 4});
        GameObject* t = MeshKit::createShape("Tree", MeshKit::tree(5.0f + static_cast<float>(k % 3)), Color::white());
        t->transform().setPosition({x0 + sx - 2.5f, 0, z0 + sz - 2.5f});
        ++k;
    }
    const Color paints[] = {Color::rgb8(210, 40, 40), Color::rgb8(40, 90, 200),  Color::rgb8(240, 240, 240),
                            Color::rgb8(30, 30, 35),  Color::rgb8(240, 190, 30), Color::rgb8(60, 160, 90)};
    for (int i = 0; i < 12; ++i) {
        CarShapeOptions opt;
        opt.paint = paints[i % 6];
        CarShape car = MeshKit::createCar("Car", opt);
        float lane = (i % 2 == 0) ? 2.2f : -2.2f;
        car.root->transform().setPosition({lane, 0, -60.0f + static_cast<float>(i) * 11});
        car.root->transform().setEulerAngles({0, i % 2 == 0 ? 0.0f : 180.0f, 0});
        town.cars.push_back(&car.root->transform());
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* p = MeshKit::createPerson("Walker");
        p->transform().setPosition({6.0f, 0, -20.0f + static_cast<float>(i) * 9});
        p->getComponent<Animator>()->setFloat("MoveSpeed", 1.3f);
    }
    town.player = town.cars[0];

    GameObject* cam = createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<Camera>();
    cam->transform().setParent(town.player, false);
    cam->transform().setLocalPosition({0, 3.0f, -7.0f});
    cam->transform().setLocalEulerAngles({12, 0, 0});

    Camera* mini = createObject("MinimapCamera")->addComponent<Camera>();
    mini->orthographic = true;
    mini->orthographicSize = 40;
    mini->shadows = false;
    mini->transform().setEulerAngles({90, 0, 0});
    Minimap* map = createObject("Minimap")->addComponent<Minimap>();
    map->setCamera(mini);
    map->setPlayer(town.player);
    town.cars.push_back(&mini->transform());
    return town;
}

void BM_TownFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY: run under xvfb-run");
        return;
    }
    Log::setEcho(false);
    Engine engine;
    EventPump* pump = engine.addSystem(std::make_unique<EventPump>(true));
    WindowOptions opt;
    opt.windowWidth = 1280;
    opt.windowHeight = 720;
    RenderSystem* render = engine.addSystem(std::make_unique<RenderSystem>(opt, pump));
    Town town = buildTown(state.range(0));
    long triangles = sceneTriangles();
    engine.runFrames(3);  // uploads and first-use costs stay out of the figure

    float t = 0;
    const double cpu0 = processCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The cars drive so transforms and the minimap change every frame.
        t += 1.0f / 60;
        for (size_t i = 0; i + 1 < town.cars.size(); ++i) {
            Vec3 p = town.cars[i]->position();
            p.z += (i % 2 == 0 ? 1.0f : -1.0f) * 0.2f;
            if (p.z > 140) p.z = -140;
            if (p.z < -140) p.z = 140;
            town.cars[i]->setPosition(p);
        }
        Vec3 pp = town.player->position();
        town.cars.back()->setPosition({pp.x, 60, pp.z});
        engine.frame(1.0f / 60);
    }
    // Wall and CPU time over the same frames: the CPU of every thread (the
    // rasteriser's workers too) beside the wall time a frame takes.
    const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count() / frames;
    const double cpuMs = (processCpuSeconds() - cpu0) * 1000.0 / frames;
    state.counters["wall_ms"] = wallMs;
    state.counters["all_threads_cpu_ms"] = cpuMs;
    state.counters["cpu/wall"] = wallMs > 0 ? cpuMs / wallMs : 0;
    state.counters["scene_tris"] = static_cast<double>(triangles);
    state.counters["drawn_tris"] = render->stats().triangles;
    state.counters["draw_calls"] = render->stats().drawCalls;
    state.counters["visible"] = render->stats().visibleObjects;
    state.counters["culled"] = render->stats().culledObjects;
    state.counters["peak_rss_MB"] = static_cast<double>(peakRssKb()) / 1024.0;
    state.SetLabel(render->glRendererName() + " / " + render->glVersionName());
    // A picture of what was measured, for a person to check.
    if (const char* shot = std::getenv("CURBSIDE_BENCH_SCREENSHOT")) render->writeScreenshotNow(shot);
}
BENCHMARK(BM_TownFrame)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
