#include "platform/app/FramePacer.h"

namespace curbside {

namespace {
// A swap that returned this close to the period did wait for the display;
// sleeping the sliver left could make the next frame miss its refresh.
constexpr auto kSlack = std::chrono::microseconds(1000);
}  // namespace

FramePacer::Clock::duration FramePacer::period(double refreshHz) {
    if (!(refreshHz >= 10 && refreshHz <= 1000)) refreshHz = 60;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refreshHz));
}

FramePacer::Clock::time_point FramePacer::frameShown(Clock::time_point now, double refreshHz) {
    const Clock::duration p = period(refreshHz);
    if (started_ && now + kSlack < from_ + p) {
        from_ += p;
        return from_;
    }
    started_ = true;
    from_ = now;
    return now;
}

}  // namespace curbside
