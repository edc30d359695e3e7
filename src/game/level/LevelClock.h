#pragma once
// The level clock as everything outside the run manager reads it (the fuel
// gauge's warning, the slider bar, the music's pace): one read-only view,
// taken from the run manager's own state each time it is asked, so no reader
// keeps a copy of the limit or the thresholds that could drift from it.

namespace curbside {

struct LevelClock {
    float secondsLeft = 0;  ///< remaining time (s); runs below zero once it is out
    float limit = 0;        ///< the level's time limit (s), what a refill restores; 0 until the level starts
    float yellowAt = 0;     ///< the gauge turns yellow at or below this many seconds left
    float redAt = 0;        ///< and red at or below this many
    bool running = false;   ///< counting down: a steering mode is chosen and no rewarded showing is up

    /// The run manager has started the level: the limit and the thresholds are known.
    bool started() const { return limit > 0; }
};

}  // namespace curbside
