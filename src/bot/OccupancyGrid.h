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
    /// Marks a drivable surface: a rectangle as addRect takes it, whose
    /// half-length `halfZ` runs along `axisZ`. A two-way road gets a lane
    /// each way, keeping right: on the half to the right of `axisZ` the way
    /// is along it, on the other half against it. Open ground (junctions,
    /// car parks) has no way; where it overlaps a road it wins.
    void addRoad(Vec3 center, Vec3 axisZ, float halfX, float halfZ, bool twoWay);
    /// Call after the last add and before any query.
    void finish();

    /// Metres from the cell's centre to the nearest obstacle cell (0 inside
    /// one; large outside the map's obstacles).
    float clearance(Vec3 p) const;
    bool inside(Vec3 p) const;
    /// Over a surface added with addRoad. Without any, everywhere counts.
    bool onRoad(Vec3 p) const;
    bool hasRoads() const { return hasRoads_; }
    /// Every sample along a–b has at least `radius` of clearance.
    bool segmentClear(Vec3 a, Vec3 b, float radius) const;

    /// Shortest route for a body of `radius` from `from` to `to`, as corner
    /// points (first = from, last = to). Cells closer than `radius` to an
    /// obstacle are allowed only at a steep price, so a car that starts or
    /// ends tucked between parked cars still gets out. Where roads were added
    /// the route keeps to them (off them only at a steep price, to get back
    /// on), to the middle of the lane of its way, and never runs against a
    /// lane. Empty when nothing joins.
    /// `startHeading` (unit, or zero for none) is the way the car faces at
    /// `from`: lanes behind it near the start are dear, so it does not plan
    /// to turn round where there is no room to.
    std::vector<Vec3> findPath(Vec3 from, Vec3 to, float radius, float comfort = 2.0f, Vec3 startHeading = {}) const;

    int width() const { return w_; }
    int height() const { return h_; }
    float cellSize() const { return cell_; }

private:
    /// What findPath plans for: where it starts, the body's radius and the
    /// clearance it likes, the way it faces at the start (ground plane, or zero).
    struct Trip {
        Vec3 from;
        float radius;
        float comfort;
        Vec3 startHeading;
    };

    int index(int cx, int cz) const { return cz * w_ + cx; }
    /// What entering cell `i` costs for its clearance alone.
    float clearCost(const Trip& t, int i) const;
    /// What the step from cell `from` to its neighbour `i` (by dx, dz) costs.
    float stepCost(const Trip& t, int from, int i, int dx, int dz) const;
    /// Cheapest way over the cells (A*): each reached cell's parent, empty when `goal` is out of reach.
    std::vector<int> searchCells(const Trip& t, int start, int goal) const;
    /// The corners of a chain of points that a straight run could not cut.
    std::vector<Vec3> pullString(const std::vector<Vec3>& cells, float radius) const;
    /// a -> b keeps to the roads and with the lanes (true without roads).
    bool segmentOnRoad(Vec3 a, Vec3 b) const;
    /// Metres from each cell to the nearest cell whose mask entry is (or is not, for `value` false) set.
    std::vector<float> distanceTo(const std::vector<unsigned char>& mask, bool value) const;
    bool cellOf(Vec3 p, int& cx, int& cz) const;
    /// The cells of the box centre ± (ex, ez), clamped to the map.
    void cellSpan(Vec3 center, float ex, float ez, int& x0, int& z0, int& x1, int& z1) const;
    Vec3 centreOf(int cx, int cz) const;

    Vec3 min_;
    float cell_;
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> solid_;
    std::vector<float> dist_;
    // Drivable surfaces: 0 none, 1 open ground, 2 a lane, whose way and
    // distance from its middle line follow.
    std::vector<unsigned char> road_;
    std::vector<Vec3> laneWay_;
    std::vector<float> laneOff_;
    std::vector<float> roadEdge_;  // m to the nearest cell off the roads
    bool hasRoads_ = false;
};

}  // namespace curbside::bot
