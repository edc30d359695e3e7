#pragma once
// A flat map of where the car cannot go, for planning a drive across the
// town. Cells know how far they are from the nearest obstacle, so one map
// serves any car width, and the planner can keep to the middle of a gap
// instead of scraping along kerbside trees.
#include <vector>

#include "platform/math/Math.h"

namespace curbside::bot {

class OccupancyGrid {
public:
    /// Covers x in [min.x, max.x] and z in [min.z, max.z] with square cells (y is ignored).
    OccupancyGrid(Vec3 min, Vec3 max, float cellSize = 0.5f);

    /// A rectangle centred at `center` whose half-lengths run along `axisX`
    /// (unit, in the ground plane) and the perpendicular ground axis.
    void addRect(Vec3 center, Vec3 axisX, float halfX, float halfZ);
    void addCircle(Vec3 center, float radius);
    /// Call after the last add and before any query.
    void finish();

    /// Metres from the cell's centre to the nearest obstacle cell (0 inside
    /// one; large outside the map's obstacles).
    float clearance(Vec3 p) const;
    bool inside(Vec3 p) const;
    /// Every sample along a–b has at least `radius` of clearance.
    bool segmentClear(Vec3 a, Vec3 b, float radius) const;

    /// Shortest route for a body of `radius` from `from` to `to`, as corner
    /// points (first = from, last = to). Cells closer than `radius` to an
    /// obstacle are allowed only at a steep price, so a car that starts or
    /// ends tucked between parked cars still gets out. Empty when nothing joins.
    std::vector<Vec3> findPath(Vec3 from, Vec3 to, float radius, float comfort = 2.0f) const;

    int width() const { return w_; }
    int height() const { return h_; }
    float cellSize() const { return cell_; }

private:
    int index(int cx, int cz) const { return cz * w_ + cx; }
    bool cellOf(Vec3 p, int& cx, int& cz) const;
    Vec3 centreOf(int cx, int cz) const;

    Vec3 min_;
    float cell_;
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> solid_;
    std::vector<float> dist_;
};

} // namespace curbside::bot
