// The autopilot's own geometry: steering signs in the game's left-handed
// frame (a mirrored sign drives the car away from every bay), the
// obstacle map's distances and routes, and the speed plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "bot/OccupancyGrid.h"
#include "bot/PathFollower.h"

namespace curbside::bot {

namespace {
CarPose facing(Vec3 at, float headingDegrees) {
    CarPose p;
    p.position = at;
    p.forward = {std::sin(headingDegrees * kDeg2Rad), 0, std::cos(headingDegrees * kDeg2Rad)};
    return p;
}
}  // namespace

TEST(AutopilotSteering, TurnsTowardTheTargetForwardAndBackward) {
    struct Case {
        float heading;  // degrees, 0 faces +z, 90 faces +x
        Vec3 target;
        float forwardSign;  // expected sign of the forward pursuit angle
    };
    const Case cases[] = {
        {0, {3, 0, 6}, +1},                           // facing +z, target ahead and at +x: right
        {0, {-3, 0, 6}, -1},                          // ahead and at -x: left
        {90, {6, 0, -3}, +1},                         // facing +x, the right-hand side is -z
        {90, {6, 0, 3}, -1},  {180, {3, 0, -6}, -1},  // facing -z, +x is on the left
    };
    for (const Case& c : cases) {
        const CarPose p = facing({0, 0, 0}, c.heading);
        const float s = pursuitSteerDegrees(p, c.target, 2.6f);
        EXPECT_GT(s * c.forwardSign, 1.0f) << "heading " << c.heading;
        // The same target mirrored behind the car: backing toward a point on
        // the car's right wants right lock as well.
        const Vec3 behind = p.position * 2.0f - c.target + p.right() * (2.0f * Vec3::dot(c.target, p.right()));
        EXPECT_GT(reverseSteerDegrees(p, behind, 2.6f) * c.forwardSign, 1.0f) << "heading " << c.heading;
    }
    // Dead ahead: no steering.
    EXPECT_NEAR(pursuitSteerDegrees(facing({0, 0, 0}, 0), {0, 0, 10}, 2.6f), 0.0f, 1e-4f);
}

TEST(AutopilotSteering, PursuitArcMatchesTheBicycleModel) {
    // A target on a circle of radius R through the car: the arc's steering is atan(L / R).
    const float R = 8.0f, L = 2.6f;
    const float a = 0.6f;  // radians round the circle
    const Vec3 target{R * (1 - std::cos(a)), 0, R * std::sin(a)};
    EXPECT_NEAR(pursuitSteerDegrees(facing({0, 0, 0}, 0), target, L), std::atan(L / R) * kRad2Deg, 0.05f);
}

TEST(AutopilotMap, ClearanceIsTheDistanceToTheNearestObstacle) {
    OccupancyGrid g({-10, 0, -10}, {10, 0, 10}, 0.25f);
    g.addCircle({0, 0, 0}, 1.0f);
    g.finish();
    EXPECT_EQ(g.clearance({0, 0, 0}), 0.0f);
    for (float d : {2.0f, 4.0f, 7.0f}) {
        EXPECT_NEAR(g.clearance({d, 0, 0}), d - 1.0f, 0.3f) << d;
        EXPECT_NEAR(g.clearance({0, 0, -d}), d - 1.0f, 0.3f) << d;
        EXPECT_NEAR(g.clearance({d * 0.7071f, 0, d * 0.7071f}), d - 1.0f, 0.3f) << d;
    }
}

TEST(AutopilotMap, ClearanceIsExactlyTheDistanceToTheNearestObstacleCell) {
    // Random single-cell obstacles; each cell's clearance must be, bit for bit,
    // the straight distance between cell centres to the nearest one (what a
    // search of every obstacle gives), so no faster transform may round differently.
    struct Case {
        int w, h;
        float density;  // share of cells that are obstacles
        unsigned seed;
    } cases[] = {
        {40, 30, 0.05f, 1},      // an ordinary patch
        {1, 90, 0.03f, 2},       // one column
        {90, 1, 0.03f, 3},       // one row
        {25, 25, 0.0f, 4},       // no obstacle at all: everything is "far"
        {30, 30, 0.6f, 5},       // mostly blocked
        {420, 24, 0.01f, 6},     // long rows
        {24, 420, 0.01f, 7},     // long columns
        {300, 300, 0.0002f, 8},  // a trip's worth of map, a handful of obstacles far apart
        {3, 1100, 0.01f, 9},     // columns longer than the swept ones
    };
    const float cell = 0.5f;
    for (const Case& c : cases) {
        OccupancyGrid g({0, 0, 0}, {c.w * cell, 0, c.h * cell}, cell);
        ASSERT_EQ(g.width(), c.w);
        ASSERT_EQ(g.height(), c.h);
        std::vector<std::pair<int, int>> solid;
        unsigned state = c.seed;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        };
        for (int z = 0; z < c.h; ++z)
            for (int x = 0; x < c.w; ++x)
                if (next() < c.density) {
                    g.addRect({(x + 0.5f) * cell, 0, (z + 0.5f) * cell}, Vec3::right(), 0.01f, 0.01f);
                    solid.emplace_back(x, z);
                }
        g.finish();
        int wrong = 0;
        for (int z = 0; z < c.h; ++z)
            for (int x = 0; x < c.w; ++x) {
                long best = 1000000;  // the map's "far": 1000 cells
                for (auto [sx, sz] : solid)
                    best = std::min(best, static_cast<long>(sx - x) * (sx - x) + static_cast<long>(sz - z) * (sz - z));
                const float want = std::sqrt(static_cast<float>(best)) * cell;
                const float got = g.clearance({(x + 0.5f) * cell, 0, (z + 0.5f) * cell});
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << c.w << "x" << c.h << " seed " << c.seed << ": cell (" << x << ", " << z << ") has "
                                  << got << ", nearest obstacle at " << want;
            }
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " seed " << c.seed;
    }
}

TEST(AutopilotMap, RouteGoesThroughTheGapWithRoomToSpare) {
    // A wall across the map at z = 0 with a 6 m gap centred at x = 12.
    OccupancyGrid g({-20, 0, -20}, {20, 0, 20}, 0.5f);
    g.addRect({-8, 0, 0}, {1, 0, 0}, 17.0f, 0.5f);    // x -25..9, past the map edge
    g.addRect({18.5f, 0, 0}, {1, 0, 0}, 3.5f, 0.5f);  // x 15..22
    g.finish();
    const Vec3 from{-10, 0, -10}, to{-10, 0, 10};
    ASSERT_FALSE(g.segmentClear(from, to, 1.0f));
    const auto path = g.findPath(from, to, 1.2f);
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(path.front().x, from.x, 1e-4f);
    EXPECT_NEAR(path.back().z, to.z, 1e-4f);
    bool crossed = false;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        EXPECT_TRUE(g.segmentClear(path[i], path[i + 1], 1.2f)) << "leg " << i;
        if ((path[i].z < 0) != (path[i + 1].z < 0)) {
            const float t = -path[i].z / (path[i + 1].z - path[i].z);
            const float x = path[i].x + (path[i + 1].x - path[i].x) * t;
            EXPECT_NEAR(x, 12.0f, 1.5f) << "should cross near the middle of the gap";
            crossed = true;
        }
    }
    EXPECT_TRUE(crossed);
    // No way through at all: nothing.
    OccupancyGrid closed({-20, 0, -20}, {20, 0, 20}, 0.5f);
    closed.addRect({0, 0, 0}, {1, 0, 0}, 25.0f, 0.5f);
    closed.finish();
    EXPECT_TRUE(closed.findPath(from, to, 1.2f).empty());
}

// An L of two-way roads 10 m wide: one along z at x = 0 (z -20..20), one
// along x at z = 20 (x 0..30), a junction square where they meet, and grass
// everywhere else.
OccupancyGrid roadL() {
    OccupancyGrid g({-10, 0, -25}, {35, 0, 30}, 0.5f);
    g.addRoad({0, 0, 0}, {0, 0, 1}, 5.0f, 15.0f, true);    // z -15..15
    g.addRoad({20, 0, 20}, {1, 0, 0}, 5.0f, 15.0f, true);  // x 5..35
    g.addRoad({0, 0, 20}, {0, 0, 1}, 5.0f, 5.0f, false);   // the junction
    g.finish();
    return g;
}

TEST(AutopilotMap, RoutesKeepToTheRoadsAndToTheLaneOfTheirWay) {
    const OccupancyGrid g = roadL();
    EXPECT_TRUE(g.onRoad({3, 0, 0}));
    EXPECT_FALSE(g.onRoad({15, 0, 0})) << "the grass inside the L";
    struct Case {
        const char* what;
        Vec3 from, to;
        float laneX;  // where the first leg should run across the z road (its way's right half)
    };
    const Case cases[] = {
        {"north up the z road keeps to x > 0", {2.5f, 0, -14}, {30, 0, 22.5f}, 2.5f},
        {"south down it keeps to x < 0", {-2.5f, 0, 14}, {-2.5f, 0, -14}, -2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = g.findPath(c.from, c.to, 1.2f);
        ASSERT_GE(path.size(), 2u);
        for (size_t i = 0; i + 1 < path.size(); ++i)
            for (float t = 0; t <= 1.0f; t += 0.05f) {
                const Vec3 q = Vec3::lerpUnclamped(path[i], path[i + 1], t);
                EXPECT_TRUE(g.onRoad(q)) << "leg " << i << " leaves the road at " << q.x << ", " << q.z;
                if (q.z > -12 && q.z < 12) EXPECT_NEAR(q.x, c.laneX, 1.6f) << "leg " << i << " out of its lane";
            }
    }
    // The corner across the grass is shorter, but the route goes round by the junction.
    const auto round = g.findPath({2.5f, 0, -14}, {30, 0, 22.5f}, 1.2f);
    float longest = 0;
    for (size_t i = 0; i + 1 < round.size(); ++i) longest = std::max(longest, Vec3::distance(round[i], round[i + 1]));
    EXPECT_GT(longest, 20.0f) << "long straight legs along the roads, not a staircase";
    // Starting on the grass, it gets onto the road.
    const auto back = g.findPath({15, 0, 0}, {2.5f, 0, -14}, 1.2f);
    ASSERT_FALSE(back.empty());
    EXPECT_TRUE(g.onRoad(back.back()));
}

TEST(AutopilotPath, LooksPastTheEndAlongTheLastLegAndSlowsForCornersAndTheStop) {
    PathFollower f({{0, 0, 0}, {0, 0, 20}, {20, 0, 20}});
    f.advance({0.3f, 0, 1});
    EXPECT_NEAR(f.remaining(), 39.0f, 0.05f);
    EXPECT_LT(f.crossTrack(facing({0.3f, 0, 1}, 0)), 0.0f);  // path lies to the car's left
    const float farFromCorner = f.speedLimit(9, 3, false);
    f.advance({0, 0, 16});
    const float nearCorner = f.speedLimit(9, 3, false);
    EXPECT_NEAR(farFromCorner, 9.0f, 1e-3f);
    EXPECT_LT(nearCorner, 6.0f);
    EXPECT_GE(nearCorner, PathFollower::cornerSpeed(kPi * 0.5f, 9));
    f.advance({19, 0, 20});
    EXPECT_NEAR(f.speedLimit(9, 3, true), std::sqrt(2 * 3 * 1.0f), 0.05f);
    const Vec3 beyond = f.lookahead(4);
    EXPECT_NEAR(beyond.x, 23.0f, 0.05f);
    EXPECT_NEAR(beyond.z, 20.0f, 0.05f);
}

}  // namespace curbside::bot
