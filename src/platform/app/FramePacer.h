#pragma once
// Windowed frame pacing. A frame that is done before the display could show
// the next one waits out the rest of the refresh period instead of drawing
// frames nobody sees: swaps that do not block on vsync (software GL, some X
// servers, compositors that queue frames) would otherwise run the game flat
// out and spend a core or more for nothing. With a swap that does block, the
// frame already took its period and the pacer never waits.
#include <chrono>

namespace curbside {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// A frame has been shown at `now` on a display refreshing `refreshHz`
    /// times a second (60 when unknown). Returns when the next frame should
    /// start: `now` when this one took its period or longer. Early frames are
    /// spaced a whole period apart from the last paced start, so the rate
    /// holds without drift; a late frame restarts the count, with no burst of
    /// frames to catch up.
    Clock::time_point frameShown(Clock::time_point now, double refreshHz);

    /// The period for `refreshHz` (60 Hz when it is not a sensible rate).
    static Clock::duration period(double refreshHz);

private:
    Clock::time_point from_{};
    bool started_ = false;
};

}  // namespace curbside
