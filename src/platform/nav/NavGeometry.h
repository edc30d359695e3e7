#pragma once
// Triangle soup of the drivable surfaces a navigation mesh is built from.
// World space, metres. A triangle (a, b, c) faces up when
// cross(b - a, c - a) points up (+y); triangles facing down are not drivable.
#include <vector>

#include "platform/math/Math.h"

namespace curbside {

struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  ///< three per triangle, into `vertices`

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool empty() const { return indices.empty(); }

    void addTriangle(Vec3 a, Vec3 b, Vec3 c);
    /// A solid box: `size` is the full extent along each local axis, turned by
    /// `rotation` about its centre. Every face is wound to face outwards.
    void addBox(Vec3 center, Vec3 size, Quat rotation = Quat::identity());
    /// The same, with the corners already placed in the world (in the order
    /// ---, +--, -+-, ++-, --+, +-+, -++, +++ of the local axes).
    void addBoxCorners(const Vec3 (&corners)[8]);
    void append(const NavGeometry& other);
};

}  // namespace curbside
