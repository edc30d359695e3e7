#pragma once
// What every engine fixture is built on: frames stepped as the game's loop
// steps them and clicks on UI controls by name, the way an input script
// clicks. (test_main resets the process state around every test.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace curbside::testing {

/// An engine and the ways a test moves it on. A frame is `frameTime` seconds
/// of real time; the engine scales it and runs fixed steps inside it.
class SteppedEngine {
public:
    /// One frame at the rate the game runs headless.
    static constexpr float kFrame = 1.0f / 60.0f;

    std::unique_ptr<Engine> engine;
    float frameTime = kFrame;

    void frames(int n = 1) { engine->runFrames(n, frameTime); }
    void frames(int n, float dt) { engine->runFrames(n, dt); }
    /// Frames until `scaled` seconds of scaled time have passed.
    void seconds(float scaled) { engine->runFor(scaled, frameTime); }
    /// As many frames as fit in `real` seconds of real time, rounded.
    void framesFor(float real) { frames(static_cast<int>(std::lround(real / frameTime))); }
    /// `n` frames one fixed step long each: exactly one physics step apiece.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->frame(engine->settings().fixedDeltaTime);
    }
    /// steps(n), and a failure unless exactly `n` physics steps ran: a test
    /// that counts steps must not be thrown off by a scaled or capped frame.
    void exactSteps(int n) {
        const int64_t before = engine->fixedStepCount();
        steps(n);
        EXPECT_EQ(engine->fixedStepCount() - before, n) << "fixed steps run";
    }
    /// As many fixed steps as fit in `s` seconds, rounded.
    void stepsFor(float s) { steps(static_cast<int>(std::lround(s / engine->settings().fixedDeltaTime))); }
    /// Frames of `dt` until `done` holds, at most `limit`; how many ran, or -1.
    int framesUntil(const std::function<bool()>& done, float dt, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            engine->frame(dt);
            if (done()) return i;
        }
        return -1;
    }
    /// Frames until `done` holds or `limit` seconds of scaled time have passed.
    bool runUntil(const std::function<bool()>& done, float limit) {
        const double end = engine->time() + limit;
        while (engine->time() < end) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    /// The object named `name`, active or not; a failure when there is none.
    GameObject* obj(std::string_view name) const {
        GameObject* o = engine->findIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    /// Whether the object named `name` is there and active in the hierarchy.
    bool shown(std::string_view name) const {
        GameObject* o = obj(name);
        return o && o->activeInHierarchy();
    }
    /// A scripted click on the control named `name`, as a player's tap would
    /// land: only an active, usable button takes it.
    bool click(std::string_view name);
};

/// A test with an engine of its own.
class EngineTest : public ::testing::Test, public SteppedEngine {};

}  // namespace curbside::testing
