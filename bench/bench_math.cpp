// Our vector, quaternion and matrix types against GLM's on the work the engine
// does with them every frame: building transforms, chaining them, turning
// vectors by quaternions and making a left-handed camera. It decides whether
// moving onto GLM would pay (the decision is on the architecture page, the figures in docs/PERFORMANCE.md).
#include <benchmark/benchmark.h>

#define GLM_FORCE_LEFT_HANDED
#define GLM_FORCE_DEPTH_NEGATIVE_ONE_TO_ONE
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mat4.h"

namespace {

using curbside::Mat4;
using curbside::Quat;
using curbside::Vec3;

constexpr int kObjects = 1024;  // about the number of transforms in a level

// The same 1024 transforms held twice, once in each library's types. Index i names the same object
// in all six arrays, so paired benchmarks work on equal input.
struct Scene {
    std::vector<Vec3> pos, scale;
    std::vector<Quat> rot;
    std::vector<glm::vec3> gpos, gscale;
    std::vector<glm::quat> grot;
    Scene() {
        for (int i = 0; i < kObjects; ++i) {
            float f = static_cast<float>(i);
            pos.push_back({f * 0.5f, 0.1f * f, -f});
            scale.push_back({1, 1.0f + 0.001f * f, 1});
            // A different rate on each axis gives varied rotations: object 10 gets 10, 30 and 5
            // degrees.
            rot.push_back(Quat::euler(f, 3 * f, 0.5f * f));
            gpos.push_back({pos.back().x, pos.back().y, pos.back().z});
            gscale.push_back({scale.back().x, scale.back().y, scale.back().z});
            const Quat& q = rot.back();
            // Copied by component rather than rebuilt from the angles, so differing Euler
            // conventions can't make the inputs differ. GLM's constructor takes w first.
            grot.push_back(glm::quat(q.w, q.x, q.y, q.z));
        }
    }
};

// Built on the first call and shared read-only afterwards. Each benchmark calls it before its
// loop, so the building is never timed.
const Scene& scene() {
    static const Scene s;
    return s;
}

void BM_OursTransforms(benchmark::State& state) {
    const Scene& s = scene();
    // The camera is made once, outside the loop; what is timed per object is one trs and one
    // matrix product.
    Mat4 viewProj = Mat4::perspective(60, 16.0f / 9, 0.3f, 1000) * Mat4::view({0, 5, -10}, Quat::euler(20, 0, 0));
    for (auto _ : state) {
        float acc = 0;
        for (int i = 0; i < kObjects; ++i) {
            Mat4 mvp = viewProj * Mat4::trs(s.pos[i], s.rot[i], s.scale[i]);
            acc += mvp.m[14];
        }
        // Without a use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_OursTransforms);

void BM_GlmTransforms(benchmark::State& state) {
    const Scene& s = scene();
    // The same camera as in our version: 0.342 and 0.94 are the sine and cosine of 20 degrees, a
    // view pitched 20 degrees down. GLM wants the field of view in radians.
    glm::mat4 viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9, 0.3f, 1000.0f) *
        glm::lookAt(glm::vec3(0, 5, -10), glm::vec3(0, 5, -10) + glm::vec3(0, -0.342f, 0.94f), glm::vec3(0, 1, 0));
    for (auto _ : state) {
        float acc = 0;
        for (int i = 0; i < kObjects; ++i) {
            // GLM's scale multiplies on the right, so the result is translation * rotation * scale
            // and a point is scaled first.
            glm::mat4 m = glm::translate(glm::mat4(1), s.gpos[i]) * glm::mat4_cast(s.grot[i]);
            m = glm::scale(m, s.gscale[i]);
            glm::mat4 mvp = viewProj * m;
            // Column 3, row 2 is flat index 3 * 4 + 2 = 14 in GLM's storage, matching the element
            // our loop sums.
            acc += mvp[3][2];
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_GlmTransforms);

void BM_OursRotateVectors(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        Vec3 acc{};
        for (int i = 0; i < kObjects; ++i) acc += s.rot[i] * s.pos[i];
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_OursRotateVectors);

void BM_GlmRotateVectors(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        glm::vec3 acc{0};
        for (int i = 0; i < kObjects; ++i) acc += s.grot[i] * s.gpos[i];
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_GlmRotateVectors);

void BM_OursChainRotations(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        Quat acc = Quat::identity();
        // Each step starts from the previous result, so the steps can't overlap as independent
        // rotations could. A factor of 0.5 goes halfway towards the full turn.
        for (int i = 0; i < kObjects; ++i) acc = Quat::slerp(acc, acc * s.rot[i], 0.5f);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_OursChainRotations);

void BM_GlmChainRotations(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        // The identity, with w first.
        glm::quat acc(1, 0, 0, 0);
        for (int i = 0; i < kObjects; ++i) acc = glm::slerp(acc, acc * s.grot[i], 0.5f);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_GlmChainRotations);

}  // namespace

BENCHMARK_MAIN();
