// What each garage vehicle does under a keyboard: the real vehicle templates
// on flat ground, driven by key presses through the input system as a
// player's keys would be. One run per vehicle; the figures are the counters
// (the time per run is only the cost of simulating it).
//
//   ./build/dev/bench/bench_handling --benchmark_counters_tabular=true
//
//   top_4s      m/s after holding gas for 4 s from a standstill
//   to50        s from a standstill to 50 km/h
//   top         m/s top speed (40 s of gas)
//   turn3s      degrees turned in 3 s of gas and full right from a standstill
//   circle      m turning-circle diameter (body centre) at about 8 km/h
//   lat10       m/s^2 sideways in a steady full-right turn at 10 m/s
//   after       degrees the car still turns after the steering key is let go at 8 m/s
//   coast       m/s^2 slowing with no pedal from 10 m/s (first 2 s)
//   tap         m rolled after a 0.25 s tap of gas from a standstill
//   roll10      m rolled with no pedal after letting go of the gas at 10 km/h
//   brake50     m from 50 km/h to a stop on the brake key
//   bounce      m/s back off a wall hit square at 10 m/s
//   rev_top     km/h backward after holding the brake key 6 s from a standstill
//   rev_wait    s the brake key, kept held after braking from 31 km/h to a stop, holds the car before it reverses
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "content/gameplay/HandlingFigures.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace {

using namespace curbside;
using Track = content::HandlingTrack;
constexpr float kFrame = Track::kFrame;

void BM_Handling(benchmark::State& state) {
    Log::setEcho(false);
    const int v = static_cast<int>(state.range(0));
    for (auto _ : state) {
        {
            const content::HandlingFigures f = content::measureHandlingFigures(v);
            state.counters["to50"] = f.zeroTo50;
            state.counters["top"] = f.topSpeed;
            state.counters["circle"] = f.turningCircle;
        }
        {
            Track t(v);
            t.key("W", true);
            t.run(4.0f);
            state.counters["top_4s"] = t.speed();
        }
        {
            Track t(v);
            t.key("W", true);
            t.key("D", true);
            float turned = 0, last = t.heading();
            for (float time = 0; time < 3.0f; time += kFrame) {
                t.run(kFrame);
                turned += maths::deltaAngle(last, t.heading());
                last = t.heading();
            }
            state.counters["turn3s"] = turned;
        }
        {
            // A steady full-right turn at 10 m/s: v^2 / r from the heading rate.
            Track t(v);
            t.reach(10);
            t.key("D", true);
            bool gas = false;
            float turned = 0, last = t.heading(), time = 0, sum = 0;
            for (int i = 0; i < 600; ++i) {
                const bool want = t.speed() < 10;
                if (want != gas) t.key("W", gas = want);
                t.run(kFrame);
                const float d = maths::deltaAngle(last, t.heading());
                last = t.heading();
                if (i >= 240) turned += d, time += kFrame, sum += t.speed();
            }
            const float rate = turned * kDeg2Rad / time;
            state.counters["lat10"] = std::fabs(rate * sum / (time / kFrame));
        }
        {
            Track t(v);
            t.reach(8);
            t.key("W", true);
            t.key("D", true);
            t.run(1.0f);
            t.key("D", false);
            float turned = 0, last = t.heading();
            for (float time = 0; time < 3.0f; time += kFrame) {
                t.run(kFrame);
                const float d = maths::deltaAngle(last, t.heading());
                last = t.heading();
                turned += d;
                if (std::fabs(d) / kFrame < 1.0f) break;
            }
            state.counters["after"] = turned;
        }
        {
            Track t(v);
            t.reach(10);
            const float from = t.speed();
            t.run(2.0f);
            state.counters["coast"] = (from - t.speed()) / 2.0f;
        }
        {
            Track t(v);
            const Vec3 from = t.position();
            t.key("W", true);
            t.run(0.25f);
            t.key("W", false);
            t.run(5.0f);
            state.counters["tap"] = Vec3::distance(from, t.position());
        }
        {
            Track t(v);
            t.reach(10 / 3.6f);
            const Vec3 from = t.position();
            t.run(15.0f);
            state.counters["roll10"] = Vec3::distance(from, t.position());
        }
        {
            Track t(v);
            t.key("S", true);
            t.run(6.0f);
            state.counters["rev_top"] = -t.speed() * 3.6f;
        }
        {
            Track t(v);
            t.reach(31 / 3.6f);
            t.key("S", true);
            for (int i = 0; i < 600 && t.speed() > 0.05f; ++i) t.run(kFrame);
            float held = 0;
            for (; held < 3.0f && t.speed() > -0.3f; held += kFrame) t.run(kFrame);
            state.counters["rev_wait"] = held;
        }
        {
            Track t(v);
            t.reach(50 / 3.6f);
            const Vec3 from = t.position();
            t.key("S", true);
            for (int i = 0; i < 600 && t.speed() > 0.05f; ++i) t.run(kFrame);
            state.counters["brake50"] = Vec3::distance(from, t.position());
        }
        {
            Track t(v, true);
            t.reach(10);
            t.key("W", true);
            for (int i = 0; i < 600 && t.speed() > 8; ++i) t.run(kFrame);  // hold 10 m/s up to the wall
            t.key("W", false);
            float back = 0;
            for (float time = 0; time < 1.5f; time += kFrame) {
                t.run(kFrame);
                back = std::max(back, -t.speed());
            }
            state.counters["bounce"] = back;
        }
    }
}
BENCHMARK(BM_Handling)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
