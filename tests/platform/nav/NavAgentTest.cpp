/*
 * Drives navigation agents over small roads and squares made of boxes, and checks how they move,
 * turn, keep their paths and report trouble in the log. The fixture owns an engine with a
 * navigation system. A typical test builds a mesh, makes a car, sets a destination and steps the
 * engine at sixty frames a second. The mesh has to come first, since setDestination returns false
 * without one. The scene tests use an engine of their own to check that a mesh lives as long as
 * its level, and what an agent does with no navigation system at all.
 */
#include "platform/nav/NavAgent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavigationSystem.h"

namespace curbside {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Boxes are given by centre and full size, and their tops lie at y = 0. The first road covers x 0
// to 40 and z -4 to 4, the second x 32 to 40 and z 0 to 40. They overlap at the corner; the
// quarter with x below 32 and z above 4 is empty.
NavGeometry lRoad() {
    NavGeometry g;
    g.addBox({20, -0.1f, 0}, {40, 0.2f, 8});
    g.addBox({36, -0.1f, 20}, {8, 0.2f, 40});
    return g;
}

// Centred on the origin, so square(60) reaches 30 m each way.
NavGeometry square(float side) {
    NavGeometry g;
    g.addBox({0, -0.1f, 0}, {side, 0.2f, side});
    return g;
}

// x comes first in atan2, so 0 is +z and 90 is +x, wrapped to the 0 to 360 range.
float headingOf(const Transform& t) {
    const Vec3 f = t.forward();
    return maths::wrap360(std::atan2(f.x, f.z) * kRad2Deg);
}

class NavAgentTest : public ::testing::Test {
protected:
    // The engine owns the system; nav is a plain pointer to it and is good as long as the engine
    // lives.
    void SetUp() override { nav = engine.addSystem(std::make_unique<NavigationSystem>()); }

    // The values set here are the ones the tests' sums rest on: 6 m/s is reached in 0.6 s. Tests
    // that need others change them on the returned agent.
    NavAgent* car(const char* name, Vec3 at, float headingDeg = 0) {
        GameObject* o = engine.createObject(name);
        o->transform().setPosition(at);
        o->transform().setRotation(Quat::angleAxis(headingDeg, Vec3::up()));
        auto* a = o->addComponent<NavAgent>();
        a->speed = 6;
        a->acceleration = 10;
        a->angularSpeed = 360;
        return a;
    }

    /// Runs until the agent has arrived (or `limit` seconds pass); returns the seconds taken.
    float driveUntilArrived(NavAgent* a, float limit) {
        float t = 0;
        while (t < limit) {
            engine.runFrames(1, kStep);
            t += kStep;
            // Both conditions are needed, or a car rolling over its goal would count as arrived.
            // An agent without a path also reads 0 and stands still, so this returns after one
            // step for it. Reaching the limit is not reported as a failure; callers check the
            // position themselves.
            if (a->remainingDistance() < 0.05f && a->velocity().length() < 0.05f) break;
        }
        return t;
    }

    Engine engine;
    NavigationSystem* nav = nullptr;
};

TEST_F(NavAgentTest, DrivesAroundTheCornerAndRemainingDistanceFallsToZero) {
    ASSERT_TRUE(nav->build(lRoad()));
    NavAgent* a = car("car", {4, 0, 0});
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f) << "no destination yet reads as arrived";
    engine.runFrames(3, kStep);
    EXPECT_EQ(a->remainingDistance(), 0.0f);

    const Vec3 goal{36, 0, 36};
    ASSERT_TRUE(a->setDestination(goal));
    EXPECT_TRUE(a->hasPath());
    // Measured at once and along the road, not straight across the empty quarter.
    const float start = a->remainingDistance();
    // The straight line is about 48 m, so this asks for more than 56 m. Along the middle of both
    // roads it would be 32 + 36 = 68 m, which the upper limit of 70 just allows.
    EXPECT_GT(start, Vec3::distance({4, 0, 0}, goal) + 8.0f);
    EXPECT_LT(start, 70.0f);

    float previous = start;
    bool rose = false;
    bool leftRoad = false;
    // At most 30 seconds of frames, so a stuck car fails the checks below instead of hanging the
    // test.
    for (int i = 0; i < 60 * 30 && a->remainingDistance() > 0.05f; ++i) {
        engine.runFrames(1, kStep);
        rose = rose || a->remainingDistance() > previous + 0.05f;
        previous = a->remainingDistance();
        const Vec3 p = a->transform().position();
        // The two boxes with 0.1 m to spare. A car that cuts the corner has x below 31.9 and z
        // above 4, which is in neither.
        const bool onA = p.x >= -0.1f && p.x <= 40.1f && std::fabs(p.z) <= 4.0f;
        const bool onB = p.x >= 31.9f && p.x <= 40.1f && p.z >= -4.0f && p.z <= 40.1f;
        leftRoad = leftRoad || !(onA || onB);
    }
    EXPECT_FALSE(rose) << "the remaining distance only falls on the way";
    EXPECT_FALSE(leftRoad) << "the car cut across the corner";
    EXPECT_LT(a->remainingDistance(), 0.05f);
    EXPECT_LT(Vec3::distance(a->transform().position(), goal), 0.2f);
    // Arriving does not drop the path; resetPath does.
    EXPECT_TRUE(a->hasPath());
    // At 6 m/s the ~62 m drive takes ten seconds or so, not far more.
    EXPECT_LT(engine.time(), 20.0);
    a->resetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
}

TEST_F(NavAgentTest, SpeedZeroHoldsTheCarAndItGoesOnWhenRaised) {
    ASSERT_TRUE(nav->build(lRoad()));
    NavAgent* a = car("car", {4, 0, 0});
    a->speed = 0;
    ASSERT_TRUE(a->setDestination({36, 0, 36}));
    // One frame first, so that a small shift as the agent is set on the mesh does not count as
    // movement.
    engine.runFrames(1, kStep);
    const Vec3 held = a->transform().position();
    const float remaining = a->remainingDistance();
    engine.runFor(3.0f, kStep);
    EXPECT_LT(Vec3::distance(a->transform().position(), held), 0.01f);
    EXPECT_NEAR(a->remainingDistance(), remaining, 0.01f);
    EXPECT_TRUE(a->hasPath());

    a->speed = 6;
    engine.runFor(1.0f, kStep);
    // From rest, one second allows 1.8 m of speeding up and 0.4 s at 6 m/s, about 4.2 m in all; 2
    // m leaves room for the turn.
    EXPECT_GT(Vec3::distance(a->transform().position(), held), 2.0f);

    // Stopping at speed: brakes at its acceleration (6 m/s at 10 m/s^2 is 0.6 s), then stays.
    a->speed = 0;
    engine.runFor(0.8f, kStep);
    EXPECT_LT(a->velocity().length(), 0.01f);
    const Vec3 stopped = a->transform().position();
    engine.runFor(2.0f, kStep);
    EXPECT_LT(Vec3::distance(a->transform().position(), stopped), 0.01f);
}

// A destination can be given while the agent is stopped. It is kept, and the car sets off once
// isStopped is cleared, with no second call.
TEST_F(NavAgentTest, IsStoppedHoldsButKeepsThePath) {
    ASSERT_TRUE(nav->build(lRoad()));
    NavAgent* a = car("car", {4, 0, 0});
    a->isStopped = true;
    ASSERT_TRUE(a->setDestination({30, 0, 0}));
    engine.runFor(2.0f, kStep);
    EXPECT_NEAR(a->transform().position().x, 4.0f, 0.01f);
    EXPECT_TRUE(a->hasPath());
    a->isStopped = false;
    driveUntilArrived(a, 15);
    EXPECT_NEAR(a->transform().position().x, 30.0f, 0.2f);
}

TEST_F(NavAgentTest, FacesItsDirectionOfTravel) {
    struct Case {
        Vec3 goal;
        float heading;  // degrees: 0 faces +z, 90 faces +x
    };
    const Case cases[] = {
        {{20, 0, 0}, 90},
        {{-20, 0, 0}, 270},
        {{0, 0, -20}, 180},
        {{0, 0, 20}, 0},
    };
    ASSERT_TRUE(nav->build(square(60)));
    for (const Case& c : cases) {
        NavAgent* a = car("car", {0, 0, 0}, 45);  // starts facing between +z and +x
        ASSERT_TRUE(a->setDestination(c.goal));
        // The largest turn, 135 degrees, takes under 0.4 s at 360 degrees a second, and 20 m
        // cannot be covered in one second. The car is therefore still moving, with its turn done,
        // when it is checked.
        engine.runFor(1.0f, kStep);
        const float h = headingOf(a->transform());
        // Compared as a difference of angles, so 359 counts as one degree from 0.
        EXPECT_NEAR(maths::deltaAngle(h, c.heading), 0.0f, 3.0f) << "goal " << c.goal.x << ", " << c.goal.z;
        EXPECT_NEAR(a->transform().eulerAngles().y, c.heading == 0 ? 0 : c.heading, 3.0f);
        const Vec3 fwd = a->transform().forward();
        EXPECT_GT(Vec3::dot(fwd, a->velocity().normalized()), 0.99f);
        // The next car starts at the same spot, so this one is destroyed and a frame run before
        // the loop goes on.
        engine.destroy(&a->gameObject());
        engine.runFrames(1, kStep);
    }
}

TEST_F(NavAgentTest, TurnsNoFasterThanItsAngularSpeed) {
    ASSERT_TRUE(nav->build(square(60)));
    NavAgent* a = car("car", {0, 0, 0}, 0);
    a->angularSpeed = 45;
    ASSERT_TRUE(a->setDestination({20, 0, 0}));
    engine.runFor(0.5f, kStep);
    const float h = headingOf(a->transform());
    EXPECT_GT(h, 5.0f);
    // 45 * 0.5 is 22.5 degrees, with one degree to spare. After 2.5 s in all it could have turned
    // 112.5, so the 90 it needs is done by then.
    EXPECT_LT(h, 23.5f);  // 45 deg/s for half a second
    engine.runFor(2.0f, kStep);
    EXPECT_NEAR(headingOf(a->transform()), 90.0f, 2.0f);
    // At rest it holds its heading instead of spinning back.
    driveUntilArrived(a, 10);
    engine.runFor(1.0f, kStep);
    EXPECT_NEAR(headingOf(a->transform()), 90.0f, 2.0f);
}

TEST_F(NavAgentTest, DestinationsOffTheMeshAreSnappedOrRefused) {
    ASSERT_TRUE(nav->build(lRoad()));
    NavAgent* a = car("car", {4, 0, 0});

    // Far away: refused, and nothing changes.
    EXPECT_FALSE(a->setDestination({500, 0, 500}));
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f);

    // A checkpoint on the kerb, a little beside the road, lands on the road.
    ASSERT_TRUE(a->setDestination({20, 1.0f, 6.5f}));
    EXPECT_LE(a->destination().z, 3.05f);
    EXPECT_NEAR(a->destination().x, 20.0f, 0.5f);
    EXPECT_NEAR(a->destination().y, 0.0f, 0.15f);

    // A later bad request keeps the good path.
    EXPECT_FALSE(a->setDestination({-300, 0, 0}));
    EXPECT_TRUE(a->hasPath());
    driveUntilArrived(a, 15);
    EXPECT_LT(Vec3::distance(a->transform().position(), a->destination()), 0.2f);
}

TEST_F(NavAgentTest, StoppingDistanceHaltsShortOfTheDestination) {
    ASSERT_TRUE(nav->build(lRoad()));
    NavAgent* a = car("car", {4, 0, 0});
    // The distance is still measured to the destination, so it settles near 3 and never reaches 0.
    // That is why this test runs for a fixed time: driveUntilArrived would wait out its whole
    // limit. The car should stop near 30 - 3 = 27.
    a->stoppingDistance = 3;
    ASSERT_TRUE(a->setDestination({30, 0, 0}));
    engine.runFor(12.0f, kStep);
    EXPECT_LT(a->velocity().length(), 0.01f);
    EXPECT_LE(a->remainingDistance(), 3.05f);
    EXPECT_GT(a->remainingDistance(), 2.6f);
    EXPECT_NEAR(a->transform().position().x, 27.0f, 0.4f);
}

TEST_F(NavAgentTest, AnAgentMovedFromOutsideIsPutDownThereAndDrivesOn) {
    ASSERT_TRUE(nav->build(lRoad()));
    NavAgent* a = car("car", {4, 0, 0});
    ASSERT_TRUE(a->setDestination({36, 0, 36}));
    engine.runFor(0.5f, kStep);
    // As a spawner does: lift the car 2 m above a spot further along.
    a->transform().setPosition({20, 2, 0});
    engine.runFor(0.03f, kStep);  // into the next fixed step
    EXPECT_NEAR(a->transform().position().y, 0.0f, 0.15f) << "put down on the road";
    EXPECT_NEAR(a->transform().position().x, 20.0f, 0.3f);
    EXPECT_TRUE(a->hasPath());
    driveUntilArrived(a, 20);
    EXPECT_LT(Vec3::distance(a->transform().position(), {36, 0, 36}), 0.2f);
}

TEST_F(NavAgentTest, WarpMovesTheAgentAndRefusesPlacesOffTheMesh) {
    ASSERT_TRUE(nav->build(lRoad()));
    NavAgent* a = car("car", {4, 0, 0});
    ASSERT_TRUE(a->setDestination({30, 0, 0}));
    // The straight line from the new place to (30, 0, 0) is already 20.9 m, hence the lower limit
    // of 20 on the remaining distance.
    ASSERT_TRUE(a->warp({36, 0.5f, 20}));
    EXPECT_NEAR(a->transform().position().z, 20.0f, 0.01f);
    EXPECT_NEAR(a->transform().position().y, 0.0f, 0.15f);
    EXPECT_TRUE(a->hasPath()) << "the destination survives a warp";
    EXPECT_GT(a->remainingDistance(), 20.0f);

    // A refused warp leaves the agent where it was, still on the mesh.
    EXPECT_FALSE(a->warp({100, 0, 100}));
    EXPECT_NEAR(a->transform().position().z, 20.0f, 0.01f);
    EXPECT_TRUE(a->isOnNavMesh());
    driveUntilArrived(a, 20);
    EXPECT_LT(Vec3::distance(a->transform().position(), {30, 0, 0}), 0.2f);
}

TEST_F(NavAgentTest, DestroyedAndDisabledAgentsLeaveTheCrowd) {
    ASSERT_TRUE(nav->build(lRoad()));
    NavAgent* a = car("a", {4, 0, 0});
    NavAgent* b = car("b", {4, 0, -2});
    ASSERT_TRUE(a->setDestination({36, 0, 36}));
    ASSERT_TRUE(b->setDestination({36, 0, 36}));
    engine.runFor(1.0f, kStep);
    EXPECT_EQ(nav->activeAgentCount(), 2);

    engine.destroy(&a->gameObject());
    engine.runFor(1.0f, kStep);  // steps after the destroy must not touch it
    // Destroying an agent takes it out of both counts, the active and the registered one.
    EXPECT_EQ(nav->activeAgentCount(), 1);
    EXPECT_EQ(nav->registeredAgentCount(), 1);

    // The count falls at once, before another frame runs. The path goes too, so after enabling the
    // agent again the test has to set a new destination.
    b->setEnabled(false);
    EXPECT_EQ(nav->activeAgentCount(), 0);
    const Vec3 parked = b->transform().position();
    engine.runFor(1.0f, kStep);
    EXPECT_EQ(b->transform().position(), parked) << "a disabled agent does not move its car";
    EXPECT_FALSE(b->hasPath());

    b->setEnabled(true);
    engine.runFor(0.03f, kStep);
    EXPECT_EQ(nav->activeAgentCount(), 1);
    ASSERT_TRUE(b->setDestination({36, 0, 36}));
    driveUntilArrived(b, 20);
    EXPECT_LT(Vec3::distance(b->transform().position(), {36, 0, 36}), 0.3f);

    // Deactivating the object works the same way.
    b->gameObject().setActive(false);
    EXPECT_EQ(nav->activeAgentCount(), 0);
    engine.runFrames(5, kStep);
}

TEST_F(NavAgentTest, WithoutAMeshAnAgentLogsOnceAndIdles) {
    NavAgent* a = car("taxi", {4, 0, 0});
    EXPECT_FALSE(a->setDestination({30, 0, 0}));
    engine.runFor(1.0f, kStep);
    // One message for the refused call and a second of idle steps together. It carries the
    // object's name, which no other test here uses, so the count is not mixed with theirs.
    EXPECT_EQ(Log::count("NavAgent on 'taxi' has no navigation mesh yet; idling"), 1);
    EXPECT_EQ(a->transform().position(), (Vec3{4, 0, 0}));
    EXPECT_EQ(a->remainingDistance(), 0.0f);

    // Once the level's mesh arrives it drives.
    ASSERT_TRUE(nav->build(lRoad()));
    ASSERT_TRUE(a->setDestination({30, 0, 0}));
    driveUntilArrived(a, 15);
    EXPECT_NEAR(a->transform().position().x, 30.0f, 0.2f);
}

TEST_F(NavAgentTest, AnAgentOffTheMeshLogsOnceAndIdles) {
    ASSERT_TRUE(nav->build(lRoad()));
    // In the empty quarter, 22 m from the nearer road: too far to be put down on the mesh, so the
    // agent stays exactly where it was placed.
    NavAgent* a = car("boat", {10, 0, 30});
    engine.runFor(1.0f, kStep);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->setDestination({30, 0, 0}));
    EXPECT_EQ(Log::count("NavAgent on 'boat' is off the navigation mesh at (10.00, 0.00, 30.00); idling"), 1);
    EXPECT_EQ(a->transform().position(), (Vec3{10, 0, 30}));
}

TEST_F(NavAgentTest, ARebuildKeepsAgentsAndTheirDestinations) {
    ASSERT_TRUE(nav->build(lRoad()));
    NavAgent* a = car("car", {4, 0, 0});
    ASSERT_TRUE(a->setDestination({36, 0, 36}));
    engine.runFor(1.0f, kStep);
    ASSERT_TRUE(nav->build(lRoad()));
    // The path is there straight after the build, with no new setDestination and no frame in
    // between.
    EXPECT_TRUE(a->hasPath());
    driveUntilArrived(a, 20);
    EXPECT_LT(Vec3::distance(a->transform().position(), {36, 0, 36}), 0.2f);

    // Clearing takes the paths along with the mesh. The frames afterwards check that a registered
    // agent copes with having neither.
    nav->clear();
    EXPECT_FALSE(nav->hasMesh());
    EXPECT_FALSE(a->hasPath());
    engine.runFrames(5, kStep);
}

// A level object that builds its roads when it wakes, as the level loader does.
class RoadBuilder : public Behaviour {
public:
    // Looks the system up in the current engine and uses it unchecked, so the navigation system
    // must be added before a scene with this object loads.
    void awake() override { Engine::current().system<NavigationSystem>()->build(lRoad()); }
};

TEST(NavigationSceneTest, ASceneChangeDropsTheOldLevelsMesh) {
    Log::clear();
    Engine engine;
    auto* nav = engine.addSystem(std::make_unique<NavigationSystem>());
    engine.registerScene(0, {"menu", {[] { createObject("title"); }}});
    engine.registerScene(1, {"town", {[] { createObject("level")->addComponent<RoadBuilder>(); }}});

    // awake runs inside this call. Dropping the old level's mesh must therefore happen before the
    // new objects wake, or the fresh mesh would be lost as well.
    engine.loadSceneNow(1);
    EXPECT_TRUE(nav->hasMesh()) << "built while the new scene woke, so it belongs to it";
    engine.loadSceneNow(0);
    EXPECT_FALSE(nav->hasMesh()) << "the town's roads must not outlive the town";
    engine.loadSceneNow(1);
    EXPECT_TRUE(nav->hasMesh());
    // A restart reloads the same scene: the mesh built again is kept, the old agents are gone.
    GameObject* o = createObject("car");
    o->transform().setPosition({4, 0, 0});
    o->addComponent<NavAgent>();
    engine.runFrames(2, kStep);
    EXPECT_EQ(nav->activeAgentCount(), 1);
    // The car was made while this scene was loaded, so it goes with it; a count above 0 would mean
    // the system still held on to a destroyed agent.
    engine.loadSceneNow(1);
    EXPECT_TRUE(nav->hasMesh());
    EXPECT_EQ(nav->registeredAgentCount(), 0);
    engine.runFrames(2, kStep);
}

TEST(NavigationSceneTest, AnAgentWithNoNavigationSystemLogsOnce) {
    // Other tests also name their object "car", so the log is emptied before counting this
    // message.
    Log::clear();
    Engine engine;
    GameObject* o = createObject("car");
    auto* a = o->addComponent<NavAgent>();
    EXPECT_FALSE(a->setDestination({1, 0, 1}));
    EXPECT_FALSE(a->warp({1, 0, 1}));
    engine.runFrames(3, kStep);
    EXPECT_EQ(Log::count("NavAgent on 'car' finds no navigation system; idling"), 1);
}

TEST_F(NavAgentTest, ACarLikeAgentTurnsRoundAheadOfItselfAndAKeepRightOneTakesItsLane) {
    ASSERT_TRUE(nav->build(square(40)));
    // Told to go to a point behind it, it never moves backward or sideways
    // beyond its creep, and still gets there.
    NavAgent* a = car("car", {0, 0, 0}, 0);
    a->carLike = true;
    // Turning right round takes at least 1.5 s at this rate, long enough for wrong-way movement to
    // show.
    a->angularSpeed = 120;
    engine.runFrames(2, kStep);
    ASSERT_TRUE(a->setDestination({0, 0, -12}));
    Vec3 last = a->transform().position();
    bool reached = false;
    for (int f = 0; f < 60 * 15 && !reached; ++f) {
        engine.runFrames(1, kStep);
        const Vec3 now = a->transform().position();
        const Vec3 moved{now.x - last.x, 0, now.z - last.z};
        // The dot product over the length is the cosine of the angle between the movement and the
        // nose, so 0.29 allows up to about 73 degrees. Near-zero moves are skipped because their
        // direction means nothing.
        if (moved.length() > 1e-4f)
            EXPECT_GE(Vec3::dot(moved, a->transform().forward()), 0.29f * moved.length()) << "frame " << f;
        last = now;
        reached = a->remainingDistance() < 0.5f;
    }
    EXPECT_TRUE(reached);

    // Keeping 2.5 m to the right: heading +z to a point 15 m on, it drives at x = +2.5.
    NavAgent* b = car("keepRight", {0, 0, -15}, 0);
    // Facing +z, right is +x, so the lane runs at x = 2.5. destination() gives the point moved
    // into the lane, not the one on the centre line that was asked for.
    b->laneOffset = 2.5f;
    engine.runFrames(2, kStep);
    EXPECT_NEAR(b->transform().position().x, 2.5f, 0.3f) << "put down in its lane";
    ASSERT_TRUE(b->setDestination({0, 0, 10}));
    EXPECT_NEAR(b->destination().x, 2.5f, 0.3f);
    driveUntilArrived(b, 10);
    EXPECT_NEAR(b->transform().position().x, 2.5f, 0.3f);
    EXPECT_NEAR(b->transform().position().z, 10.0f, 0.5f);
}

}  // namespace
}  // namespace curbside
