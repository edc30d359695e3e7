// Windowed frames are paced to the display's refresh when the swap does not wait.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/app/FramePacer.h"

namespace curbside {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;

TEST(FramePacer, EarlyFramesStartOnePeriodApartWithoutDrift) {
    FramePacer pacer;
    Clock::time_point t{};
    const Clock::duration p = FramePacer::period(60);
    Clock::time_point start = pacer.frameShown(t, 60);
    EXPECT_EQ(start, t);  // nothing to pace the first frame against
    // Frames of uneven work, all shorter than the period, and a sleep that
    // wakes a little late each time: starts stay on the 60 Hz grid.
    const int work[] = {3000, 9000, 15000, 500, 12000};
    for (int i = 1; i <= 600; ++i) {
        Clock::time_point done = start + microseconds(work[i % 5]);
        Clock::time_point wake = pacer.frameShown(done, 60);
        EXPECT_EQ(wake, t + p * i) << "frame " << i;
        start = wake + microseconds(150);  // the sleep's own lateness
    }
}

TEST(FramePacer, ALateFrameIsNotMadeUpWithABurst) {
    FramePacer pacer;
    Clock::time_point t{};
    pacer.frameShown(t, 60);
    // 40 ms of work: shown late, the next frame starts at once...
    Clock::time_point late = t + microseconds(40000);
    EXPECT_EQ(pacer.frameShown(late, 60), late);
    // ...and the one after waits a whole period from there, not from the old grid.
    EXPECT_EQ(pacer.frameShown(late + microseconds(2000), 60), late + FramePacer::period(60));
}

TEST(FramePacer, SwapsThatWaitForTheDisplayAreNeverHeldBack) {
    // A blocking swap returns about a period after the last one, give or take
    // the display's jitter; sleeping then would only risk the next refresh.
    FramePacer pacer;
    Clock::time_point t{};
    pacer.frameShown(t, 144);
    const Clock::duration p = FramePacer::period(144);
    const int jitter[] = {0, -400, 300, -900, 800};
    for (int i = 0; i < 50; ++i) {
        t += p + microseconds(jitter[i % 5]);
        EXPECT_EQ(pacer.frameShown(t, 144), t) << "frame " << i;
    }
}

TEST(FramePacer, PeriodFollowsTheRefreshRateAndFallsBackTo60) {
    struct Case {
        double hz;
        double ms;
    } cases[] = {{60, 16.667}, {144, 6.944}, {50, 20.0}, {0, 16.667}, {-1, 16.667}, {1e9, 16.667}};
    for (const Case& c : cases) {
        const double ms = std::chrono::duration<double, std::milli>(FramePacer::period(c.hz)).count();
        EXPECT_NEAR(ms, c.ms, 0.001) << c.hz << " Hz";
    }
}

}  // namespace
}  // namespace curbside
