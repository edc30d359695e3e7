/*
 * Samples position and rotation along a chain of nodes. start() fills the list, and each sampler
 * passes its segment through validSegment, then reads the node transforms at that moment. A single
 * node answers for the whole rail; an empty list gives default values.
 */
#include "game/world/Move_Path.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/math/QuatBlend.h"

namespace curbside {

void Move_Path::start() {
    nodes.clear();
    for (Transform* t : transform().gatherChildren(false)) nodes.emplace_back(t);
}

Vec3 Move_Path::nodePosition(int i) const {
    if (i < 0 || i >= nodeCount()) return {};
    Transform* t = nodes[static_cast<size_t>(i)].get();
    return t ? t->position() : Vec3{};
}

Quat Move_Path::nodeRotation(int i) const {
    if (i < 0 || i >= nodeCount()) return {};
    Transform* t = nodes[static_cast<size_t>(i)].get();
    return t ? t->rotation() : Quat{};
}

int Move_Path::validSegment(int seg) const {
    if (nodeCount() < 2) return -1;
    // With 4 nodes the last segment is 2, so 5 becomes 2 and -1 becomes 0. Callers can then read
    // node seg + 1 without a check.
    return std::clamp(seg, 0, nodeCount() - 2);
}

Vec3 Move_Path::SmoothPosition(int seg, float ratio) const {
    seg = validSegment(seg);
    if (seg < 0) return nodeCount() == 1 ? nodePosition(0) : Vec3{};
    const Vec3 p1 = nodePosition(seg);
    const Vec3 p2 = nodePosition(seg + 1);
    // An end segment has no outer neighbour, so its own end node is used twice. The curve still
    // gives p1 at ratio 0 and p2 at 1.
    const Vec3 p0 = seg == 0 ? p1 : nodePosition(seg - 1);
    const Vec3 p3 = seg + 2 == nodeCount() ? p2 : nodePosition(seg + 2);
    const float t = ratio, t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (-p0 + p1 * 3.0f - p2 * 3.0f + p3) * t3) *
        0.5f;
}

Vec3 Move_Path::LinearPosition(int seg, float ratio) const {
    seg = validSegment(seg);
    if (seg < 0) return nodeCount() == 1 ? nodePosition(0) : Vec3{};
    const Vec3 a = nodePosition(seg);
    return a + (nodePosition(seg + 1) - a) * maths::clamp01(ratio);
}

Quat Move_Path::Orientation(int seg, float ratio) const {
    seg = validSegment(seg);
    if (seg < 0) return nodeCount() == 1 ? nodeRotation(0) : Quat{};
    return nlerp(nodeRotation(seg), nodeRotation(seg + 1), ratio);
}

}  // namespace curbside
