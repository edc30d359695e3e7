/*
 * Adds the CPU time used before this file's statics were initialised to the steady-clock time
 * passed since then, so only the first stretch is an estimate.
 */
#include "platform/app/StartupClock.h"

#include <time.h>

#include <chrono>

namespace curbside::StartupClock {

namespace {

double cpuMsSoFar() {
#ifdef CLOCK_PROCESS_CPUTIME_ID
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0)
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
#endif
    // Without that clock, or when reading it fails, the stretch before the statics counts as
    // nothing.
    return 0;
}

struct Origin {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double beforeMs = cpuMsSoFar();
};

// Initialised with the program's statics, before main.
const Origin origin;

}  // namespace

double msSinceProcessStart() {
    return origin.beforeMs +
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin.wall).count();
}

}  // namespace curbside::StartupClock
