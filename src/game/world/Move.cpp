#include "game/world/Move.h"

#include <cmath>

#include "game/world/Move_Path.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace curbside {

void Move::update() {
    if (!rail || iscompleted) return;
    play(!isreversed);
}

void Move::play(bool forward) {
    Move_Path* path = rail.get();
    if (!path) return;
    const int n = path->nodeCount();
    if (n < 2) return;  // no segment to run on
    int s = currentseg;
    if (s < 0 || s > n - 2) s = currentseg = 0;

    const float chord = Vec3::distance(path->nodePosition(s), path->nodePosition(s + 1));
    float step = Time::deltaTime() / chord * speed;
    // Two nodes on the same spot are crossed at once; a zero frame or speed
    // there must not turn the position into NaN for good.
    if (std::isnan(step)) step = 0;
    transition += forward ? step : -step;

    if (transition > 1) {
        transition = 0;
        ++s;
        if (s == n - 1) {
            if (!islooping) {
                currentseg = s;
                iscompleted = true;
                return;  // rests where the last frame put it
            }
            if (pingpong) {
                transition = 1;
                s = n - 2;
                isreversed = !isreversed;
            } else {
                s = 0;
            }
        }
    } else if (transition < 0) {
        transition = 1;
        const bool atStart = s == 0;
        --s;
        if (atStart) {
            if (!islooping) {
                currentseg = s;
                iscompleted = true;
                return;
            }
            if (pingpong) {
                transition = 0;
                s = 0;
                isreversed = !isreversed;
            } else {
                s = n - 2;
            }
        }
    }
    currentseg = s;

    transform().setPosition(path->SmoothPosition(s, transition));
    transform().setRotation(path->Orientation(s, transition));
}

}  // namespace curbside
