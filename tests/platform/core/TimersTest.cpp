/*
 * Steps an Engine through simulated time and checks when delayed calls and coroutine routines run,
 * and what ends them. The behaviours record each run, in lists or counters that the tests read
 * between frames. Delayed calls survive deactivation of their object, whereas routines do not;
 * destruction ends both.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

using namespace curbside;

namespace {

struct Clocked : Behaviour {
    std::vector<double> fired;
    std::vector<double> ticks;
    void Fire() { fired.push_back(Time::time()); }
    void Tick() { ticks.push_back(Time::time()); }
};

TEST(DelayedCalls, RunOnScaledTimeNeverEarly) {
    Engine engine;
    auto* c = createObject("c")->addComponent<Clocked>();
    c->invoke(&Clocked::Fire, 1.0f);
    engine.runFor(0.98f);
    EXPECT_TRUE(c->fired.empty()) << "ran early";
    engine.runFor(0.05f);
    ASSERT_EQ(c->fired.size(), 1u);
    // The small allowance covers rounding in the summed frame times; a call that ran a whole frame
    // early would still fail.
    EXPECT_GE(c->fired[0], 1.0 - 1e-6);

    // At a tenth of the time scale, one second of real time is not enough.
    c->fired.clear();
    engine.setTimeScale(0.1f);
    c->invoke(&Clocked::Fire, 0.5f);
    engine.runFrames(60);  // 1 s real = 0.1 s scaled
    EXPECT_TRUE(c->fired.empty()) << "ran on real instead of scaled time";
    // Five more real seconds add 0.5 s of scaled time, 0.6 s in all, which passes the delay of 0.5
    // s.
    engine.runFrames(60 * 5);
    EXPECT_EQ(c->fired.size(), 1u);
}

TEST(DelayedCalls, RepeatingCallFirstAtOnceThenEveryPeriod) {
    Engine engine;
    auto* c = createObject("c")->addComponent<Clocked>();
    c->invokeRepeating(&Clocked::Tick, 0.0f, 1.0f);
    engine.frame(1.0f / 60.0f);
    ASSERT_EQ(c->ticks.size(), 1u);
    engine.runFor(3.0f);
    ASSERT_EQ(c->ticks.size(), 4u);
    // Calls run only when a frame does, so a gap may differ from the period by up to one frame.
    for (size_t i = 1; i < c->ticks.size(); ++i) EXPECT_NEAR(c->ticks[i] - c->ticks[i - 1], 1.0, 1.0 / 60 + 1e-6);
}

TEST(DelayedCalls, DroppedWithTheirObjectButNotWithDeactivation) {
    Engine engine;
    GameObject* o = createObject("c");
    auto* c = o->addComponent<Clocked>();
    c->invoke(&Clocked::Fire, 0.5f);
    o->setActive(false);
    engine.runFor(0.6f);
    EXPECT_EQ(c->fired.size(), 1u) << "deactivation does not cancel a delayed call";
    // The object is still inactive here. A pending count of 1 shows that the first call left the
    // queue when it ran.
    c->invoke(&Clocked::Fire, 0.5f);
    EXPECT_EQ(engine.pendingCallCount(), 1);
    destroy(o);
    engine.runFor(1.0f);  // must not touch the freed behaviour
    EXPECT_EQ(engine.pendingCallCount(), 0);
}

struct Walker : Behaviour {
    std::vector<std::string> log;
    bool finished = false;
    Routine walk() {
        log.push_back("begin");
        co_await nextFrame();
        log.push_back("frame");
        co_await seconds(1.0f);
        log.push_back("scaled");
        co_await realSeconds(1.0f);
        log.push_back("real");
        finished = true;
    }
    // Counts once at the start and once per resumption. The int must outlive the routine, which
    // keeps the pointer across its waits.
    Routine forever(int* n) {
        for (;;) {
            ++*n;
            co_await nextFrame();
        }
    }
};

TEST(Routines, WaitFramesScaledAndRealSeconds) {
    Engine engine;
    auto* w = createObject("w")->addComponent<Walker>();
    w->startRoutine(w->walk());
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";
    engine.frame(1.0f / 60);
    EXPECT_EQ(w->log.size(), 2u);
    engine.runFor(0.9f);
    EXPECT_EQ(w->log.size(), 2u);
    int frames = 0;
    // The bound of 100 frames ends the loop if the wait never finishes. Since 0.9 s has passed,
    // about 0.1 s remains, or 6 frames of 1/60 s.
    while (w->log.size() < 3 && frames < 100) {
        engine.frame(1.0f / 60);
        ++frames;
    }
    EXPECT_NEAR(frames, 6, 1) << "one scaled second after the first frame";
    // Real seconds ignore the time scale: about 60 frames of 1/60 s at scale 0.0001.
    engine.setTimeScale(0.0001f);
    frames = 0;
    while (!w->finished && frames < 200) {
        engine.frame(1.0f / 60);
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_TRUE(w->finished);
    EXPECT_EQ(engine.activeRoutineCount(), 0);
}

TEST(Routines, StopWithObjectDeactivationDestructionAndStopAll) {
    Engine engine;
    int n = 0;
    GameObject* o = createObject("w");
    auto* w = o->addComponent<Walker>();
    w->startRoutine(w->forever(&n));
    engine.runFrames(3);
    // One count when the routine starts, plus one for each of the three frames.
    EXPECT_EQ(n, 4);
    o->setActive(false);
    engine.runFrames(3);
    EXPECT_EQ(n, 4) << "a routine must stop when its object is deactivated";

    o->setActive(true);
    w->startRoutine(w->forever(&n));
    w->stopAllRoutines();
    engine.runFrames(3);
    // Only the immediate first run of the new routine adds to the 4. Reactivating the object did
    // not revive the old one.
    EXPECT_EQ(n, 5);

    w->startRoutine(w->forever(&n));
    destroy(o);
    engine.frame(1.0f / 60);  // destruction happens at the end of this frame
    // Read after the frame, since the routine may still run in it before the object goes.
    int atDestruction = n;
    engine.runFrames(3);
    EXPECT_EQ(n, atDestruction) << "a routine must stop with its object";
    EXPECT_EQ(engine.activeRoutineCount(), 0);
}

TEST(Routines, RoutineMayStopItself) {
    Engine engine;
    struct SelfStopper : Behaviour {
        int steps = 0;
        Routine run() {
            ++steps;
            co_await nextFrame();
            ++steps;
            // Stopping from within does not cut the body short: it runs on to its next wait and is
            // never resumed from there, so steps ends at 2.
            stopAllRoutines();
            co_await nextFrame();
            ++steps;  // never reached
        }
    };
    auto* s = createObject("s")->addComponent<SelfStopper>();
    s->startRoutine(s->run());
    engine.runFrames(4);
    EXPECT_EQ(s->steps, 2);
    EXPECT_EQ(engine.activeRoutineCount(), 0);
}

}  // namespace
