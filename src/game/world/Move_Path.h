#pragma once
// A rail for props and pedestrians: the rail object and the active objects
// below it, in depth-first order, are its nodes. Nodes are read live, so
// moving one bends the rail.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {

class Transform;

class Move_Path : public Behaviour {
public:
    std::vector<Ref<Transform>> nodes;  ///< gathered before the first frame

    void start() override;

    /// Point on the Catmull-Rom curve through the nodes; `ratio` is not clamped.
    Vec3 SmoothPosition(int seg, float ratio) const;
    /// Point on the straight segment, `ratio` clamped to 0..1.
    Vec3 LinearPosition(int seg, float ratio) const;
    /// Rotation blended from node seg's to node seg + 1's, `ratio` clamped to 0..1.
    Quat Orientation(int seg, float ratio) const;

    int nodeCount() const { return static_cast<int>(nodes.size()); }
    Vec3 nodePosition(int i) const;
    Quat nodeRotation(int i) const;

private:
    /// A segment index that exists (a rail of fewer than two nodes has none: -1).
    int validSegment(int seg) const;
};

}  // namespace curbside
