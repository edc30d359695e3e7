#pragma once
// Carries its object along a Move_Path: once, round and round, or back and
// forth. The step is measured on each segment's chord and the overshoot at a
// node is dropped, so every node is touched exactly.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class Move_Path;

class Move : public Behaviour {
public:
    Ref<Move_Path> rail;       ///< the rail to follow; none: the mover stands still
    float speed = 2.5f;        ///< units per second along the chord
    int currentseg = 0;        ///< from node currentseg to currentseg + 1
    bool islooping = false;    ///< go on past the ends
    bool isreversed = false;   ///< heading toward lower nodes
    bool pingpong = false;     ///< with islooping: turn round at the ends instead of wrapping
    float transition = 0;      ///< 0 at the segment's first node, 1 at its second
    bool iscompleted = false;  ///< a one-way run has ended; never moves again

    void update() override;
    /// Advances by one frame, toward higher nodes when `forward`.
    void play(bool forward);
};

}  // namespace curbside
