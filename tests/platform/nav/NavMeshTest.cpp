/*
 * Checks the way from triangles to a drivable mesh: geometry is made by hand or gathered from
 * NavSurface components, built, then questioned with nearestPoint and pathLength. Both answer with
 * an optional value, so a missing result is itself something to test. The first groups use
 * NavGeometry and NavMesh directly, while the bad-input cases and the NavSurface fixture go
 * through a NavigationSystem owned by an Engine and read failures from the log.
 */
#include "platform/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavigationSystem.h"

namespace curbside {
namespace {

// An L of two 8 m roads: 40 m along +x, then 40 m up +z at its far end.
NavGeometry lRoad() {
    // The boxes are centred 0.1 m down and 0.2 m thick, so their tops lie at y = 0. They overlap
    // over x 32 to 40 and z 0 to 4, which joins the two roads.
    NavGeometry g;
    g.addBox({20, -0.1f, 0}, {40, 0.2f, 8});
    g.addBox({36, -0.1f, 20}, {8, 0.2f, 40});
    return g;
}

TEST(NavGeometryTest, BoxFacesPointOutwards) {
    struct Case {
        const char* what;
        Vec3 center, size;
        Quat rotation;
    };
    const Case cases[] = {
        {"axis aligned", {0, 0, 0}, {4, 1, 2}, Quat::identity()},
        {"turned about y", {5, 2, -3}, {10, 0.2f, 3}, Quat::angleAxis(37, Vec3::up())},
        {"tilted", {0, 0, 0}, {2, 2, 6}, Quat::angleAxis(25, Vec3::right()) * Quat::angleAxis(70, Vec3::up())},
    };
    for (const Case& c : cases) {
        NavGeometry g;
        g.addBox(c.center, c.size, c.rotation);
        ASSERT_EQ(g.triangleCount(), 12) << c.what;
        int facingUp = 0;
        for (int t = 0; t < 12; ++t) {
            const Vec3 a = g.vertices[g.indices[t * 3]], b = g.vertices[g.indices[t * 3 + 1]],
                       d = g.vertices[g.indices[t * 3 + 2]];
            // The cross product follows the winding order. In a convex box an outward normal
            // points the same way as the line from the centre to the triangle, so the dot product
            // is positive.
            const Vec3 n = Vec3::cross(b - a, d - a);
            const Vec3 mid = (a + b + d) / 3.0f;
            EXPECT_GT(Vec3::dot(n, mid - c.center), 0) << c.what << " triangle " << t;
            // Tilted by 25 degrees, the top still has a normal y of about 0.91, while a side
            // reaches at most about 0.42, so 0.8 separates them in all three cases.
            if (n.normalized().y > 0.8f) ++facingUp;
        }
        EXPECT_EQ(facingUp, 2) << c.what << ": exactly the top face is drivable";
    }
}

TEST(NavGeometryTest, AppendOffsetsIndices) {
    NavGeometry a, b;
    a.addTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    b.addTriangle({5, 0, 0}, {5, 0, 1}, {6, 0, 0});
    a.append(b);
    ASSERT_EQ(a.triangleCount(), 2);
    // The appended indices must be shifted past the vertices already there; unshifted, slot 3
    // would find a's corner at the origin instead.
    EXPECT_EQ(a.vertices[a.indices[3]], (Vec3{5, 0, 0}));
    EXPECT_EQ(a.vertices[a.indices[5]], (Vec3{6, 0, 0}));
}

TEST(NavMeshTest, BuildsAnLShapedRoadAndPathsAlongIt) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(lRoad())) << mesh.lastError();
    EXPECT_GT(mesh.polygonCount(), 0);
    const Vec3 ext{2, 2, 2};

    // The radius is kept clear of the edges: 1 m in from the road's side is
    // the last drivable line.
    auto onRoad = mesh.nearestPoint({10, 0.5f, 0}, ext);
    ASSERT_TRUE(onRoad);
    EXPECT_NEAR(onRoad->y, 0.0f, 0.15f);
    auto nearEdge = mesh.nearestPoint({10, 0, 3.9f}, ext);
    ASSERT_TRUE(nearEdge);
    // The road's side is at z = 4 and 1 m is kept clear, so the point should land near z = 3. The
    // band leaves room for the mesh's coarse edges.
    EXPECT_LT(nearEdge->z, 3.2f);
    EXPECT_GT(nearEdge->z, 2.6f);
    EXPECT_FALSE(mesh.nearestPoint({10, 0, 20}, ext)) << "the empty corner of the L is not road";

    // Around the corner, not across the empty quarter: longer than the straight line.
    auto length = mesh.pathLength({4, 0, 0}, {36, 0, 36}, ext);
    ASSERT_TRUE(length);
    // About 48.2 m straight, so the path must exceed 56.2 m. Following the two axes takes 32 + 36
    // = 68 m, which stays under the upper limit.
    const float straight = Vec3::distance({4, 0, 0}, {36, 0, 36});
    EXPECT_GT(*length, straight + 8.0f);
    EXPECT_LT(*length, 70.0f);
}

TEST(NavMeshTest, SeparateRoadsHaveNoPathBetweenThem) {
    NavGeometry g;
    g.addBox({0, -0.1f, 0}, {20, 0.2f, 8});
    g.addBox({0, -0.1f, 30}, {20, 0.2f, 8});
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(g)) << mesh.lastError();
    const Vec3 ext{2, 2, 2};
    // Shows that the far road is in the mesh, so the missing path below means no connection rather
    // than a missing end point.
    ASSERT_TRUE(mesh.nearestPoint({0, 0, 30}, ext));
    EXPECT_FALSE(mesh.pathLength({0, 0, 0}, {0, 0, 30}, ext));
}

TEST(NavMeshTest, BadGeometryFailsWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        NavGeometry geometry;
        const char* reason;  // part of the logged reason
    };
    NavGeometry downward;  // a lot wound upside down
    // The edges (20, 0, 0) and (0, 0, 20) give a cross product with y = -400, so this faces down.
    downward.addTriangle({0, 0, 0}, {20, 0, 0}, {0, 0, 20});
    NavGeometry narrow;  // 1.5 m wide: nothing is left once 1 m is kept from each side
    narrow.addBox({0, -0.1f, 0}, {30, 0.2f, 1.5f});
    NavGeometry ragged;
    ragged.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    ragged.indices = {0, 1};
    NavGeometry outOfRange;
    outOfRange.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    outOfRange.indices = {0, 1, 3};
    NavGeometry notFinite;
    notFinite.addTriangle({0, 0, 0}, {0, nan, 10}, {10, 0, 0});
    NavGeometry steep;  // a 45 degree ramp
    // Wound to face up, with a normal y of about 0.71, so it is the slope that rules it out, under
    // the same reason as the downward lot.
    steep.addTriangle({0, 0, 0}, {0, 20, 20}, {20, 0, 0});
    steep.addTriangle({20, 0, 0}, {0, 20, 20}, {20, 20, 20});

    Case cases[] = {
        {"empty", {}, "no triangles"},
        {"index count", ragged, "not a multiple of 3"},
        {"index range", outOfRange, "outside the 3 vertices"},
        {"not finite", notFinite, "not a finite number"},
        {"facing down", downward, "faces up"},
        {"too steep", steep, "faces up"},
        {"too narrow", narrow, "drivable"},
    };
    for (Case& c : cases) {
        Engine engine;
        auto* nav = engine.addSystem(std::make_unique<NavigationSystem>());
        // The log is shared between cases, so it is emptied before the build to make the count of
        // one line hold for this case.
        Log::clear();
        EXPECT_FALSE(nav->build(c.geometry)) << c.what;
        EXPECT_FALSE(nav->hasMesh()) << c.what;
        ASSERT_EQ(Log::lines().size(), 1u) << c.what;
        const std::string& line = Log::lines()[0].text;
        // rfind with position 0 tests for a prefix: it looks for a match at the very start and
        // nowhere else.
        EXPECT_EQ(line.rfind("navmesh build failed: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;
        EXPECT_EQ(Log::lines()[0].level, LogLevel::Error);
        // Stepping with no mesh is harmless.
        engine.runFrames(5);
    }
}

TEST(NavMeshTest, AFailedRebuildLeavesNoOldMeshBehind) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(lRoad()));
    // The earlier mesh must go too, or queries would keep answering for a road that is no longer
    // the input.
    EXPECT_FALSE(mesh.build(NavGeometry{}));
    EXPECT_FALSE(mesh.built());
    EXPECT_FALSE(mesh.nearestPoint({10, 0, 0}, {2, 2, 2}));
    EXPECT_EQ(mesh.polygonCount(), 0);
}

TEST(NavMeshTest, TooLargeAnAreaForOneTileIsRefused) {
    NavGeometry g;
    g.addBox({0, -0.1f, 0}, {5000, 0.2f, 5000});
    NavBuildSettings s;
    NavMesh mesh;
    EXPECT_FALSE(mesh.build(g, s));
    EXPECT_NE(mesh.lastError().find("too large"), std::string::npos) << mesh.lastError();
}

class NavSurfaceTest : public ::testing::Test {
protected:
    // The engine owns the system; nav is a plain pointer into it, valid as long as the fixture's
    // engine.
    void SetUp() override { nav = engine.addSystem(std::make_unique<NavigationSystem>()); }
    // pos is the centre of the box, so the drivable top lies at pos.y plus half of size.y.
    NavSurface* box(const char* name, Vec3 pos, Vec3 size, float headingDeg = 0) {
        GameObject* o = engine.createObject(name);
        o->transform().setPosition(pos);
        o->transform().setRotation(Quat::angleAxis(headingDeg, Vec3::up()));
        auto* s = o->addComponent<NavSurface>();
        s->size = size;
        return s;
    }
    Engine engine;
    NavigationSystem* nav = nullptr;
};

TEST_F(NavSurfaceTest, BuildFromSceneGathersEnabledSurfacesOnly) {
    // Two road ends joined only by a bridge that is switched off.
    box("west", {-20, -0.1f, 0}, {20, 0.2f, 8});
    box("east", {20, -0.1f, 0}, {20, 0.2f, 8});
    // Spans x -11 to 11 and so overlaps each road end, which stop at -10 and 10, by 1 m.
    NavSurface* bridge = box("bridge", {0, -0.1f, 0}, {22, 0.2f, 8});
    bridge->setEnabled(false);
    // Switches off the whole object, where the bridge above has just its component disabled; both
    // must be left out.
    box("hidden lot", {0, -0.1f, 40}, {20, 0.2f, 20})->gameObject().setActive(false);

    ASSERT_TRUE(nav->buildFromScene());
    const Vec3 ext{2, 2, 2};
    EXPECT_TRUE(nav->mesh().nearestPoint({-20, 0, 0}, ext));
    EXPECT_TRUE(nav->mesh().nearestPoint({20, 0, 0}, ext));
    EXPECT_FALSE(nav->mesh().pathLength({-20, 0, 0}, {20, 0, 0}, ext)) << "the disabled bridge must not join them";
    EXPECT_FALSE(nav->mesh().nearestPoint({0, 0, 40}, ext)) << "an inactive object's surface is left out";

    bridge->setEnabled(true);
    ASSERT_TRUE(nav->buildFromScene());
    auto length = nav->mesh().pathLength({-20, 0, 0}, {20, 0, 0}, ext);
    ASSERT_TRUE(length);
    EXPECT_NEAR(*length, 40.0f, 1.0f);
}

TEST_F(NavSurfaceTest, SurfacesFollowTheirObjectsTurnAndScale) {
    // A road laid along z by turning a box that is long in x.
    NavSurface* road = box("road", {0, 2, 0}, {40, 0.2f, 8}, 90);
    road->gameObject().transform().setLocalScale({0.5f, 1, 1});  // 20 m long after scaling
    ASSERT_TRUE(nav->buildFromScene());
    const Vec3 ext{2, 2, 2};
    // Turned, the road runs from z = -10 to 10, and 1 m is kept clear, so z = 9 is about the last
    // drivable point. Unscaled it would reach z = 20, and the query at 14 would find it.
    auto far = nav->mesh().nearestPoint({0, 2, 9}, ext);
    ASSERT_TRUE(far);
    EXPECT_NEAR(far->y, 2.1f, 0.15f);
    EXPECT_FALSE(nav->mesh().nearestPoint({0, 2, 14}, ext)) << "scaled to 20 m, the road ends at z = 10";
    EXPECT_FALSE(nav->mesh().nearestPoint({9, 2, 0}, ext)) << "turned, the road is 8 m wide across x";
}

TEST_F(NavSurfaceTest, MeshSurfaceKeepsTrianglesFacingUpUnderAMirroringScale) {
    GameObject* o = engine.createObject("lot");
    auto* s = o->addComponent<NavSurface>();
    s->shape = NavSurface::Shape::Mesh;
    s->mesh.addTriangle({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10});
    s->mesh.addTriangle({-10, 0, -10}, {10, 0, 10}, {10, 0, -10});
    s->mesh.indices.insert(s->mesh.indices.end(), {0, 1, 99});  // a broken triangle is skipped, not fatal
    // Mirroring x reverses the winding: the first triangle's normal y goes from 400 to -400.
    // Unless the order of its corners is turned back, the lot would face down and the build would
    // fail.
    o->transform().setLocalScale({-1, 1, 1});
    ASSERT_TRUE(nav->buildFromScene()) << nav->mesh().lastError();
    EXPECT_TRUE(nav->mesh().nearestPoint({0, 0, 0}, {1, 1, 1}));
    EXPECT_TRUE(Log::contains("NavSurface on 'lot': skipped 1 triangles with indices outside its mesh"));
}

TEST_F(NavSurfaceTest, ASceneWithoutSurfacesLogsAndBuildsNothing) {
    // Fails with a reason of its own, different from the "no triangles" given for empty geometry.
    EXPECT_FALSE(nav->buildFromScene());
    EXPECT_FALSE(nav->hasMesh());
    EXPECT_TRUE(Log::contains("navmesh build failed: the scene has no NavSurface"));
}

}  // namespace
}  // namespace curbside
