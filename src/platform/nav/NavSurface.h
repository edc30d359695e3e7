#pragma once
// Marks a drivable surface (a road, a car park) for NavigationSystem::buildFromScene:
// either a box around the object or a triangle mesh, both in the object's local
// space so the surface follows the object's place, turn and scale.
#include "platform/core/Component.h"
#include "platform/nav/NavGeometry.h"

namespace curbside {

class NavSurface : public Component {
public:
    enum class Shape { Box, Mesh };

    Shape shape = Shape::Box;
    Vec3 center{};                  ///< box centre in local space (m)
    Vec3 size{10.0f, 0.2f, 10.0f};  ///< box extent along the local axes (m)
    NavGeometry mesh;               ///< local-space triangles, used when shape is Mesh
    /// A road along the local z axis with one lane each way: traffic keeps to
    /// the half on the right of its way (+x when going +z). False for open
    /// ground such as junctions, car parks and driveways.
    bool twoWay = false;

    /// Adds this surface, in world space, to `out`.
    void appendTo(NavGeometry& out) const;
};

}  // namespace curbside
