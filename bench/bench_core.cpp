// Frame cost of the engine core: behaviours ticking, delayed calls pending,
// routines waiting, as a busy gameplay scene has them.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

using namespace curbside;

namespace {

// Each update turns the object by 90 degrees per second, 1.5 degrees at a 1/60 s step, and writes
// the transform, so every ticking instance also pays for a rotation change.
struct Spinner : Behaviour {
    float angle = 0;
    void update() override {
        angle += 90.0f * Time::deltaTime();
        transform().setLocalEulerAngles({0, angle, 0});
    }
    void fixedUpdate() override { angle += 0.001f; }
    void Ping() { angle += 1; }
};

struct Waiter : Behaviour {
    Routine loop() {
        for (;;) co_await seconds(0.5f);
    }
};

void BM_CoreFrame(benchmark::State& state) {
    const int behaviours = static_cast<int>(state.range(0));
    const int calls = static_cast<int>(state.range(1));
    Log::setEcho(false);
    Engine engine;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < behaviours; ++i) {
        GameObject* o = createObject("spinner");
        spinners.push_back(o->addComponent<Spinner>());
    }
    // Calls go round the spinners in turn: with 2000 behaviours and 500 calls the first 500 get
    // one each. The modulo needs at least one behaviour.
    for (int i = 0; i < calls; ++i)
        spinners[static_cast<size_t>(i) % spinners.size()]->invoke(&Spinner::Ping, 1e6f);  // pending all run long
    // A 0.5 s wait spans about 30 frames of 1/60 s, so in most timed frames these routines are
    // only waiting.
    for (int i = 0; i < 100; ++i) {
        auto* w = createObject("waiter")->addComponent<Waiter>();
        w->startRoutine(w->loop());
    }
    // One frame runs untimed, keeping first-frame work out of the figures.
    engine.frame(1.0f / 60);
    for (auto _ : state) engine.frame(1.0f / 60);
    state.counters["behaviours"] = behaviours;
    state.counters["pending_calls"] = engine.pendingCallCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoreFrame)->Args({2000, 500})->Args({200, 50})->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    // A root and four wheels, each with a Spinner, so every instantiate copies five objects and
    // five behaviours.
    Template car = [] {
        GameObject* root = createObject("car");
        for (int i = 0; i < 4; ++i) createObject("wheel", &root->transform())->addComponent<Spinner>();
        root->addComponent<Spinner>();
        return root;
    };
    for (auto _ : state) {
        GameObject* o = engine.instantiate(car, {1, 0, 1}, Quat::identity());
        destroy(o);
        // The frame is inside the timed loop, so any work it does for the new or destroyed car
        // counts too.
        engine.frame(1.0f / 60);
    }
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
