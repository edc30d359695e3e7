#pragma once
// How long the program took to get going, counted from the exec: for the run
// report's `startup_ms` (process start to the first frame shown).

namespace curbside::StartupClock {

/// Milliseconds since the process began. Before its first static initialiser
/// runs, a process has only been exec'd and linked by the dynamic loader,
/// which run on one thread and wait for nothing (the libraries are in the page
/// cache), so the CPU time it had used by then stands for that stretch; the
/// wall time since is added to it.
double msSinceProcessStart();

}  // namespace curbside::StartupClock
