/*
 * Drives a small physics world step by step and checks where bodies end up, covering falling,
 * drag, frozen axes, placement through the transform, kinematic pushing and a shifted centre of
 * mass. Tests set state on a Rigidbody or a transform, advance the world, then read the result
 * back from either one. Nothing moves until the world is stepped, so the order of setting,
 * stepping and reading is part of what is tested. Several tests first let a body settle, so that
 * the landing does not disturb the measurement.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestWorld.h"
#include "platform/physics/SphereCollider.h"

namespace curbside::test {
namespace {

class RigidbodyTest : public ::testing::Test {
protected:
    // The ground's top is at y = 0, which is why a resting ball's centre is expected at its
    // radius.
    void SetUp() override { world.ground(); }
    PhysicsWorld world;
};

TEST_F(RigidbodyTest, FallsUnderGravityAndRestsOnTheGround) {
    GameObject* ball = world.engine->createObject("Ball");
    ball->transform().setPosition({0, 5, 0});
    ball->addComponent<Rigidbody>();
    ball->addComponent<SphereCollider>()->radius = 0.5f;
    world.seconds(0.5f);
    // Free fall: 5 - g t^2 / 2 = 3.77 at t = 0.5 s.
    EXPECT_NEAR(ball->transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
    // The whole 4.5 m drop takes about 0.96 s, so this leaves over two seconds for any bounce to
    // die out.
    world.seconds(3);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, AStaticColliderMovedByGameCodeCatchesWhatFallsWhereItNowIs) {
    // A shelf that stood still for a while (its bounds kept from step to step) slides under a falling ball.
    GameObject* shelf = world.box("Shelf", {-20, 2, 0}, {3, 0.5f, 3});
    world.steps(10);
    GameObject* ball = world.engine->createObject("Ball");
    ball->transform().setPosition({0, 6, 0});
    ball->addComponent<Rigidbody>();
    ball->addComponent<SphereCollider>()->radius = 0.5f;
    // Five steps of 0.02 s drop the ball only about 5 cm, so it is still well above the shelf when
    // that arrives.
    world.steps(5);
    shelf->transform().setPosition({0, 2, 0});
    world.seconds(2);
    // Shelf centre 2 plus half its 0.5 height puts the top at 2.25; the ball's radius comes on
    // top.
    EXPECT_NEAR(ball->transform().position().y, 2.25f + 0.5f, 0.05f) << "resting on the shelf";
    // And once it moves away again the ball drops to the ground.
    shelf->transform().setPosition({20, 2, 0});
    // The 2.25 m drop takes about 0.7 s. A ball still held by the contact with the departed shelf
    // would stay at 2.75.
    world.seconds(2);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, NoGravityKeepsItsHeight) {
    GameObject* o = world.box("Float", {0, 3, 0}, {1, 1, 1});
    o->addComponent<Rigidbody>()->useGravity = false;
    // With gravity on, one second would be a 4.9 m fall, enough to reach the ground.
    world.seconds(1);
    EXPECT_NEAR(o->transform().position().y, 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, DragOf500StopsARollingCarWithinHalfASecondAndTheOldDragLetsItRollAgain) {
    TestCar car = world.car({0, 0.1f, 0});
    world.seconds(1);  // settle on the suspension
    car.body->setVelocity({0, 0, 5});
    world.steps(5);
    ASSERT_GT(car.body->velocity().z, 4.5f);  // it rolls freely at the old drag
    float saved = car.body->drag;
    // At 0.02 s a step, drag times dt is 10, so a plain 1 - drag * dt factor would be -9 and make
    // the speed grow with alternating sign. The speed bound below catches that.
    car.body->drag = 500;
    world.seconds(0.5f);
    EXPECT_LT(car.body->velocity().length(), 0.05f);
    Vec3 stoppedAt = car.root->transform().position();
    // Low speed at one instant could hide a slow creep, so the position is watched for another
    // second.
    world.seconds(1);
    EXPECT_LT(Vec3::distance(car.root->transform().position(), stoppedAt), 0.05f);
    car.body->drag = saved;
    car.body->setVelocity({0, 0, 3});
    world.seconds(1);
    EXPECT_GT(car.body->velocity().z, 2.7f);
    EXPECT_GT(car.root->transform().position().z - stoppedAt.z, 2.5f);
}

TEST_F(RigidbodyTest, FreezeAllHoldsACarStillUnderAPush) {
    TestCar car = world.car({0, 0.1f, 0});
    world.seconds(1);
    car.body->setVelocity({1, 0, 4});
    world.steps(1);
    car.body->constraints = RigidbodyConstraints::FreezeAll;
    // The pose is sampled after one step under the freeze, so movement from before it is not
    // counted.
    world.steps(1);
    Vec3 pos = car.root->transform().position();
    Quat rot = car.root->transform().rotation();
    for (WheelCollider* w : car.wheels) w->motorTorque = 3000;
    for (int i = 0; i < 50; ++i) {
        car.body->addForce({50000, 0, 80000});
        car.body->addTorque({0, 20000, 0});
        world.steps(1);
    }
    EXPECT_LT(Vec3::distance(car.root->transform().position(), pos), 1e-3f);
    EXPECT_LT(Quat::angle(car.root->transform().rotation(), rot), 0.05f);
    EXPECT_LT(car.body->velocity().length(), 1e-3f);
}

// Each row gets its own world without ground, so no contact or leftover speed can affect the
// result.
TEST(RigidbodyFreezeTest, FreezeFlagsActPerAxis) {
    struct Row {
        const char* what;
        uint32_t flags;
        Vec3 push;
        bool moves;
    };
    const Row rows[] = {
        {"x frozen, pushed along x", RigidbodyConstraints::FreezePositionX, {1, 0, 0}, false},
        {"x frozen, pushed along z", RigidbodyConstraints::FreezePositionX, {0, 0, 1}, true},
        {"all position frozen, pushed along z", RigidbodyConstraints::FreezePosition, {0, 0, 1}, false},
        {"rotation frozen only, pushed along z", RigidbodyConstraints::FreezeRotation, {0, 0, 1}, true},
    };
    for (const Row& r : rows) {
        PhysicsWorld w;
        GameObject* o = w.box("Crate", {0, 10, 0}, {1, 1, 1});
        auto* rb = o->addComponent<Rigidbody>();
        rb->useGravity = false;
        rb->constraints = r.flags;
        w.steps(1);
        for (int i = 0; i < 10; ++i) {
            rb->addForce(r.push * 100.0f);
            w.steps(1);
        }
        float moved = Vec3::distance(o->transform().position(), {0, 10, 0});
        // Comparing the two booleans lets one check cover both the rows that must move and those
        // that must not.
        EXPECT_EQ(moved > 0.1f, r.moves) << r.what << " moved " << moved;
    }
}

TEST_F(RigidbodyTest, GameCodeCanPlaceADynamicBody) {
    GameObject* o = world.box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    o->addComponent<Rigidbody>();
    world.seconds(0.5f);
    o->transform().setPosition({30, 0.5f, -4});
    // Stepping after the placement shows that the simulation took over the new position instead of
    // writing its old one back.
    world.steps(2);
    EXPECT_NEAR(o->transform().position().x, 30, 0.01f);
    EXPECT_NEAR(o->transform().position().z, -4, 0.01f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesADynamicOne) {
    GameObject* pusher = world.box("Pusher", {0, 1, -3}, {2, 2, 1});
    pusher->addComponent<Rigidbody>()->isKinematic = true;
    GameObject* crate = world.box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    crate->addComponent<Rigidbody>()->mass = 10;
    world.seconds(0.2f);
    // 100 moves of 0.05 m take the pusher from z = -3 to 2. Its front face closes the 2 m gap to
    // the crate in 40 steps and ends at z = 2.5.
    for (int i = 0; i < 100; ++i) {
        pusher->transform().translate({0, 0, 0.05f});
        world.steps(1);
    }
    // The kinematic body itself goes exactly where it is put.
    EXPECT_NEAR(pusher->transform().position().z, 2.0f, 1e-4f);
    EXPECT_GT(crate->transform().position().z, 2.5f);
}

TEST_F(RigidbodyTest, CentreOfMassOffsetKeepsTheObjectWhereItIs) {
    GameObject* o = world.box("Crate", {3, 5, 0}, {1, 1, 1});
    auto* rb = o->addComponent<Rigidbody>();
    rb->useGravity = false;
    // The world centre of mass becomes 5 - 0.4 = 4.6. Mixing it up with the object's origin would
    // shift the crate by 0.4 m.
    rb->centerOfMass = {0, -0.4f, 0};
    world.steps(3);
    EXPECT_NEAR(o->transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 4.6f, 1e-4f);
}

}  // namespace
}  // namespace curbside::test
